// End-to-end harness: starts the real program in a folder of its own, finds
// its units by control ID, drives it with real input (SendInput) and records
// the messages a window of this process receives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Puts text on the clipboard, as a user's copy would.
void copyToClipboard(const std::wstring& text);

// A recorder window on its own thread: logs every key message it receives.
class Recorder {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    double ms;  // since the recorder started
  };

  explicit Recorder(const wchar_t* title = L"Recorder", RECT at = {1080, 120, 1260, 300});
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  HWND window() const { return hwnd_; }
  std::uint32_t handle() const { return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(hwnd_)); }
  // The target reference a capture of this window writes.
  std::wstring reference() const;

  std::vector<Entry> entries() const;
  std::vector<Entry> keyDowns() const;
  std::size_t keyUpCount() const;
  std::size_t keyDownCount() const;
  void clear();
  // Waits until at least `count` key-downs have arrived; false on time-out.
  bool waitForKeyDowns(std::size_t count, DWORD timeoutMs) const;
  double now() const;
  // Prints what arrived, for the test log.
  void print(const char* label) const;

 private:
  static DWORD WINAPI threadMain(void* self);

  std::wstring title_;
  RECT at_;
  HWND hwnd_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
  DWORD threadId_ = 0;
  LARGE_INTEGER start_{}, frequency_{};
  mutable CRITICAL_SECTION lock_;
  std::vector<Entry> entries_;
  std::size_t keyDownCount_ = 0;
};

// The program, started from a fresh copy in a folder of its own.
class Program {
 public:
  // `folder` empty: a new temporary folder. `workingDirectory` empty: the
  // folder. `programFile` empty: the shipped program (programPath()). It is
  // copied into the folder under `exeName`; with `copy` false the program
  // already there (an unpacked release, say) is started as it is.
  explicit Program(std::wstring folder = L"", std::wstring workingDirectory = L"", std::wstring programFile = L"",
                   std::wstring exeName = L"PelkAssist.exe", bool copy = true);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return main_ != nullptr; }
  HWND main() const { return main_; }
  HWND unit(int id) const;
  DWORD pid() const { return pi_.dwProcessId; }
  HANDLE process() const { return pi_.hProcess; }
  // Whether the main window answers a message within `timeoutMs`.
  bool responsive(DWORD timeoutMs = 2000) const;
  // Waits until the program is back in its message loop and every window of
  // it has painted what it owes (however slow the machine or the emulator).
  void settle() const;
  const std::wstring& folder() const { return folder_; }

  // Waits for the process to end; its exit code, or STILL_ACTIVE on time-out.
  DWORD waitForExit(DWORD timeoutMs);
  bool running() const;
  // Any window of the program's process that is a dialog box (class #32770).
  bool hasDialog() const;

 private:
  std::wstring folder_;
  PROCESS_INFORMATION pi_{};
  HWND main_ = nullptr;
};

// A file beside this test executable: the programs and libraries the build
// puts there for the tests.
std::wstring besideTests(const std::wstring& name);
// The program beside this test executable: the shipped one, or the one
// %PELK_E2E_PROGRAM% names (a stand-in for an older system, which is a test
// build of the program as well).
std::wstring programPath();
// The machine a PE file is built for (IMAGE_FILE_MACHINE_*), 0 if unreadable.
WORD peMachine(const std::wstring& path);
// The test build of the program beside it, with observation points: it
// appends what it did to the file %PELK_TEST_REPORT% names, and pauses where
// %PELK_TEST_PAUSE_<point>% says. With %PELK_E2E_PROGRAM% set, that program.
std::wstring hookedProgramPath();

// The notification-area icons Wine's stand-alone tray shows, left to right.
std::vector<HWND> trayIcons();

// The CPU time a process has used: its own total, and the sum over its
// threads. Wine can under-report the first for another process (tens of ms
// for a thread that spun for seconds), so a test judges by the larger.
struct CpuTime {
  double processMs = 0, threadsMs = 0;
};
CpuTime cpuTimeOf(HANDLE process, DWORD pid);
// The CPU time used between two readings, by the larger of the two counts.
double cpuMsBetween(const CpuTime& before, const CpuTime& after);

// Sets an environment variable of this process (and so of the programs it
// starts) for the scope; an empty value removes it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::wstring& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::wstring name_, old_;
  bool had_ = false;
};
std::wstring newTempFolder();
// A new folder whose kit library is an empty file: the program runs there
// without a skin, showing its layout's own colours.
std::wstring unskinnedFolder();
// The kit library's file name, as the program writes it beside itself (from
// core/carried.h, which the build generates from its one record of it).
std::wstring kitFileName();

// Units of another process.
// Sends a message and waits for the answer (up to 5 s, however idle the
// program looks); the result, 0 when none came.
LRESULT ask(HWND w, UINT msg, WPARAM wp, LPARAM lp);
std::wstring textOf(HWND w);
std::wstring classOf(HWND w);
DWORD styleOf(HWND w);
// A combo box's entries, in order.
std::vector<std::wstring> comboEntries(HWND combo);
void setText(HWND w, const std::wstring& text);
// Sets the text and waits (up to `timeoutMs`) until the program has taken it,
// however busy it is; false when it did not answer in time.
bool setTextAndWait(HWND w, const std::wstring& text, DWORD timeoutMs);
// Clicks a button of another process by message: returns once the program
// has run the click's handler (false on time-out), so what follows is
// ordered after it.
bool clickAndWait(HWND button, DWORD timeoutMs = 10000);
RECT screenRect(HWND w);
DWORD exStyleOf(HWND w);
// A whole file's bytes, read while others may write or delete it; nothing
// when it cannot be opened.
std::optional<std::string> fileBytes(const std::wstring& path);
// The pop-up menu window (class #32768) a process has open, or null.
HWND openMenuOf(DWORD pid);
// Clicks the menu bar's first entry of a main window, which opens it.
void clickFirstMenuBarEntry(HWND main);
// The program's main use in one step: aims it at a new recorder window of
// this process, puts `keys` into the key box, presses 开始, waits up to 5 s
// for one pass of them, presses 停止. The key codes that arrived, in order.
std::vector<WPARAM> keysPostedOnStart(const Program& program, const std::wstring& keys);

// Real input.
void moveTo(int x, int y);
void mouseDown();
void mouseUp();
void click(HWND w);  // at the centre of the window
void clickAt(int x, int y);
void pressKey(WORD vk, bool extended = false);
void typeKeys(const std::wstring& keys);  // letters and digits as plain key presses
// Selects all of an edit box's text, so that what is typed next replaces it.
void selectAll(HWND edit);
// Clicks into an edit box, selects its text and types `keys` over it.
void typeInto(HWND edit, const std::wstring& keys);
void pressChord(WORD modifier, WORD vk);

// For a window of a thread of its own: closing it ends the thread's loop.
LRESULT CALLBACK quitWhenDestroyedProc(HWND, UINT, WPARAM, LPARAM);
// A wide text as UTF-8, for test logs and failure messages.
std::string utf8(const std::wstring& s);

// Pumps this thread's messages while waiting.
void sleepMs(DWORD ms);
// Polls `done` until it holds or `timeoutMs` passes.
template <typename F>
bool waitUntil(F done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() > end) return false;
    sleepMs(20);
  }
  return true;
}

}  // namespace e2e
