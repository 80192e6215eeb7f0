// A fake runtime for the handlers: units are plain fields, every call that
// leaves the program is recorded in order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/port.h"

namespace pelk::test {

struct PostedKey {
  WindowRef target;
  std::int32_t code;
  bool operator==(const PostedKey&) const = default;
};

class FakeRuntime : public RuntimePort {
 public:
  std::map<Role, Text> texts;
  std::map<Role, bool> disabled;
  std::map<Role, BorderStyle> borders;
  std::map<Role, std::int32_t> intervals;
  std::vector<PostedKey> posted;
  std::vector<std::string> log;  // every call, in order
  std::map<Role, int> reads;     // edit box reads per unit

  // The world outside the window.
  WindowRef windowAtPoint = 0;
  std::map<WindowRef, Text> titles;
  int x = 0, y = 0;
  Text directory = "C:\\Games\\Pelk";
  std::map<std::string, std::string> files;
  std::map<std::string, FileAttribute> attributes;
  std::map<int, std::string> skins;
  std::string kit = std::string("MZ kit library bytes");
  std::string trayTooltip;
  int trayInstalls = 0;
  struct AttachCall {
    const void* address;
    std::uint32_t length;
    std::string content;
    std::string options;
  };
  std::vector<AttachCall> attachCalls;
  std::string address;
  std::vector<Placement> placements;
  int exitCode = -1;
  int menus = 0;
  // Posts from this many on (counted over the whole run) fail with
  // `failWith`; the failed ones are not in `posted`.
  std::size_t failFrom = static_cast<std::size_t>(-1);
  PostOutcome failWith = PostOutcome::queueFull;
  std::size_t postAttempts = 0;
  struct Notice {
    std::string title, text;
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;  // every call: the runtime, not the caller, shows only the first

  Text editText(Role box) override {
    ++reads[box];
    log.push_back("read " + std::to_string(static_cast<int>(box)));
    return texts[box];
  }
  void setEditText(Role box, std::string_view text) override {
    texts[box] = std::string(text);
    log.push_back("text " + std::to_string(static_cast<int>(box)) + "=" + std::string(text));
  }
  void setDisabled(Role box, bool d) override {
    disabled[box] = d;
    log.push_back(d ? "disable" : "enable");
  }
  void setBorderStyle(Role box, BorderStyle style) override {
    borders[box] = style;
    log.push_back("border " + std::to_string(static_cast<int>(style)));
  }
  void setTimerInterval(Role timer, std::int32_t ms) override {
    intervals[timer] = ms;
    log.push_back("interval " + std::to_string(static_cast<int>(timer)) + "=" + std::to_string(ms));
  }
  void setPlacement(Placement p) override { placements.push_back(p); }
  void setBrowserAddress(std::string_view a) override {
    address = std::string(a);
    log.push_back("navigate");
  }
  PostOutcome postKeyDown(WindowRef target, std::int32_t code) override {
    log.push_back("post");
    if (postAttempts++ >= failFrom) return failWith;
    posted.push_back({target, code});
    return PostOutcome::posted;
  }
  WindowRef windowFromPoint(int px, int py) override {
    log.push_back("point " + std::to_string(px) + "," + std::to_string(py));
    return windowAtPoint;
  }
  Text windowTitle(WindowRef w) override { return titles[w]; }
  int mouseX() override { return x; }
  int mouseY() override { return y; }
  // Files are kept under their whole path, the program's folder joined with
  // the name, so tests see where a file would land.
  // `fileNames` keeps the names as they crossed the port.
  std::vector<std::string> fileNames;
  std::string pathOf(std::string_view name) const { return directory + "\\" + std::string(name); }
  bool programFileExists(std::string_view name) override {
    fileNames.emplace_back(name);
    return files.count(pathOf(name)) > 0;
  }
  void writeProgramFile(std::string_view name, std::string_view bytes) override {
    fileNames.emplace_back(name);
    files[pathOf(name)] = std::string(bytes);
    log.push_back("write " + pathOf(name));
  }
  void setProgramFileAttribute(std::string_view name, FileAttribute a) override {
    fileNames.emplace_back(name);
    attributes[pathOf(name)] = a;
    log.push_back(a == FileAttribute::hidden ? "hide" : "attribute");
  }
  void installTrayIcon(std::string_view tooltip) override {
    trayTooltip = std::string(tooltip);
    ++trayInstalls;
    log.push_back("tray");
  }
  void popUpMenu() override { ++menus; }
  void showNoticeOnce(std::string_view title, std::string_view text) override {
    notices.push_back({std::string(title), std::string(text)});
    log.push_back("notice");
  }
  void endProgram(int code) override { exitCode = code; }
  std::int32_t attachSkin(const void* skin, std::uint32_t length, char* options) override {
    attachCalls.push_back({skin, length, skin ? std::string(static_cast<const char*>(skin), length) : std::string(),
                           options ? std::string(options) : std::string("<null>")});
    log.push_back("attach");
    return 0;
  }
  std::string_view skinEntry(int n) override {
    auto it = skins.find(n);
    return it == skins.end() ? std::string_view() : std::string_view(it->second);
  }
  std::string kitLibrary() override { return kit; }
};

}  // namespace pelk::test
