// The runtime port: the one interface between the platform-free handlers and
// whatever runtime hosts them (the Win32 runtime in the program, a fake in the
// unit tests). Texts cross it as byte strings in code page 936.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk {

// Code page 936 bytes. std::string is used as a byte container throughout.
using Text = std::string;

// A window handle as the 32 bits Windows gives a 32-bit process.
using WindowRef = std::uint32_t;

// The functional units, known by role; the layout table joins each role with
// its stored name, kind and place.
enum class Role : int {
  mainWindow,
  keyBox,
  targetBox,
  speedBox,
  keyTimer,
  captureTimer,
  startButton,
  stopButton,
  confirmTimeButton,
  modifyTimeButton,
  recommendedTimeButton,
  perfectTimeButton,
  crosshairButton,
  refreshGameButton,
  browserPane,
  showMainWindowItem,
  exitProgramItem,
  count,
};

// An edit box's border, as the layout stores it.
enum class BorderStyle : int { none = 0, sunken = 1, raised = 2, shallowSunken = 3 };

// How the main window is asked to stand.
enum class Placement : int { normal };

// What became of one posted key-down. The system keeps at most 10,000
// posted messages per queue, and refuses posts to a process that runs at a
// higher integrity level; a window that is gone refuses them too.
enum class PostOutcome : int { posted, queueFull, refused, failed };

// The file attributes the program sets.
enum class FileAttribute : int { hidden };

class RuntimePort {
 public:
  virtual ~RuntimePort() = default;

  // Units.
  virtual Text editText(Role box) = 0;
  virtual void setEditText(Role box, std::string_view text) = 0;
  virtual void setDisabled(Role box, bool disabled) = 0;
  virtual void setBorderStyle(Role box, BorderStyle style) = 0;
  virtual void setTimerInterval(Role timer, std::int32_t milliseconds) = 0;
  virtual void setPlacement(Placement placement) = 0;
  virtual void setBrowserAddress(std::string_view address) = 0;

  // Other windows.
  virtual PostOutcome postKeyDown(WindowRef target, std::int32_t keyCode) = 0;
  virtual WindowRef windowFromPoint(int x, int y) = 0;
  // The window's whole title, empty when it has none. The caller decides how
  // much of it to keep.
  virtual Text windowTitle(WindowRef window) = 0;
  virtual int mouseX() = 0;
  virtual int mouseY() = 0;

  // Files in the program's own folder, named relative to it. The runtime
  // joins the folder and the name in its own wide form: the folder's name may
  // hold characters that code page 936 cannot carry.
  virtual bool programFileExists(std::string_view name) = 0;
  // Creates or replaces the file with exactly these bytes; a reader never
  // sees a partial file under the name.
  virtual void writeProgramFile(std::string_view name, std::string_view bytes) = 0;
  virtual void setProgramFileAttribute(std::string_view name, FileAttribute attribute) = 0;

  // Shell and process.
  // Shows the program's own icon in the notification area with this tooltip,
  // and keeps it there (also across a restart of the shell).
  virtual void installTrayIcon(std::string_view tooltip) = 0;
  virtual void popUpMenu() = 0;
  // A short notice at the notification-area icon: no box to close, nothing
  // in the window moves. Only the first of a run is shown; later ones are
  // dropped, so the user is told once.
  virtual void showNoticeOnce(std::string_view title, std::string_view text) = 0;
  virtual void endProgram(int exitCode) = 0;

  // The skin kit. `skin` may be null; `options` is a writable NUL-terminated
  // text that the kit may overwrite.
  virtual std::int32_t attachSkin(const void* skin, std::uint32_t length, char* options) = 0;
  // The carried skin files (1 to kSkinCount, core/carried.h); empty when the
  // build carries none.
  virtual std::string_view skinEntry(int number) = 0;
  // The kit library's bytes, exactly as built; empty when the build carries
  // none or its copy cannot be read. A buffer of the caller's own: the
  // program carries the library packed and expands it for this call.
  virtual std::string kitLibrary() = 0;
};

}  // namespace pelk
