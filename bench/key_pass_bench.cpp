// The key pass on the host, against a port that only counts the keys: what
// the pass itself costs per key, next to a bare loop of the same post calls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/port.h"
#include "keys/key_dispatch.h"

namespace {

using namespace pelk;

// Only the two boxes and the post are real; a pass touches nothing else.
class CountingPort final : public RuntimePort {
 public:
  Text keys, target = "918|Recorder";
  std::uint64_t posted = 0, sum = 0;

  Text editText(Role box) override { return box == Role::keyBox ? keys : target; }
  PostOutcome postKeyDown(WindowRef window, std::int32_t keyCode) override {
    ++posted;
    sum += window + static_cast<std::uint32_t>(keyCode);
    return PostOutcome::posted;
  }

  void setEditText(Role, std::string_view) override {}
  void setDisabled(Role, bool) override {}
  void setBorderStyle(Role, BorderStyle) override {}
  void setTimerInterval(Role, std::int32_t) override {}
  void setPlacement(Placement) override {}
  void setBrowserAddress(std::string_view) override {}
  WindowRef windowFromPoint(int, int) override { return 0; }
  Text windowTitle(WindowRef) override { return {}; }
  int mouseX() override { return 0; }
  int mouseY() override { return 0; }
  bool programFileExists(std::string_view) override { return false; }
  void writeProgramFile(std::string_view, std::string_view) override {}
  void setProgramFileAttribute(std::string_view, FileAttribute) override {}
  void installTrayIcon(std::string_view) override {}
  void popUpMenu() override {}
  void showNoticeOnce(std::string_view, std::string_view) override {}
  void endProgram(int) override {}
  std::int32_t attachSkin(const void*, std::uint32_t, char*) override { return 0; }
  std::string_view skinEntry(int) override { return {}; }
  std::string kitLibrary() override { return {}; }
};

void BM_KeyPass(benchmark::State& state) {
  CountingPort port;
  port.keys.assign(static_cast<std::size_t>(state.range(0)), 'A');
  for (auto _ : state) runKeyPass(port);
  benchmark::DoNotOptimize(port.sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(port.posted));
}

// The baseline: the same number of post calls through the same port, with
// the handle and the codes already known.
void BM_BarePostLoop(benchmark::State& state) {
  CountingPort port;
  const auto n = static_cast<std::size_t>(state.range(0));
  // Through the interface, as the pass calls it: no devirtualised shortcut.
  RuntimePort* rt = &port;
  benchmark::DoNotOptimize(rt);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) rt->postKeyDown(918, 'A');
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(port.sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(port.posted));
}

BENCHMARK(BM_KeyPass)->Arg(1)->Arg(100)->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BM_BarePostLoop)->Arg(1)->Arg(100)->Arg(10'000)->Arg(1'000'000);

}  // namespace

BENCHMARK_MAIN();
