// Where the process looks for libraries, and loading one safely by its path.
#pragma once

#include <windows.h>

#include <string>

namespace pelk::win {

// Run first thing at start: takes the current directory out of the library
// search and, where the system offers it, limits the search for libraries
// named without a path (the system's own, which our code and the skin kit
// load by bare name) to the system folder, so a look-alike in the program's
// folder (a Downloads folder, say) is never picked up.
void hardenLibrarySearch();

// Loads the library at `fullPath`; its own imports come from the system
// folder only, where the system can limit them. A file that is not a usable
// library (truncated, foreign, another architecture) fails quietly: the
// system's "bad image" box would otherwise block the start until a click.
HMODULE loadLibraryQuietly(const std::wstring& fullPath);

}  // namespace pelk::win
