// Skin loader handlers.
#include "skin/skin_loader.h"

#include <string>

namespace pelk {

void ensureSkinKit(RuntimePort& rt) {
  // The kit lives beside the program; the runtime resolves the name there.
  // A file already there is the user's: left exactly as found, whatever it is.
  if (rt.programFileExists(kKitFileName)) return;
  const std::string library = rt.kitLibrary();
  if (library.empty()) return;  // a build that carries no kit writes no empty file
  rt.writeProgramFile(kKitFileName, library);
  rt.setProgramFileAttribute(kKitFileName, FileAttribute::hidden);
}

void applySkin(RuntimePort& rt, int skinNumber) {
  ensureSkinKit(rt);
  // The kit gets a private copy, valid only during the call.
  std::string copy;
  if (skinNumber >= 1 && skinNumber <= kSkinCount) copy = std::string(rt.skinEntry(skinNumber));
  char options[1] = {'\0'};  // the empty text, as a writable address
  rt.attachSkin(copy.empty() ? nullptr : copy.data(), static_cast<std::uint32_t>(copy.size()), options);
}

}  // namespace pelk
