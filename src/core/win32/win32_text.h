// Conversions between the UI's UTF-16 and the handlers' code page 936, and
// the window texts they are read from.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace pelk::win {

// Texts cross the runtime port in code page 936; the UI itself is wide.
inline constexpr UINT kCodePage = 936;
std::wstring toWide(std::string_view bytes);
std::string toCodePage(std::wstring_view text);
// A window's whole text; empty when it has none.
std::wstring windowText(HWND w);

}  // namespace pelk::win
