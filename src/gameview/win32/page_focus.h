// The page's answers for the browser pane's site, read from the web browser
// control's document: what has the keyboard focus, and what an element is.
#pragma once

#include <exdisp.h>

#include "gameview/win32/browser_site.h"

namespace pelk {

class DocumentFocus final : public PageFocus {
 public:
  // The control whose document is asked (borrowed); null while there is
  // none, and before the control goes.
  void watch(IWebBrowser2* browser) { browser_ = browser; }

  bool focusTakesTyping() override;
  bool isTextField(IDispatch* element) override;

 private:
  IWebBrowser2* browser_ = nullptr;
};

}  // namespace pelk
