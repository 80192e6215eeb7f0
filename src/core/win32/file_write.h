// Writing a whole file so that no reader, and no later run, ever finds a
// partial one under its name.
#pragma once

#include <string>
#include <string_view>

namespace pelk::win {

// Writes `bytes` to a temporary file in the same folder, flushes it to the
// disk and only then moves it over `path` (replacing whatever is there). A
// kill or power loss at any point leaves either no file under `path` or the
// whole one. False when the file could not be written; nothing is left then.
bool writeFileWhole(const std::wstring& path, std::string_view bytes);

// Deletes the temporary files that writes to `path` left behind when their
// process was killed or lost power half way: hidden "<name>.<id>.tmp" files
// beside it whose process is gone. A file whose process still runs (another
// copy of the program writing right now) is left alone, and so is anything
// the program did not write: a name of another form, or a file not hidden.
void removeAbandonedTemporaries(const std::wstring& path);

}  // namespace pelk::win
