// Resource IDs shared by the resource script and the runtime.
#pragma once

namespace pelk::res {

inline constexpr int kAppIcon = 1;           // ICON: the program file's and the window's icon
inline constexpr int kAppIconFile = 200;     // RCDATA: the same icon as ICO file bytes
inline constexpr int kKitLibrary = 201;      // RCDATA: the skin kit library, LZMA-packed
inline constexpr int kFirstSkin = 1;         // RCDATA 1..33: the carried skin files

}  // namespace pelk::res
