// The one place where the program looks system functions up at run time.
//
// Two kinds. First, the few functions the program takes from system
// libraries that the window does not need in order to show: the shell (tray
// icon), OLE and its automation types (the browser control) and the
// multimedia timer resolution (fallback key timer). Imported the usual way, each of these
// libraries, and all they load in turn, would be mapped and initialised
// before the program's first line runs; looked up on first use, they load
// after the first paint, or never in a run that does not need them.
//
// Second, functions newer than Windows 7, the oldest system the program runs
// on (it is compiled against Windows 7's API, so these are not even
// declared): they are found in libraries every process has loaded already,
// and where the running system lacks one the call says so and the caller
// keeps the behaviour another way.
//
// Each call stands for the system function of the same name. Should a
// library or function be missing, the call fails the way the function
// itself reports failure, and the caller's existing failure path applies.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <shellapi.h>

namespace pelk::win::late {

BOOL shellNotifyIcon(DWORD message, NOTIFYICONDATAW* data);

HRESULT oleInitialize();
void oleUninitialize();
HRESULT coCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

BSTR sysAllocStringLen(const OLECHAR* text, UINT length);
void sysFreeString(BSTR text);
HRESULT variantClear(VARIANTARG* value);

// timeBeginPeriod / timeEndPeriod: true when the request was granted.
bool timeBeginPeriod(UINT milliseconds);
void timeEndPeriod(UINT milliseconds);

// Windows 10 1607 on. GetDpiForWindow: 0 where the system lacks it.
UINT getDpiForWindow(HWND window);
// AdjustWindowRectExForDpi, or AdjustWindowRectEx (the system DPI's metrics,
// the only ones an older system has) where it is missing or fails.
BOOL adjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

// Windows 8 on, and Windows 7 with KB2533623 (which Windows Update brings).
// FALSE where the system lacks it.
BOOL setDefaultDllDirectories(DWORD flags);

}  // namespace pelk::win::late
