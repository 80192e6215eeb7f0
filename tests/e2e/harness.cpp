// End-to-end harness implementation.
#include "harness.h"

#include <tlhelp32.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "core/carried.h"
#include "frame/unit_ids.h"

namespace e2e {

namespace {

constexpr wchar_t kRecorderClass[] = L"PelkE2ERecorder";

const char* messageName(UINT m) {
  switch (m) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    default: return "message";
  }
}

bool isKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

}  // namespace

Recorder::Recorder(const wchar_t* title, RECT at) : title_(title), at_(at) {
  InitializeCriticalSection(&lock_);
  QueryPerformanceFrequency(&frequency_);
  QueryPerformanceCounter(&start_);
  ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, threadMain, this, 0, &threadId_);
  WaitForSingleObject(ready_, 10000);
}

Recorder::~Recorder() {
  if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  if (thread_) {
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
  }
  if (ready_) CloseHandle(ready_);
  DeleteCriticalSection(&lock_);
}

DWORD WINAPI Recorder::threadMain(void* p) {
  auto* self = static_cast<Recorder*>(p);
  WNDCLASSW wc{};
  wc.lpfnWndProc = quitWhenDestroyedProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kRecorderClass;
  RegisterClassW(&wc);  // may already exist from an earlier recorder
  self->hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kRecorderClass, self->title_.c_str(), WS_POPUP | WS_BORDER | WS_VISIBLE,
                                self->at_.left, self->at_.top, self->at_.right - self->at_.left,
                                self->at_.bottom - self->at_.top, nullptr, nullptr, wc.hInstance, self);
  SetWindowLongPtrW(self->hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  SetEvent(self->ready_);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Record before dispatch: posted key messages arrive here whatever window
    // has the focus, and nothing is translated.
    if (msg.hwnd == self->hwnd_ && isKeyMessage(msg.message)) {
      EnterCriticalSection(&self->lock_);
      self->entries_.push_back({msg.message, msg.wParam, msg.lParam, self->now()});
      if (msg.message == WM_KEYDOWN) ++self->keyDownCount_;
      LeaveCriticalSection(&self->lock_);
      continue;
    }
    DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT CALLBACK quitWhenDestroyedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

double Recorder::now() const {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart - start_.QuadPart) * 1000.0 / static_cast<double>(frequency_.QuadPart);
}

std::wstring Recorder::reference() const {
  return std::to_wstring(static_cast<std::int32_t>(handle())) + L"|" + title_;
}

std::vector<Recorder::Entry> Recorder::entries() const {
  EnterCriticalSection(&lock_);
  std::vector<Entry> copy = entries_;
  LeaveCriticalSection(&lock_);
  return copy;
}

std::vector<Recorder::Entry> Recorder::keyDowns() const {
  std::vector<Entry> out;
  for (const Entry& e : entries())
    if (e.message == WM_KEYDOWN) out.push_back(e);
  return out;
}

std::size_t Recorder::keyUpCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries())
    if (e.message == WM_KEYUP) ++n;
  return n;
}

std::size_t Recorder::keyDownCount() const {
  EnterCriticalSection(&lock_);
  const std::size_t n = keyDownCount_;
  LeaveCriticalSection(&lock_);
  return n;
}

void Recorder::clear() {
  EnterCriticalSection(&lock_);
  entries_.clear();
  keyDownCount_ = 0;
  LeaveCriticalSection(&lock_);
}

bool Recorder::waitForKeyDowns(std::size_t count, DWORD timeoutMs) const {
  return waitUntil([&] { return keyDownCount() >= count; }, timeoutMs);
}

void Recorder::print(const char* label) const {
  const auto all = entries();
  std::printf("[recorder] %s: %u message(s)\n", label, static_cast<unsigned>(all.size()));
  std::size_t shown = 0;
  for (const Entry& e : all) {
    if (++shown > 40) {
      std::printf("[recorder]   ...\n");
      break;
    }
    std::printf("[recorder]   %9.1f ms  %s wParam=%u lParam=%ld\n", e.ms, messageName(e.message),
                static_cast<unsigned>(e.wParam), static_cast<long>(e.lParam));
  }
  std::fflush(stdout);
}

std::wstring besideTests(const std::wstring& name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

namespace {

// The program %PELK_E2E_PROGRAM% names, beside the tests; empty when unset.
std::wstring chosenProgram() {
  wchar_t name[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"PELK_E2E_PROGRAM", name, MAX_PATH);
  return n > 0 && n < MAX_PATH ? besideTests(std::wstring(name, n)) : std::wstring();
}

}  // namespace

std::wstring programPath() {
  const std::wstring chosen = chosenProgram();
  return chosen.empty() ? besideTests(TEXT(PELK_PROGRAM_NAME)) : chosen;
}

WORD peMachine(const std::wstring& path) {
  const std::optional<std::string> bytes = fileBytes(path);
  if (!bytes || bytes->size() < 64) return 0;
  DWORD at = 0;
  std::memcpy(&at, bytes->data() + 60, sizeof at);
  if (at > bytes->size() - 6 || bytes->compare(at, 4, std::string("PE\0\0", 4)) != 0) return 0;
  WORD machine = 0;
  std::memcpy(&machine, bytes->data() + at + 4, sizeof machine);
  return machine;
}

std::wstring newTempFolder() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static unsigned counter = 0;
  for (;;) {
    std::wstring folder = std::wstring(base) + L"pelk-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
  }
}

std::wstring kitFileName() { return std::wstring(std::begin(pelk::kKitFileName), std::end(pelk::kKitFileName) - 1); }

std::wstring unskinnedFolder() {
  std::wstring folder = newTempFolder();
  HANDLE f = CreateFileW((folder + L"\\" + kitFileName()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  return folder;
}

std::wstring hookedProgramPath() {
  const std::wstring chosen = chosenProgram();
  return chosen.empty() ? besideTests(L"PelkAssistHooked.exe") : chosen;
}

std::vector<HWND> trayIcons() {
  std::vector<HWND> icons;
  HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
  if (!tray) return icons;
  HWND child = nullptr;
  while ((child = FindWindowExW(tray, child, L"__winex11_tray_icon", nullptr)) != nullptr)
    if (IsWindowVisible(child)) icons.push_back(child);
  return icons;
}

namespace {

double msOf(const FILETIME& kernel, const FILETIME& user) {
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 10'000.0;
}

}  // namespace

CpuTime cpuTimeOf(HANDLE process, DWORD pid) {
  CpuTime t;
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(process, &created, &exited, &kernel, &user)) t.processMs = msOf(kernel, user);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return t;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) t.threadsMs += msOf(kernel, user);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return t;
}

double cpuMsBetween(const CpuTime& before, const CpuTime& after) {
  // Threads that ended between the readings drop out of the second sum, so
  // the threads' figure can only be trusted when it grew.
  const double threads = after.threadsMs > before.threadsMs ? after.threadsMs - before.threadsMs : 0.0;
  return std::max(after.processMs - before.processMs, threads);
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
  wchar_t old[4096] = {};
  const DWORD n = GetEnvironmentVariableW(name, old, 4096);
  had_ = n > 0 && n < 4096;
  if (had_) old_.assign(old, n);
  SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }

Program::Program(std::wstring folder, std::wstring workingDirectory, std::wstring programFile,
                 std::wstring exeName, bool copy)
    : folder_(folder.empty() ? newTempFolder() : std::move(folder)) {
  if (workingDirectory.empty()) workingDirectory = folder_;
  if (programFile.empty()) programFile = programPath();
  const std::wstring exe = folder_ + L"\\" + exeName;
  static bool named = false;
  if (!named) {
    // The log says which build ran, once per test program.
    named = true;
    std::printf("[harness] program under test: %ls (PE machine 0x%x)\n", (copy ? programFile : exe).c_str(),
                peMachine(copy ? programFile : exe));
  }
  if (copy) CopyFileW(programFile.c_str(), exe.c_str(), FALSE);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDirectory.c_str(), &si, &pi_)) {
    std::printf("could not start the program: error %lu\n", GetLastError());
    return;
  }
  WaitForInputIdle(pi_.hProcess, 10000);
  waitUntil(
      [&] {
        HWND w = nullptr;
        while ((w = FindWindowExW(nullptr, w, pelk::ids::kMainWindowClass, nullptr)) != nullptr) {
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          if (pid == pi_.dwProcessId && IsWindowVisible(w)) {
            main_ = w;
            return true;
          }
        }
        return false;
      },
      15000);
  if (main_) settle();
}

void Program::settle() const {
  if (!main_) return;
  // The program makes its browser control right after its first paint, once
  // it has gone idle; a message it answers after that comes back only when
  // that step is done too.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
  // Paints still owed are sent to the program's window procedures now, and
  // this returns once they are done (another thread's windows are painted by
  // sent WM_PAINT messages).
  RedrawWindow(main_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

Program::~Program() {
  if (pi_.hProcess) {
    if (running()) {
      if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(pi_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, 5000);
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
}

namespace {

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK findChildById(HWND w, LPARAM lp) {
  auto* search = reinterpret_cast<ChildSearch*>(lp);
  if (GetDlgCtrlID(w) != search->id) return TRUE;
  search->found = w;
  return FALSE;
}

struct DialogSearch {
  DWORD pid;
  bool found;
};

BOOL CALLBACK findDialog(HWND w, LPARAM lp) {
  auto* search = reinterpret_cast<DialogSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[32] = {};
  GetClassNameW(w, cls, 32);
  if (pid == search->pid && lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(w)) search->found = true;
  return TRUE;
}

}  // namespace

HWND Program::unit(int id) const {
  ChildSearch search{id, nullptr};
  EnumChildWindows(main_, findChildById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

DWORD Program::waitForExit(DWORD timeoutMs) {
  if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

bool Program::responsive(DWORD timeoutMs) const {
  DWORD_PTR result = 0;
  return main_ && SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &result) != 0;
}

void copyToClipboard(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
      CloseClipboard();
      return;
    }
    sleepMs(20);
  }
  GlobalFree(memory);
}

bool Program::running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

bool Program::hasDialog() const {
  DialogSearch search{pi_.dwProcessId, false};
  EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring textOf(HWND w) {
  // GetWindowText cannot read another process's edit box; WM_GETTEXT can.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length)) return L"<no answer>";
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(w, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 10000, &got);
  text.resize(got);
  return text;
}

LRESULT ask(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  // Not SMTO_ABORTIFHUNG: Wine takes a thread that has waited in
  // MsgWaitForMultipleObjectsEx for 5 s with nothing to do (the program at
  // rest, under the slower emulated route) for hung, and refuses at once.
  // A program that is really hung still fails by the time-out.
  SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, 5000, &result);
  return static_cast<LRESULT>(result);
}

std::wstring classOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

DWORD styleOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }

std::vector<std::wstring> comboEntries(HWND combo) {
  // CB_GETLBTEXT is one of the messages the system copies across processes
  // (as it does WM_GETTEXT): a buffer of this process is fine.
  std::vector<std::wstring> entries;
  const auto count = static_cast<int>(ask(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = static_cast<std::size_t>(ask(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    std::wstring text(length + 1, L'\0');
    ask(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::wcslen(text.c_str()));
    entries.push_back(text);
  }
  return entries;
}

void setText(HWND w, const std::wstring& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
}

bool setTextAndWait(HWND w, const std::wstring& text, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, timeoutMs,
                             &result) != 0;
}

bool clickAndWait(HWND button, DWORD timeoutMs) {
  // BM_CLICK sends the button its press and release; the release sends the
  // parent BN_CLICKED before the call returns.
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

std::vector<WPARAM> keysPostedOnStart(const Program& program, const std::wstring& keys) {
  Recorder recorder(L"Recorder");
  setTextAndWait(program.unit(pelk::ids::kTargetBox), recorder.reference(), 5000);
  setTextAndWait(program.unit(pelk::ids::kKeyBox), keys, 5000);
  clickAndWait(program.unit(pelk::ids::kStart));
  recorder.waitForKeyDowns(keys.size(), 5000);
  clickAndWait(program.unit(pelk::ids::kStop));
  std::vector<WPARAM> codes;
  for (const Recorder::Entry& e : recorder.keyDowns()) codes.push_back(e.wParam);
  return codes;
}

RECT screenRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

std::optional<std::string> fileBytes(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string data;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) data.append(buffer, got);
  CloseHandle(f);
  return data;
}

HWND openMenuOf(DWORD pid) {
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, L"#32768", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

void clickFirstMenuBarEntry(HWND main) {
  // The entry sits at the left of the bar, right under the caption.
  TITLEBARINFO title{};
  title.cbSize = sizeof(title);
  GetTitleBarInfo(main, &title);
  const RECT frame = screenRect(main);
  clickAt(frame.left + 20, title.rcTitleBar.bottom + GetSystemMetrics(SM_CYMENU) / 2);
}

DWORD exStyleOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_EXSTYLE)); }

void sleepMs(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const ULONGLONG t = GetTickCount64();
    if (t >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - t), QS_ALLINPUT);
  }
}

void moveTo(int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = MulDiv(x, 65535, w - 1);
  in.mi.dy = MulDiv(y, 65535, h - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof(in));
  sleepMs(30);
}

namespace {

void leftButton(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  SendInput(1, &in, sizeof(in));
  sleepMs(30);
}

}  // namespace

void mouseDown() { leftButton(MOUSEEVENTF_LEFTDOWN); }

void mouseUp() { leftButton(MOUSEEVENTF_LEFTUP); }

void clickAt(int x, int y) {
  moveTo(x, y);
  mouseDown();
  mouseUp();
  sleepMs(50);
}

void click(HWND w) {
  const RECT r = screenRect(w);
  clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void pressKey(WORD vk, bool extended) {
  INPUT in[2]{};
  for (INPUT& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
  }
  in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  sleepMs(30);
}

void typeKeys(const std::wstring& keys) {
  for (wchar_t c : keys) {
    WORD vk = 0;
    if (c >= L'a' && c <= L'z') vk = static_cast<WORD>(L'A' + (c - L'a'));
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) vk = static_cast<WORD>(c);
    if (c == L' ') vk = VK_SPACE;
    if (c == L'\r' || c == L'\n') vk = VK_RETURN;
    if (vk) pressKey(vk);
  }
}

void selectAll(HWND edit) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 2000, &r);
}

void typeInto(HWND edit, const std::wstring& keys) {
  click(edit);
  // The click is input, queued behind whatever the program is doing; the
  // selection is a sent message, which goes first. On a busy machine the
  // click would land after it and put the caret back at the click point,
  // and the keys would be typed beside the old text instead of over it. So
  // the program has taken the click (the edit box has the focus and the
  // program waits for input again) before the text is selected.
  DWORD pid = 0;
  const DWORD thread = GetWindowThreadProcessId(edit, &pid);
  waitUntil(
      [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus == edit && !(info.flags & GUI_INMOVESIZE);
      },
      3000);
  if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid)) {
    WaitForInputIdle(process, 3000);
    CloseHandle(process);
  }
  selectAll(edit);
  typeKeys(keys);
}

std::string utf8(const std::wstring& s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

void pressChord(WORD modifier, WORD vk) {
  INPUT in[4]{};
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = modifier;
  in[1].ki.wVk = vk;
  in[2].ki.wVk = vk;
  in[2].ki.dwFlags = KEYEVENTF_KEYUP;
  in[3].ki.wVk = modifier;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
  sleepMs(50);
}

}  // namespace e2e
