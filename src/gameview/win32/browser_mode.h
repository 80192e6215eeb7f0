// The document mode the system's web browser control renders the game page
// in, chosen per program in the user's part of the registry.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace pelk {

// Where Internet Explorer's per-program document mode is read from, under
// HKEY_CURRENT_USER, and the mode asked for: 11001 is IE11 edge mode, also
// for pages without a <!DOCTYPE>. Without it a hosted control renders every
// page as IE7 did, and most current pages break.
inline constexpr const wchar_t* kBrowserEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr DWORD kBrowserEmulationMode = 11001;

// The file name part of a path ("C:\\x\\PelkAssist.exe" -> "PelkAssist.exe");
// empty when the path ends in a separator.
std::wstring fileNameOf(const std::wstring& path);

// This process's own executable file name, as the browser control looks it
// up; nothing when the module name cannot be read.
std::optional<std::wstring> ownExeName();

// Opts this program into the current document mode before its first browser
// control is made. Writes the one value named after the program's own file
// name, and only when it does not already hold the mode. A failure (key
// locked, path blocked, no registry) changes nothing else and is not
// reported: the pane then renders as the control does by default.
void optIntoCurrentDocumentMode();

}  // namespace pelk
