// Another process's memory, for the messages whose pointers the system does
// not carry across processes (those of the common controls): a buffer in that
// process, and the readers of the status bar and tab control built on it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

// Memory in the program's process, for the messages whose pointers the
// system does not carry across processes (those of the common controls).
// The test and the program are built for the same architecture, so a
// structure laid out here is laid out the same there.
class RemoteBuffer {
 public:
  RemoteBuffer(DWORD pid, std::size_t size)
      : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)), size_(size) {
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool ok() const { return address_ != nullptr; }
  LPARAM param(std::size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
  bool write(const void* data, std::size_t n, std::size_t offset = 0) {
    SIZE_T done = 0;
    return offset + n <= size_ && WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, n, &done) &&
           done == n;
  }
  bool read(void* out, std::size_t n, std::size_t offset = 0) const {
    SIZE_T done = 0;
    return offset + n <= size_ && ReadProcessMemory(process_, static_cast<char*>(address_) + offset, out, n, &done) &&
           done == n;
  }

 private:
  HANDLE process_;
  void* address_ = nullptr;
  std::size_t size_;
};

// The right edges of a status bar's panels (SB_GETPARTS), read from the
// process that owns it.
std::vector<int> statusBarEdges(HWND bar);
// The text of one status bar panel.
std::wstring statusBarText(HWND bar, int part);
// The captions of a tab control's tabs, in order.
std::vector<std::wstring> tabCaptions(HWND tab);

}  // namespace e2e
