// The kit DLL's one entry point, as a program sees it. Plain constants only,
// so the program (and its tests) can share them without <windows.h>.
//
//   int __stdcall SkinH_AttachRes(const unsigned char* data, int length,
//                                 const char* options, int, int, int);
//
// `data`/`length` hold a whole skin file. `options` and the three integers
// are accepted for call compatibility and ignored. On success the calling
// thread's windows, present and future, are drawn with the skin.
#pragma once

namespace pelk::kit {

enum AttachResult : int {
  attachOk = 0,
  attachNullData = 1,      // data is a null pointer
  attachBadLength = 2,     // length is zero or negative
  attachBadHeader = 3,     // not a skin file, or one we do not support
  attachBadStream = 4,     // the compressed data is damaged
  attachBadTheme = 5,      // the skin's theme text is invalid
  attachUnreadable = 6,    // data..data+length is not readable memory
  attachSystemFailure = 7, // out of memory, or Windows refused a hook or GDI object
};

}  // namespace pelk::kit
