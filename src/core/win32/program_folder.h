// The program file's own folder, and the files in it, in wide form: the
// folder's name may hold characters that code page 936 cannot carry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelk::win {

// The folder without a final separator; empty when it cannot be told.
std::wstring programFolder();

// A full path in the form the file functions take at any length. Below
// MAX_PATH it is left as it is; past it, where Windows refuses plain paths
// (unless the process is long-path aware on a system with long paths
// enabled), it is made absolute and canonical and given the extended-length
// prefix: "\\?\C:\..." or "\\?\UNC\server\share\...". A path that has a
// prefix already is left as it is.
std::wstring fileCallPath(const std::wstring& path);
// The forms of `path` (a file's full path) to try, in order, for a call
// that does not take the extended-length prefix everywhere, such as
// loading a library: the path itself below MAX_PATH; past it the prefixed
// form, then the file's short (8.3) path if the volume keeps short names
// and that one is short enough.
std::vector<std::wstring> loadablePaths(const std::wstring& path);
// `name` (code page 936, no folder) joined to the program's folder.
std::wstring programFilePath(std::string_view name);

}  // namespace pelk::win
