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

}  // namespace pelk::win
