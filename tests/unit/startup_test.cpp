// Start-up order, the wiring table, the skin loader, the tray and the game view.
#include <gtest/gtest.h>

#include <set>

#include "core/carried.h"
#include "frame/wiring.h"
#include "fake_runtime.h"
#include "gameview/game_view.h"
#include "skin/skin_loader.h"
#include "tray/tray.h"

namespace pelk {
namespace {

using test::FakeRuntime;

const std::string kKitPath = std::string("C:\\Games\\Pelk\\") + kKitFileName;

TEST(Startup, SkinThenStoppedKeyTimerThenTrayIcon) {
  FakeRuntime rt;
  rt.skins[11] = ".SHE skin eleven";
  findHandler(Role::mainWindow, Event::creationFinished)(rt);
  const std::vector<std::string> expected{
      "write " + kKitPath, "hide", "attach",
      "interval " + std::to_string(static_cast<int>(Role::keyTimer)) + "=0", "tray"};
  EXPECT_EQ(rt.log, expected);
  EXPECT_EQ(rt.trayInstalls, 1);
}

TEST(Startup, AFailedSkinStillLeavesTimerAndTray) {
  // A missing skin entry and no kit bytes: the later steps run all the same.
  FakeRuntime rt;
  rt.kit.clear();
  findHandler(Role::mainWindow, Event::creationFinished)(rt);
  EXPECT_EQ(rt.intervals[Role::keyTimer], 0);
  EXPECT_EQ(rt.trayInstalls, 1);
  EXPECT_TRUE(rt.files.empty()) << "no empty kit file is written";
}

TEST(Wiring, EveryBindingIsUniqueAndAnUnboundEventFindsNoHandler) {
  // The runtime runs the first handler it finds: a second binding of the same
  // event would never run, and an event no one bound must come back empty.
  std::set<std::pair<Role, Event>> seen;
  for (const Binding& b : wiringTable()) {
    EXPECT_NE(b.handler, nullptr);
    EXPECT_TRUE(seen.insert({b.role, b.event}).second) << "duplicate binding";
  }
  EXPECT_EQ(findHandler(Role::crosshairButton, Event::clicked), nullptr);
  EXPECT_EQ(findHandler(Role::keyBox, Event::clicked), nullptr);
  EXPECT_EQ(findHandler(Role::stopButton, Event::leftButtonPressed), nullptr);
}

TEST(SkinLoader, WritesTheCarriedKitHiddenWhenMissing) {
  FakeRuntime rt;
  ensureSkinKit(rt);
  EXPECT_EQ(rt.files[kKitPath], rt.kit);
  EXPECT_EQ(rt.attributes[kKitPath], FileAttribute::hidden);
}

TEST(SkinLoader, NamesTheKitByItsFileNameSoTheFolderNeverCrossesTheCodePage) {
  // The program's folder may hold characters code page 936 has no bytes for;
  // only the runtime, which keeps it wide, may join it with the name.
  for (bool present : {false, true}) {
    FakeRuntime rt;
    if (present) rt.files[kKitPath] = "kit";
    ensureSkinKit(rt);
    ASSERT_FALSE(rt.fileNames.empty());
    for (const std::string& name : rt.fileNames) EXPECT_EQ(name, kKitFileName) << "present=" << present;
  }
}

TEST(SkinLoader, LeavesAnExistingFileExactlyAsFound) {
  for (const std::string& existing : {std::string(), std::string("foreign")}) {
    FakeRuntime rt;
    rt.files[kKitPath] = existing;
    ensureSkinKit(rt);
    EXPECT_EQ(rt.files[kKitPath], existing);
    EXPECT_TRUE(rt.attributes.empty());
  }
}

TEST(SkinLoader, PassesAPrivateCopyOfTheChosenEntry) {
  FakeRuntime rt;
  rt.skins[11] = std::string(".SHE\0\x03", 6) + std::string(30732, 'k');
  applySkin(rt, 11);
  ASSERT_EQ(rt.attachCalls.size(), 1u);
  const auto& call = rt.attachCalls[0];
  EXPECT_EQ(call.length, 30738u);
  EXPECT_EQ(call.content, rt.skins[11]);
  EXPECT_NE(call.address, static_cast<const void*>(rt.skins[11].data())) << "the kit gets a copy";
  EXPECT_EQ(call.options, "");
}

TEST(SkinLoader, NumbersOutsideTheCatalogueGiveNullAndZero) {
  for (int n : {0, kSkinCount + 1, -1}) {
    FakeRuntime rt;
    for (int i = 1; i <= kSkinCount; ++i) rt.skins[i] = "skin";
    applySkin(rt, n);
    ASSERT_EQ(rt.attachCalls.size(), 1u) << n;
    EXPECT_EQ(rt.attachCalls[0].address, nullptr) << n;
    EXPECT_EQ(rt.attachCalls[0].length, 0u) << n;
    EXPECT_EQ(rt.files.count(kKitPath), 1u) << "the kit is ensured first";
  }
}

TEST(Tray, InstallsTheIconOnceWithTheFixedTooltip) {
  FakeRuntime rt;
  installTrayIcon(rt);
  EXPECT_EQ(rt.trayInstalls, 1);
  EXPECT_EQ(rt.trayTooltip, "Pelk\xB8\xA8\xD6\xFA\xBA\xF3\xCC\xA8 1.2");
  EXPECT_EQ(rt.trayTooltip.size(), 16u);
}

TEST(Tray, MenuEntriesRestoreTheWindowOrEndTheProgram) {
  FakeRuntime rt;
  findHandler(Role::mainWindow, Event::trayIcon)(rt);
  EXPECT_EQ(rt.menus, 1);
  findHandler(Role::showMainWindowItem, Event::selected)(rt);
  EXPECT_EQ(rt.placements, std::vector<Placement>{Placement::normal});
  findHandler(Role::exitProgramItem, Event::selected)(rt);
  EXPECT_EQ(rt.exitCode, 0);
}

TEST(GameView, RefreshLoadsTheGameAddressAndTouchesNothingElse) {
  FakeRuntime rt;
  findHandler(Role::refreshGameButton, Event::clicked)(rt);
  findHandler(Role::refreshGameButton, Event::clicked)(rt);
  EXPECT_EQ(rt.address, kGameAddress);
  EXPECT_EQ(rt.log, (std::vector<std::string>{"navigate", "navigate"}));
  const std::string address = kGameAddress;
  EXPECT_EQ(address.rfind("http://", 0), 0u);
  EXPECT_EQ(address.substr(address.size() - 7), "/flash/");
}

TEST(GameView, TheGameAddressIsPlainHttpOnAHostWithThePathFlashAndNothingElse) {
  const std::string address = kGameAddress;
  ASSERT_EQ(address.rfind("http://", 0), 0u) << address;
  const std::string rest = address.substr(7);
  const std::size_t slash = rest.find('/');
  ASSERT_NE(slash, std::string::npos) << address;
  const std::string host = rest.substr(0, slash), path = rest.substr(slash);
  EXPECT_EQ(path, "/flash/") << "nothing before or after the path";
  EXPECT_FALSE(host.empty());
  // A bare host name: no user, port, or characters outside a DNS name.
  EXPECT_EQ(host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"), std::string::npos) << host;
  EXPECT_NE(host.find('.'), std::string::npos) << host;
  EXPECT_NE(host.front(), '.');
  EXPECT_NE(host.back(), '.');
}

}  // namespace
}  // namespace pelk
