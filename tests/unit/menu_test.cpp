// The menu shared by the menu bar and the tray icon.
#include <gtest/gtest.h>

#include <string>

#include "frame/menu.h"

namespace pelk {
namespace {

TEST(Menu, ShowWindowSeparatorExitInThisOrder) {
  EXPECT_EQ(std::wstring(layout::kMenuCaption), L"菜单");
  ASSERT_EQ(layout::kMenuEntries.size(), 3u);
  EXPECT_EQ(std::wstring(layout::kMenuEntries[0].caption), L"显示主窗口");
  EXPECT_EQ(layout::kMenuEntries[1].caption, nullptr);
  EXPECT_EQ(std::wstring(layout::kMenuEntries[2].caption), L"退出程序");
  // No shortcut keys: no '&' mnemonic and no tab-separated accelerator text.
  for (const auto& entry : layout::kMenuEntries) {
    if (!entry.caption) continue;
    EXPECT_EQ(std::wstring(entry.caption).find_first_of(L"&\t"), std::wstring::npos);
  }
  EXPECT_NE(layout::kMenuEntries[0].id, layout::kMenuEntries[2].id);
}

}  // namespace
}  // namespace pelk
