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
  std::map<Role, int> borders;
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
  std::map<std::string, std::uint32_t> attributes;
  std::string icon;
  std::map<int, std::string> skins;
  std::string kit = std::string("MZ kit library bytes");
  std::string trayIconBytes, trayTooltip;
  int trayInstalls = 0;
  struct AttachCall {
    const void* address;
    std::uint32_t length;
    std::string content;
    std::string options;
  };
  std::vector<AttachCall> attachCalls;
  std::string address;
  int placement = 0;
  int exitCode = -1;
  int menus = 0;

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
  void setBorderStyle(Role box, int style) override {
    borders[box] = style;
    log.push_back("border " + std::to_string(style));
  }
  void setTimerInterval(Role timer, std::int32_t ms) override {
    intervals[timer] = ms;
    log.push_back("interval " + std::to_string(static_cast<int>(timer)) + "=" + std::to_string(ms));
  }
  std::string windowIcon() override { return icon; }
  void setPlacementState(int state) override { placement = state; }
  void setBrowserAddress(std::string_view a) override {
    address = std::string(a);
    log.push_back("navigate");
  }
  void postKeyDown(WindowRef target, std::int32_t code) override {
    posted.push_back({target, code});
    log.push_back("post");
  }
  WindowRef windowFromPoint(int px, int py) override {
    log.push_back("point " + std::to_string(px) + "," + std::to_string(py));
    return windowAtPoint;
  }
  Text windowTitle(WindowRef w) override { return titles[w]; }
  int mouseX() override { return x; }
  int mouseY() override { return y; }
  Text runDirectory() override { return directory; }
  bool fileExists(std::string_view path) override { return files.count(std::string(path)) > 0; }
  void writeFile(std::string_view path, std::string_view bytes) override {
    files[std::string(path)] = std::string(bytes);
    log.push_back("write " + std::string(path));
  }
  void setFileAttributes(std::string_view path, std::uint32_t a) override {
    attributes[std::string(path)] = a;
    log.push_back("attributes " + std::to_string(a));
  }
  void setTrayIcon(std::string_view iconBytes, std::string_view tooltip) override {
    trayIconBytes = std::string(iconBytes);
    trayTooltip = std::string(tooltip);
    ++trayInstalls;
    log.push_back("tray");
  }
  void popUpMenu() override { ++menus; }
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
