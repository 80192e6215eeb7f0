// The container side of the browser pane's web browser control: the site
// the control lives in, and how the page is allowed to behave in it (frame,
// context menu, and the keys that would take the pane off the game).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <wrl/client.h>

#include <memory>

namespace pelk {

// What the site needs to know of the page to judge a key or a right click;
// the control's document answers in the program, a test's table in tests.
class PageFocus {
 public:
  virtual ~PageFocus() = default;
  // Whether the element with the keyboard focus takes typed keys itself: a
  // text field, editable content, or an embedded object (the game), whose
  // keys are its own. False when the page cannot tell.
  virtual bool focusTakesTyping() = 0;
  // Whether `element` (the one under a right click; may be null) is a
  // field that takes typed text.
  virtual bool isTextField(IDispatch* element) = 0;
};

// A new site for a control in `pane` (borrowed: it must outlive the site),
// asking `focus` about the page. The caller holds its one reference.
Microsoft::WRL::ComPtr<IOleClientSite> makeBrowserSite(HWND pane, std::shared_ptr<PageFocus> focus);

}  // namespace pelk
