// Resource IDs shared by the resource scripts and the runtime: the macros are
// what the resource compiler reads, the constants what the code uses.
#pragma once

#define PELK_RES_APP_ICON 1      // ICON: the program file's, the window's and the tray's icon
#define PELK_RES_KIT_LIBRARY 201 // RCDATA: the skin kit library, LZMA-packed
#define PELK_RES_FIRST_SKIN 1    // RCDATA 1..kSkinCount: the carried skin files

#ifndef RC_INVOKED
namespace pelk::res {

inline constexpr int kAppIcon = PELK_RES_APP_ICON;
inline constexpr int kKitLibrary = PELK_RES_KIT_LIBRARY;
inline constexpr int kFirstSkin = PELK_RES_FIRST_SKIN;

}  // namespace pelk::res
#endif
