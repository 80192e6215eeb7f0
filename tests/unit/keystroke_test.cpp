// Typed keystrokes against the key messages a key pass posts.
#include <gtest/gtest.h>

#include "core/keystroke.h"

namespace pelk {
namespace {

struct Case {
  const char* name;
  unsigned message;
  std::intptr_t lParam;
  bool typed;
};

TEST(Keystroke, OnlyKeyMessagesFromRealInputAreTyped) {
  const Case cases[] = {
      {"typed A down: repeat 1, scan code 0x1E", 0x0100, 0x001E0001, true},
      {"typed A up: previous state and transition bits", 0x0101, static_cast<std::intptr_t>(0xC01E0001u), true},
      {"character from a typed key", 0x0102, 0x001E0001, true},
      {"Alt+F4 down", 0x0104, 0x203E0001, true},
      {"WM_UNICHAR from input", 0x0109, 1, true},
      {"key-down posted by a pass", 0x0100, 0, false},
      {"character made from a posted key-down", 0x0102, 0, false},
      {"mouse move with a position", 0x0200, 0x00100010, false},
      {"WM_NULL", 0x0000, 5, false},
      {"just past the keyboard messages", 0x010A, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isTypedKeystroke(c.message, c.lParam), c.typed) << c.name;
}

}  // namespace
}  // namespace pelk
