// The program file's own folder, and the files in it, in wide form: the
// folder's name may hold characters that code page 936 cannot carry.
#pragma once

#include <string>
#include <string_view>

namespace pelk::win {

// The folder without a final separator; empty when it cannot be told.
std::wstring programFolder();
// `name` (code page 936, no folder) joined to the program's folder.
std::wstring programFilePath(std::string_view name);

}  // namespace pelk::win
