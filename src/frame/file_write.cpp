// Whole-file writes: temporary name, flush, move into place.
#include "frame/file_write.h"

#include <windows.h>

#include <algorithm>

#include "frame/test_hooks.h"
#include "frame/win32_handles.h"

namespace pelk::win {

namespace {

bool writeAll(HANDLE file, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
    DWORD wrote = 0;
    if (!WriteFile(file, data + done, chunk, &wrote, nullptr) || wrote != chunk) return false;
    done += wrote;
  }
  return true;
}

}  // namespace

bool writeFileWhole(const std::wstring& path, std::string_view bytes) {
  // The same folder, so the move is a rename on one volume; a name of this
  // process's own, so two copies of the program starting together never
  // write into one temporary file. Hidden, like the file it becomes.
  const std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  bool ok = false;
  {
    UniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                                nullptr));
    if (!file) return false;
    const std::size_t half = bytes.size() / 2;
    ok = writeAll(file.get(), bytes.data(), half);
    testReport("file write half way");
    testPause(L"KIT_WRITE");  // lets a test kill the program half way
    ok = ok && writeAll(file.get(), bytes.data() + half, bytes.size() - half);
    // The data must be on the disk before the name points at it: after a
    // power loss the rename could otherwise survive and the data not.
    ok = ok && FlushFileBuffers(file.get());
  }
  if (ok) ok = MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace pelk::win
