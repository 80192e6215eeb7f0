// The few functions the program takes from system libraries that the window
// does not need in order to show: the shell (tray icon), OLE and its
// automation types (the browser control) and the multimedia timer
// resolution (fallback key timer). Imported the usual way, each of these
// libraries, and all they load in turn, would be mapped and initialised
// before the program's first line runs; looked up on first use, they load
// after the first paint, or never in a run that does not need them.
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

}  // namespace pelk::win::late
