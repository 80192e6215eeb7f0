// Questions about the page, answered from the control's HTML document.
#include "gameview/win32/page_focus.h"

#include <mshtml.h>
#include <wrl/client.h>

#include <cwchar>
#include <string>

#include "core/win32/late_libraries.h"

namespace pelk {

namespace {

using Microsoft::WRL::ComPtr;

// A text the document hands over (a BSTR), copied and released.
std::wstring take(BSTR text) {
  if (!text) return {};
  std::wstring copy(text);
  win::late::sysFreeString(text);
  return copy;
}

bool named(const std::wstring& text, const wchar_t* name) {
  return CompareStringOrdinal(text.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL;
}

// Fields that take typed text: a text area, an input of any kind but the
// few that are clicked rather than typed into, and editable content.
bool takesText(IHTMLElement* element) {
  BSTR tagText = nullptr;
  const std::wstring tag = SUCCEEDED(element->get_tagName(&tagText)) ? take(tagText) : std::wstring();
  if (named(tag, L"TEXTAREA")) return true;
  if (named(tag, L"INPUT")) {
    ComPtr<IHTMLInputElement> input;
    BSTR typeText = nullptr;
    if (FAILED(element->QueryInterface(IID_PPV_ARGS(&input))) || FAILED(input->get_type(&typeText))) return true;
    const std::wstring type = take(typeText);
    for (const wchar_t* clicked : {L"button", L"submit", L"reset", L"checkbox", L"radio", L"image", L"file",
                                   L"hidden", L"color", L"range"})
      if (named(type, clicked)) return false;
    return true;
  }
  ComPtr<IHTMLElement3> element3;
  VARIANT_BOOL editable = VARIANT_FALSE;
  return SUCCEEDED(element->QueryInterface(IID_PPV_ARGS(&element3))) &&
         SUCCEEDED(element3->get_isContentEditable(&editable)) && editable == VARIANT_TRUE;
}

// Elements that hold a page or a program of their own (a frame, the game's
// embedded player): the keys typed there are theirs to judge.
bool holdsItsOwn(IHTMLElement* element) {
  BSTR tagText = nullptr;
  const std::wstring tag = SUCCEEDED(element->get_tagName(&tagText)) ? take(tagText) : std::wstring();
  for (const wchar_t* own : {L"OBJECT", L"EMBED", L"APPLET", L"IFRAME", L"FRAME"})
    if (named(tag, own)) return true;
  return false;
}

}  // namespace

bool DocumentFocus::focusTakesTyping() {
  if (!browser_) return false;
  ComPtr<IDispatch> document;
  ComPtr<IHTMLDocument2> html;
  ComPtr<IHTMLElement> active;
  if (FAILED(browser_->get_Document(&document)) || !document || FAILED(document.As(&html)) ||
      FAILED(html->get_activeElement(&active)) || !active)
    return false;
  return takesText(active.Get()) || holdsItsOwn(active.Get());
}

bool DocumentFocus::isTextField(IDispatch* element) {
  ComPtr<IHTMLElement> html;
  return element && SUCCEEDED(element->QueryInterface(IID_PPV_ARGS(&html))) && takesText(html.Get());
}

}  // namespace pelk
