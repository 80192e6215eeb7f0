// Figures of the real program: the key pass against a bare PostMessage loop,
// the key timer against SetTimer, start-up and footprint against a minimal
// window program. Every figure has its baseline measured in the same run.
// Prints Markdown tables on stdout (ASCII only: the console may not be UTF-8).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "keys/tick_schedule.h"
#include "frame/unit_ids.h"
#include "harness.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// PELK_BENCH_QUICK set: a run for a busy machine, without the million-key
// pass and with 10,000 footprint passes instead of 100,000.
bool quickRun() { return GetEnvironmentVariableW(L"PELK_BENCH_QUICK", nullptr, 0) > 0; }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
}

std::wstring beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Time of the last key-down the recorder received.
double lastKeyTime(const Recorder& recorder) {
  const auto all = recorder.entries();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->message == WM_KEYDOWN) return it->ms;
  return 0;
}

// ---------------------------------------------------------------- key pass

// The bare loop in a process of its own, as the program is: started ahead,
// it says it is ready, waits for the go, posts and ends.
int posterMain(HWND target, std::size_t n, HANDLE ready, HANDLE go) {
  SetEvent(ready);
  WaitForSingleObject(go, INFINITE);
  for (std::size_t i = 0; i < n; ++i) PostMessageA(target, WM_KEYDOWN, 'A', 0);
  return 0;
}

double barePostInOtherProcess(Recorder& recorder, std::size_t n) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE ready = CreateEventW(&inherit, TRUE, FALSE, nullptr), go = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  const std::wstring exe = beside(L"pelk_bench.exe");
  std::wstring cmd = L"\"" + exe + L"\" post " +
                     std::to_wstring(reinterpret_cast<UINT_PTR>(recorder.window())) + L" " + std::to_wstring(n) + L" " +
                     std::to_wstring(reinterpret_cast<UINT_PTR>(ready)) + L" " +
                     std::to_wstring(reinterpret_cast<UINT_PTR>(go));
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  double ms = 0;
  if (CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(ready, 30000);
    recorder.clear();
    const double t0 = recorder.now();
    SetEvent(go);
    recorder.waitForKeyDowns(n, 1'200'000);
    ms = lastKeyTime(recorder) - t0;
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(ready);
  CloseHandle(go);
  return ms;
}

void keyPassSection(const Program& program, Recorder& recorder) {
  HWND keyBox = program.unit(ids::kKeyBox), start = program.unit(ids::kStart);
  setTextAndWait(program.unit(ids::kTargetBox), recorder.reference(), 10000);
  // Interval 0: Start runs exactly one pass and leaves the timer stopped.
  setTextAndWait(program.unit(ids::kSpeedBox), L"0", 10000);

  std::printf("### Key pass against a bare PostMessage loop\n\n");
  std::printf(
      "From the Start click (sent as BM_CLICK; it returns when the click handler, and so the pass, has ended) to "
      "the last WM_KEYDOWN received by a recorder window of the bench process. Baselines: a bare PostMessageA loop "
      "posting the same number of WM_KEYDOWN to the same recorder, from a process of its own (as the program is) "
      "and from the bench process itself. The ratio is against the bare loop in its own process. Median of the "
      "repeats.\n\n");
  std::printf("| keys | repeats | program: click returned, ms | program: all received, ms | bare loop, other process: "
              "all received, ms | bare loop, same process: all received, ms | ratio program / bare loop | program, "
              "us per key |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const std::size_t n : {std::size_t{1}, std::size_t{100}, std::size_t{10'000}, std::size_t{1'000'000}}) {
    if (n >= 1'000'000 && quickRun()) continue;
    const int repeats = n >= 1'000'000 ? 1 : n >= 10'000 ? 3 : n == 1 ? 21 : 9;
    setTextAndWait(keyBox, std::wstring(n, L'A'), 60000);
    std::vector<double> pass, program_all, bare_all, other_all;
    for (int r = 0; r < repeats; ++r) {
      recorder.clear();
      const double t0 = recorder.now();
      clickAndWait(start, 1'200'000);
      const double returned = recorder.now();
      recorder.waitForKeyDowns(n, 1'200'000);
      pass.push_back(returned - t0);
      program_all.push_back(lastKeyTime(recorder) - t0);

      // A million posts take minutes under Wine: the main baseline only.
      if (n < 1'000'000) {
        recorder.clear();
        const double b0 = recorder.now();
        for (std::size_t i = 0; i < n; ++i) PostMessageA(recorder.window(), WM_KEYDOWN, 'A', 0);
        recorder.waitForKeyDowns(n, 1'200'000);
        bare_all.push_back(lastKeyTime(recorder) - b0);
      }

      other_all.push_back(barePostInOtherProcess(recorder, n));
    }
    const double p = median(program_all), o = median(other_all);
    char same[32] = "-";
    if (!bare_all.empty()) std::snprintf(same, sizeof(same), "%.3f", median(bare_all));
    std::printf("| %zu | %d | %.3f | %.3f | %.3f | %s | %.2f | %.2f |\n", n, repeats, median(pass), p, o, same,
                o > 0 ? p / o : 0, p * 1000.0 / static_cast<double>(n));
    std::fflush(stdout);
  }
  recorder.clear();
  std::printf("\n");
}

// ---------------------------------------------------------------- key timer

struct TimerFigures {
  std::size_t ticks = 0;
  double meanPeriod = 0, p99Lateness = 0, drift = 0;
};

// Each figure the median of its own over several runs.
TimerFigures medianFigures(const std::vector<TimerFigures>& runs) {
  TimerFigures m;
  std::vector<double> ticks, mean, p99, drift;
  for (const TimerFigures& r : runs) {
    ticks.push_back(static_cast<double>(r.ticks));
    mean.push_back(r.meanPeriod);
    p99.push_back(r.p99Lateness);
    drift.push_back(r.drift);
  }
  m.ticks = static_cast<std::size_t>(median(ticks));
  m.meanPeriod = median(mean);
  m.p99Lateness = median(p99);
  m.drift = median(drift);
  return m;
}

// `times`: the pass at the start, then one per tick.
TimerFigures timerFigures(const std::vector<double>& times, int interval) {
  TimerFigures f;
  if (times.size() < 3) return f;
  f.ticks = times.size() - 1;
  std::vector<double> lateness;
  for (std::size_t k = 1; k < times.size(); ++k)
    lateness.push_back(times[k] - (times[0] + static_cast<double>(k) * interval));
  f.meanPeriod = (times.back() - times[1]) / static_cast<double>(times.size() - 2);
  f.p99Lateness = percentile(lateness, 0.99);
  f.drift = lateness.back() - lateness.front();
  return f;
}

// About 2.5 s of ticks per short interval, 5 ticks for the long ones.
// SetTimer's ticks come no faster than every 10 ms, so it gets fewer.
std::size_t ticksFor(int interval, int floor = 1) {
  return interval >= 800 ? 5 : static_cast<std::size_t>(2500 / std::max(interval, floor));
}

std::vector<double> keyTimesOf(const Recorder& recorder) {
  std::vector<double> out;
  for (const auto& e : recorder.keyDowns()) out.push_back(e.ms);
  return out;
}

// The limit the key timer is held against: a bare poster in a process of its
// own with the key timer's technique and nothing else. A high-resolution
// waitable timer, periodic on a grid of absolute deadlines (one key at the
// start, then one per deadline), a missed deadline skipped exactly as the key
// timer skips it (the same schedule code), one key per tick to the same kind
// of window; no message loop, no boxes to read.
std::int64_t ticksNow() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return c.QuadPart / f.QuadPart * 10'000'000 + c.QuadPart % f.QuadPart * 10'000'000 / f.QuadPart;
}

int timerPosterMain(HWND target, int interval, std::size_t ticks, HANDLE ready, HANDLE go) {
  constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
  if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (!timer) return 1;
  SetEvent(ready);
  WaitForSingleObject(go, INFINITE);
  const std::int64_t period = pelk::tickPeriod(interval);
  const std::int64_t start = ticksNow();
  std::int64_t due = start + period;
  auto arm = [&] {
    LARGE_INTEGER when;
    when.QuadPart = -std::max<std::int64_t>(due - ticksNow(), 1);
    SetWaitableTimer(timer, &when, interval, nullptr, nullptr, FALSE);
  };
  PostMessageA(target, WM_KEYDOWN, 'B', 0);
  arm();
  for (std::size_t sent = 0; sent < ticks;) {
    WaitForSingleObject(timer, INFINITE);
    if (ticksNow() < due) {  // a merged signal of skipped deadlines
      arm();
      continue;
    }
    PostMessageA(target, WM_KEYDOWN, 'B', 0);
    ++sent;
    due = pelk::nextDeadline(start, period, due, ticksNow());
  }
  CloseHandle(timer);
  return 0;
}

// Starts the bare timer poster and returns the receive times of its keys.
std::vector<double> bareTimerTicks(Recorder& recorder, int interval, std::size_t ticks) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE ready = CreateEventW(&inherit, TRUE, FALSE, nullptr), go = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  const std::wstring exe = beside(L"pelk_bench.exe");
  std::wstring cmd = L"\"" + exe + L"\" ticker " + std::to_wstring(reinterpret_cast<UINT_PTR>(recorder.window())) +
                     L" " + std::to_wstring(interval) + L" " + std::to_wstring(ticks) + L" " +
                     std::to_wstring(reinterpret_cast<UINT_PTR>(ready)) + L" " +
                     std::to_wstring(reinterpret_cast<UINT_PTR>(go));
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  std::vector<double> times;
  if (CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(ready, 30000);
    recorder.clear();
    SetEvent(go);
    recorder.waitForKeyDowns(ticks + 1, static_cast<DWORD>(ticks * static_cast<std::size_t>(interval) * 4 + 10000));
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    times = keyTimesOf(recorder);
    if (times.size() > ticks + 1) times.resize(ticks + 1);
  }
  CloseHandle(ready);
  CloseHandle(go);
  return times;
}

std::vector<double> programTicks(const Program& program, Recorder& recorder, int interval) {
  setTextAndWait(program.unit(ids::kSpeedBox), std::to_wstring(interval), 10000);
  recorder.clear();
  const std::size_t ticks = ticksFor(interval);
  clickAndWait(program.unit(ids::kStart));
  recorder.waitForKeyDowns(ticks + 1, static_cast<DWORD>(ticks * static_cast<std::size_t>(interval) * 4 + 10000));
  clickAndWait(program.unit(ids::kStop));
  auto times = keyTimesOf(recorder);
  if (times.size() > ticks + 1) times.resize(ticks + 1);
  return times;
}

struct SetTimerRun {
  HWND recorder;
  int interval;
  std::size_t ticks;
  std::size_t seen = 0;
};

LRESULT CALLBACK setTimerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    auto* run = reinterpret_cast<SetTimerRun*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    PostMessageA(run->recorder, WM_KEYDOWN, 'S', 0);
    if (++run->seen >= run->ticks) {
      KillTimer(hwnd, 1);
      DestroyWindow(hwnd);
    }
    return 0;
  }
  return e2e::quitWhenDestroyedProc(hwnd, msg, wp, lp);
}

// The same job as the key timer, done the classic way: a SetTimer timer on a
// window of a thread of its own, posting one key at the start and per tick.
DWORD WINAPI setTimerThread(void* p) {
  auto* run = static_cast<SetTimerRun*>(p);
  WNDCLASSW wc{};
  wc.lpfnWndProc = setTimerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PelkBenchSetTimer";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(run));
  SetTimer(hwnd, 1, static_cast<UINT>(run->interval), nullptr);
  PostMessageA(run->recorder, WM_KEYDOWN, 'S', 0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

std::vector<double> setTimerTicks(Recorder& recorder, int interval) {
  recorder.clear();
  SetTimerRun run{recorder.window(), interval, ticksFor(interval, USER_TIMER_MINIMUM)};
  HANDLE thread = CreateThread(nullptr, 0, setTimerThread, &run, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  recorder.waitForKeyDowns(run.ticks + 1, 5000);
  return keyTimesOf(recorder);
}

constexpr int kLimitRounds = 5;

void timerSection(const Program& program, Recorder& recorder) {
  setTextAndWait(program.unit(ids::kKeyBox), L"A", 10000);
  setTextAndWait(program.unit(ids::kTargetBox), recorder.reference(), 10000);
  struct Row {
    int interval;
    TimerFigures key, bare, set;
  };
  std::vector<Row> rows;
  // Each interval: the key timer, then right after it the bare poster and
  // SetTimer, so that the three share the machine's mood of the moment. The
  // short intervals, where a busy moment of the machine weighs most, take
  // turns between the key timer and the bare poster several times over.
  for (const int interval : {1, 10, 16, 50, 100, 800, 1000}) {
    Row row{interval, {}, {}, {}};
    std::vector<TimerFigures> key, bare;
    for (int round = 0; round < (interval <= 16 ? kLimitRounds : 1); ++round) {
      key.push_back(timerFigures(programTicks(program, recorder, interval), interval));
      if (interval <= 16) bare.push_back(timerFigures(bareTimerTicks(recorder, interval, ticksFor(interval)), interval));
    }
    row.key = medianFigures(key);
    if (!bare.empty()) row.bare = medianFigures(bare);
    row.set = timerFigures(setTimerTicks(recorder, interval), interval);
    rows.push_back(row);
    std::fprintf(stderr, "bench: timer %d ms done\n", interval);
  }
  recorder.clear();
  auto ratio = [](double a, double b) { return b != 0 ? a / b : 0; };

  std::printf("### Key timer against the platform's limit\n\n");
  std::printf(
      "The bare poster (bench/pelk_bench.cpp, `timerPosterMain`) is the key timer's technique and nothing else, in a "
      "process of its own: a high-resolution waitable timer, periodic on a grid of absolute deadlines, a missed "
      "deadline skipped by the same schedule code, one WM_KEYDOWN per tick to the same recorder; no message loop, no "
      "boxes to read. The two take turns, %d runs each at each interval; every figure is the median of its runs. "
      "Lateness of tick k: its receive time minus (time of the first key + k x interval), so every skipped deadline "
      "adds one interval to all later ticks. Ratios: key timer / bare poster.\n\n",
      kLimitRounds);
  std::printf("| interval, ms | ticks | key timer: mean period, ms | bare poster: mean period, ms | ratio mean period "
              "| key timer: p99 lateness, ms | bare poster: p99 lateness, ms | ratio p99 lateness |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Row& r : rows) {
    if (r.interval > 16) continue;
    std::printf("| %d | %zu | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f |\n", r.interval, r.key.ticks, r.key.meanPeriod,
                r.bare.meanPeriod, ratio(r.key.meanPeriod, r.bare.meanPeriod), r.key.p99Lateness, r.bare.p99Lateness,
                ratio(r.key.p99Lateness, r.bare.p99Lateness));
  }
  std::printf("\n");

  std::printf("### Key timer against SetTimer\n\n");
  std::printf(
      "Receive times at the recorder of the pass at Start and of each tick after it. Lateness of tick k: its time "
      "minus (time of the start pass + k x interval); drift: lateness of the last tick minus that of the first. "
      "SetTimer: a timer of the bench process itself, on a window of its own thread, posting the same key. Ratios: "
      "mean period / interval, and the key timer's p99 lateness against SetTimer's (at 1, 10 and 16 ms the key timer's "
      "figures are the medians above). A tick that comes later than "
      "the next deadline stands for every deadline it passed (no catch-up burst), so each such hold-up adds one "
      "interval to the lateness of every later tick and to the drift; SetTimer cannot go below 10 ms, so at 1 ms "
      "it falls ever further behind.\n\n");
  std::printf("| interval, ms | ticks | key timer: mean period, ms | period / interval | p99 lateness, ms | drift, ms "
              "| SetTimer: mean period, ms | period / interval | p99 lateness, ms | drift, ms | p99 lateness ratio "
              "key timer / SetTimer |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Row& r : rows) {
    const TimerFigures& k = r.key;
    const TimerFigures& s = r.set;
    std::printf("| %d | %zu | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f |\n", r.interval, k.ticks,
                k.meanPeriod, k.meanPeriod / r.interval, k.p99Lateness, k.drift, s.meanPeriod, s.meanPeriod / r.interval,
                s.p99Lateness, s.drift, ratio(k.p99Lateness, s.p99Lateness));
  }
  std::printf("\n");
  std::fflush(stdout);
}

// ---------------------------------------------------------------- start-up

struct Started {
  PROCESS_INFORMATION pi{};
  HWND window = nullptr;
  double readyMs = 0;
  double browserMs = 0;  // the browser control in its pane; 0 for the minimal program
};

BOOL CALLBACK findPane(HWND w, LPARAM found) {
  if (GetDlgCtrlID(w) != ids::kBrowserPane) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

BOOL CALLBACK closeWindowsOf(HWND w, LPARAM pid) {
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == static_cast<DWORD>(pid) && IsWindowVisible(w)) PostMessageW(w, WM_CLOSE, 0, 0);
  return TRUE;
}

void finish(Started& s) {
  if (!s.pi.hProcess) return;
  EnumWindows(closeWindowsOf, static_cast<LPARAM>(s.pi.dwProcessId));
  if (WaitForSingleObject(s.pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(s.pi.hProcess, 1);
  CloseHandle(s.pi.hProcess);
  CloseHandle(s.pi.hThread);
  s.pi = {};
}

// Starts `exe` from `folder` and times it until its main window is visible
// and it waits for input: every start-up step is done by then.
Started startTimed(const std::wstring& exe, const std::wstring& folder, const wchar_t* windowClass) {
  Started s;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  std::wstring cmd = L"\"" + exe + L"\"";
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &s.pi))
    return s;
  for (int i = 0; i < 20000 && !s.window; ++i) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, windowClass, nullptr)) != nullptr) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == s.pi.dwProcessId && IsWindowVisible(w)) s.window = w;
    }
    if (!s.window) Sleep(1);
  }
  WaitForInputIdle(s.pi.hProcess, 10000);
  QueryPerformanceCounter(&t1);
  s.readyMs = static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
  if (s.window && lstrcmpW(windowClass, ids::kMainWindowClass) == 0) {
    // The program makes its browser control after the first paint.
    HWND pane = nullptr;
    EnumChildWindows(s.window, findPane, reinterpret_cast<LPARAM>(&pane));
    for (int i = 0; pane && i < 10000 && !FindWindowExW(pane, nullptr, nullptr, nullptr); ++i) Sleep(1);
    QueryPerformanceCounter(&t1);
    s.browserMs = static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
  }
  return s;
}

std::wstring copyInto(const std::wstring& folder, const wchar_t* name) {
  const std::wstring to = folder + L"\\" + name;
  CopyFileW(beside(name).c_str(), to.c_str(), FALSE);
  return to;
}

void startupSection() {
  std::printf("### Start-up against a minimal window program\n\n");
  std::printf(
      "From CreateProcess to the main window visible and the process waiting for input (WaitForInputIdle): the "
      "program has applied its skin, set up the key timer and painted every unit by then. "
      "It adds its tray icon and makes the browser control in its pane right after (the shell's answer, OLE, the "
      "control's libraries, the first request): the last column is the time until that control's window is there. First start: a fresh folder, so the "
      "program also expands and writes the skin kit's library. Later start: the same folder again. Baseline: "
      "bench/minimal_window.cpp (register a class, create and show one window, message loop), as a small window "
      "(400 x 300), at the main window's size (its caption, a menu bar and the layout's client area), and at that "
      "size holding the layout's controls made plainly (their classes, places and texts in their containers; no "
      "fonts, no skin, nothing of their own): the second shows how much of the time any window of that size costs "
      "to show, the third what the system asks for showing these controls, whatever program makes them. Median of "
      "7.\n\n");
  constexpr int kRuns = 7;
  std::vector<double> first, later, minimal, sized, withUnits, firstBrowser, laterBrowser;
  for (int r = 0; r < kRuns; ++r) {
    const std::wstring folder = newTempFolder();
    const std::wstring exe = copyInto(folder, L"PelkAssist.exe");
    Started a = startTimed(exe, folder, ids::kMainWindowClass);
    first.push_back(a.readyMs);
    firstBrowser.push_back(a.browserMs);
    finish(a);
    Started b = startTimed(exe, folder, ids::kMainWindowClass);
    later.push_back(b.readyMs);
    laterBrowser.push_back(b.browserMs);
    finish(b);
    auto baseline = [&](const wchar_t* file, std::vector<double>& times) {
      Started s = startTimed(copyInto(folder, file), folder, L"PelkBenchMinimalWindow");
      times.push_back(s.readyMs);
      finish(s);
    };
    baseline(L"minimal_window.exe", minimal);
    baseline(L"minimal_window_sized.exe", sized);
    baseline(L"minimal_window_units.exe", withUnits);
  }
  const double base = median(minimal), sizedBase = median(sized), unitsBase = median(withUnits);
  std::printf(
      "| start | median, ms | min, ms | max, ms | ratio to minimal | ratio to minimal at the main window's size | "
      "ratio to that window with the layout's controls made plainly | browser control made, median ms |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|\n");
  auto row = [&](const char* what, const std::vector<double>& v, const std::vector<double>& browser) {
    char b[32] = "-";
    if (!browser.empty()) std::snprintf(b, sizeof(b), "%.1f", median(browser));
    std::printf("| %s | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %s |\n", what, median(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                base > 0 ? median(v) / base : 0, sizedBase > 0 ? median(v) / sizedBase : 0,
                unitsBase > 0 ? median(v) / unitsBase : 0, b);
  };
  row("program, first start", first, firstBrowser);
  row("program, later start", later, laterBrowser);
  row("minimal window program", minimal, {});
  row("minimal window program at the main window's size", sized, {});
  row("that window with the layout's controls made plainly", withUnits, {});
  std::printf("\n");
  std::fflush(stdout);
}

// ---------------------------------------------------------------- footprint

struct Footprint {
  double privateKb = 0, pagefileKb = 0, workingSetKb = 0;
  DWORD handles = 0, gdi = 0, user = 0;
};

Footprint footprintOf(HANDLE process) {
  Footprint f;
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof(m);
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof(m))) {
    f.privateKb = static_cast<double>(m.PrivateUsage) / 1024.0;
    f.pagefileKb = static_cast<double>(m.PagefileUsage) / 1024.0;
    f.workingSetKb = static_cast<double>(m.WorkingSetSize) / 1024.0;
  }
  GetProcessHandleCount(process, &f.handles);
  f.gdi = GetGuiResources(process, GR_GDIOBJECTS);
  f.user = GetGuiResources(process, GR_USEROBJECTS);
  return f;
}

double cpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10'000.0;
  };
  return ms(kernel) + ms(user);
}

void footprintSection(const Program& program, Recorder& recorder, const Footprint& atStart) {
  std::printf("### Footprint against a minimal window program\n\n");
  const std::wstring folder = newTempFolder();
  Started mini = startTimed(copyInto(folder, L"minimal_window.exe"), folder, L"PelkBenchMinimalWindow");
  sleepMs(1000);
  const Footprint before = footprintOf(program.process()), base = footprintOf(mini.pi.hProcess);

  // 100,000 passes of one key each, on the key timer at 1 ms: the path that
  // runs on every tick (waitable timer re-armed, key box and target read,
  // key posted) is the one that must not leak.
  setTextAndWait(program.unit(ids::kKeyBox), L"A", 10000);
  setTextAndWait(program.unit(ids::kSpeedBox), L"1", 10000);
  setTextAndWait(program.unit(ids::kTargetBox), recorder.reference(), 10000);
  recorder.clear();
  const std::size_t kPasses = quickRun() ? 10'000 : 100'000;
  const double t0 = recorder.now();
  clickAndWait(program.unit(ids::kStart));
  recorder.waitForKeyDowns(kPasses, 600'000);
  clickAndWait(program.unit(ids::kStop));
  setTextAndWait(program.unit(ids::kSpeedBox), L"0", 10000);
  const double passesMs = recorder.now() - t0;
  const std::size_t received = recorder.keyDownCount();
  recorder.clear();
  sleepMs(1000);
  const Footprint after = footprintOf(program.process());

  // Idle: both timers stopped, nothing to do. Any CPU time here is a wake-up.
  constexpr DWORD kIdleMs = 5000;
  const double p0 = cpuMs(program.process()), m0 = cpuMs(mini.pi.hProcess);
  Sleep(kIdleMs);
  const double idleCpu = cpuMs(program.process()) - p0, miniCpu = cpuMs(mini.pi.hProcess) - m0;
  finish(mini);

  std::printf(
      "The program at idle one second after start-up, at idle before the passes (after the sections above), then "
      "after %zu key passes (one key each, on the key timer at 1 ms; %zu key-downs received in %.0f ms), against "
      "the minimal window program at idle. A figure of 0 for both programs is one this Wine does not report "
      "(GetGuiResources, GetProcessHandleCount and PrivateUsage are not implemented by Wine 8); on Windows they "
      "are real counts.\n\n",
      kPasses, received, passesMs);
  std::printf("| figure | program after start-up | before the passes | after %zu passes | growth over the passes "
              "| minimal program | ratio after start-up / minimal |\n|---|---:|---:|---:|---:|---:|---:|\n",
              kPasses);
  auto row = [](const char* what, double s0, double a, double b, double m) {
    std::printf("| %s | %.0f | %.0f | %.0f | %+.0f | %.0f | %.2f |\n", what, s0, a, b, b - a, m, m > 0 ? s0 / m : 0);
  };
  row("private bytes, KiB", atStart.privateKb, before.privateKb, after.privateKb, base.privateKb);
  row("pagefile usage (committed private), KiB", atStart.pagefileKb, before.pagefileKb, after.pagefileKb,
      base.pagefileKb);
  row("working set, KiB", atStart.workingSetKb, before.workingSetKb, after.workingSetKb, base.workingSetKb);
  row("handles", atStart.handles, before.handles, after.handles, base.handles);
  row("GDI objects", atStart.gdi, before.gdi, after.gdi, base.gdi);
  row("USER objects", atStart.user, before.user, after.user, base.user);
  std::printf("\nCPU time used over %lu ms of idle with both timers stopped (GetProcessTimes): program %.1f ms, "
              "minimal program %.1f ms. For scale, the program's CPU time from its start to the end of the idle "
              "period: %.0f ms.\n\n",
              static_cast<unsigned long>(kIdleMs), idleCpu, miniCpu, cpuMs(program.process()));
  std::fflush(stdout);
}

// ---------------------------------------------------------------- probe

// Not a figure: a run to count with (scripts/tick_trace.sh runs it under a
// wineserver that traces every request). The key timer runs at `interval`
// ms for `ms` ms, then 20 one-key passes are clicked at interval 0; events
// with telling names mark where each part begins and ends in the trace.
int probeMain(int interval, DWORD ms) {
  Recorder recorder(L"BenchRecorder");
  Program program;
  if (!program.started()) return 1;
  sleepMs(2000);  // the browser control comes after the first paint
  std::printf("program thread %04lx\n", GetWindowThreadProcessId(program.main(), nullptr));
  setTextAndWait(program.unit(ids::kKeyBox), L"A", 10000);
  setTextAndWait(program.unit(ids::kTargetBox), recorder.reference(), 10000);
  setTextAndWait(program.unit(ids::kSpeedBox), std::to_wstring(interval), 10000);
  recorder.clear();
  HANDLE mark = CreateEventW(nullptr, TRUE, FALSE, L"PelkProbeTimerBegin");
  clickAndWait(program.unit(ids::kStart));
  Sleep(ms);
  clickAndWait(program.unit(ids::kStop));
  CloseHandle(mark);
  mark = CreateEventW(nullptr, TRUE, FALSE, L"PelkProbeTimerEnd");
  CloseHandle(mark);
  std::printf("timer: %zu key-downs\n", recorder.keyDownCount());
  setTextAndWait(program.unit(ids::kSpeedBox), L"0", 10000);
  sleepMs(200);
  constexpr int kClicks = 20;
  recorder.clear();
  mark = CreateEventW(nullptr, TRUE, FALSE, L"PelkProbeClickBegin");
  for (int i = 0; i < kClicks; ++i) {
    clickAndWait(program.unit(ids::kStart));
    recorder.waitForKeyDowns(static_cast<std::size_t>(i + 1), 5000);
    sleepMs(50);
  }
  CloseHandle(mark);
  mark = CreateEventW(nullptr, TRUE, FALSE, L"PelkProbeClickEnd");
  CloseHandle(mark);
  std::printf("clicks: %d, %zu key-downs\n", kClicks, recorder.keyDownCount());
  return 0;
}

// Starts the program (a later start: its kit already written) and the three
// minimal programs once each, between named events that mark each start in a
// tracing wineserver's log, from CreateProcess until the program waits for
// input. scripts/tick_trace.sh counts each main thread's requests there.
int startProbeMain() {
  const std::wstring folder = newTempFolder();
  const std::wstring program = copyInto(folder, L"PelkAssist.exe");
  Started first = startTimed(program, folder, ids::kMainWindowClass);
  finish(first);
  sleepMs(500);
  struct Probe {
    const char* name;
    std::wstring exe;
    const wchar_t* windowClass;
  };
  const Probe probes[] = {
      {"program", program, ids::kMainWindowClass},
      {"sized", copyInto(folder, L"minimal_window_sized.exe"), L"PelkBenchMinimalWindow"},
      {"minimal", copyInto(folder, L"minimal_window.exe"), L"PelkBenchMinimalWindow"},
      {"units", copyInto(folder, L"minimal_window_units.exe"), L"PelkBenchMinimalWindow"},
  };
  for (const Probe& p : probes) {
    const std::wstring tag = std::wstring(L"PelkProbeStart_") + std::wstring(p.name, p.name + std::strlen(p.name));
    HANDLE mark = CreateEventW(nullptr, TRUE, FALSE, (tag + L"_Begin").c_str());
    Started s = startTimed(p.exe, folder, p.windowClass);
    CloseHandle(mark);
    mark = CreateEventW(nullptr, TRUE, FALSE, (tag + L"_End").c_str());
    CloseHandle(mark);
    std::printf("start-up thread %s %04lx\n", p.name, s.pi.dwThreadId);
    std::fflush(stdout);
    finish(s);
    sleepMs(500);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only = argc > 1 ? argv[1] : "all";
  auto number = [](const char* text) { return static_cast<UINT_PTR>(std::strtoull(text, nullptr, 10)); };
  if (only == "post" && argc == 6) {
    return posterMain(reinterpret_cast<HWND>(number(argv[2])), number(argv[3]), reinterpret_cast<HANDLE>(number(argv[4])),
                      reinterpret_cast<HANDLE>(number(argv[5])));
  }
  if (only == "ticker" && argc == 7) {
    return timerPosterMain(reinterpret_cast<HWND>(number(argv[2])), static_cast<int>(number(argv[3])), number(argv[4]),
                           reinterpret_cast<HANDLE>(number(argv[5])), reinterpret_cast<HANDLE>(number(argv[6])));
  }
  if (only == "probe" && argc == 4) return probeMain(static_cast<int>(number(argv[2])), static_cast<DWORD>(number(argv[3])));
  if (only == "startprobe") return startProbeMain();
  auto wanted = [&](const char* section) { return only == "all" || only == section; };
  if (wanted("startup")) startupSection();
  if (wanted("keypass") || wanted("timer") || wanted("footprint")) {
    Recorder recorder(L"BenchRecorder");
    Program program;
    if (!program.started()) {
      std::printf("the program did not start\n");
      return 1;
    }
    sleepMs(1000);
    const Footprint atStart = footprintOf(program.process());
    if (wanted("keypass")) keyPassSection(program, recorder);
    if (wanted("timer")) timerSection(program, recorder);
    if (wanted("footprint")) footprintSection(program, recorder, atStart);
  }
  return 0;
}
