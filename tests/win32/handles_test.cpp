// The runtime's handle owners on a real system: both of a kernel handle's
// "no handle" values count as empty, and a live handle is closed once.
#include <gtest/gtest.h>

#include "core/win32/win32_handles.h"

namespace {

using pelk::win::UniqueFile;
using pelk::win::UniqueHandle;

bool isOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

TEST(Handles, AFailedCreateFileIsAnEmptyOwner) {
  // CreateFile fails with INVALID_HANDLE_VALUE, not null.
  UniqueFile missing(CreateFileW(L"Z:\\no\\such\\folder\\file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing) << "INVALID_HANDLE_VALUE taken for a live handle";
  EXPECT_EQ(missing.get(), nullptr);
  UniqueHandle none;
  EXPECT_FALSE(none);
  none.reset(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(none);
}

TEST(Handles, ALiveHandleIsOwnedAndClosedOnReset) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  UniqueHandle owner(event);
  EXPECT_TRUE(owner);
  EXPECT_TRUE(isOpen(event));
  owner.reset();
  EXPECT_FALSE(owner);
  EXPECT_FALSE(isOpen(event)) << "closed by its owner";
}

}  // namespace
