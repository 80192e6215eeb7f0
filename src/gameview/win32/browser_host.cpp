// The web browser control in the browser pane: CLSID_WebBrowser put into
// its site (browser_site.h), the loads the pane is asked for, and the
// messages for the page offered to it first.
#include "gameview/win32/browser_host.h"

#include <exdisp.h>
#include <ole2.h>
#include <oleauto.h>
#include <wrl/client.h>

#include "core/keystroke.h"
#include "gameview/win32/browser_site.h"
#include "core/win32/late_libraries.h"
#include "gameview/win32/page_focus.h"

namespace pelk {

struct BrowserHost::Parts {
  HWND pane = nullptr;  // borrowed
  std::shared_ptr<DocumentFocus> focus = std::make_shared<DocumentFocus>();
  Microsoft::WRL::ComPtr<IOleClientSite> site;
  Microsoft::WRL::ComPtr<IOleObject> object;
  Microsoft::WRL::ComPtr<IOleInPlaceObject> inPlace;
  Microsoft::WRL::ComPtr<IWebBrowser2> browser;
  Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> active;

  ~Parts() {
    // Taken down in the order it was put up: the control leaves its window
    // and lets go of our site before the last references go. The site may
    // outlive this (the control holds it): it asks about no page from now.
    focus->watch(nullptr);
    if (inPlace) inPlace->InPlaceDeactivate();
    if (object) {
      object->Close(OLECLOSE_NOSAVE);
      object->SetClientSite(nullptr);
    }
    active.Reset();
    browser.Reset();
    inPlace.Reset();
    object.Reset();
    site.Reset();
  }
};

std::unique_ptr<BrowserHost> BrowserHost::create(HWND pane) {
  auto parts = std::make_unique<Parts>();
  parts->pane = pane;
  if (FAILED(win::late::coCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(parts->object.ReleaseAndGetAddressOf()))) ||
      !parts->object)
    return nullptr;
  parts->site = makeBrowserSite(pane, parts->focus);
  if (FAILED(parts->object->SetClientSite(parts->site.Get()))) return nullptr;
  RECT client{};
  GetClientRect(pane, &client);
  if (FAILED(parts->object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, parts->site.Get(), 0, pane, &client)))
    return nullptr;
  // Each stays empty when the control lacks that interface.
  parts->object.As(&parts->inPlace);
  parts->object.As(&parts->browser);
  parts->object.As(&parts->active);
  if (!parts->browser) return nullptr;
  parts->focus->watch(parts->browser.Get());
  // Script errors and the like must not raise dialogs over the program: a
  // page that fails is shown as failed, nothing more.
  parts->browser->put_Silent(VARIANT_TRUE);
  auto host = std::unique_ptr<BrowserHost>(new BrowserHost(std::move(parts)));
  host->fit();
  return host;
}

BrowserHost::BrowserHost(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

BrowserHost::~BrowserHost() = default;

void BrowserHost::navigate(const std::wstring& address) {
  if (!parts_->browser) return;
  // Value-initialised, a VARIANT is VT_EMPTY (what VariantInit makes it).
  VARIANT url{}, flags{}, empty{};
  url.vt = VT_BSTR;
  url.bstrVal = win::late::sysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
  if (!url.bstrVal) return;
  // Every load goes to the server: a refresh of the page shown, or of one
  // still in the cache, must not be answered from the cache.
  flags.vt = VT_I4;
  flags.lVal = navNoReadFromCache;
  parts_->browser->Navigate2(&url, &flags, &empty, &empty, &empty);
  win::late::variantClear(&url);
}

bool BrowserHost::preTranslate(MSG& msg) {
  switch (msg.message) {
    // The mouse's Back and Forward buttons: the system would turn their
    // release into WM_APPCOMMAND, which the browser follows.
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_NCXBUTTONDOWN:
    case WM_NCXBUTTONUP:
    case WM_NCXBUTTONDBLCLK: return true;
    default: break;
  }
  // Only typed keys: a pass's posted keys go to the page as they are, and
  // cannot fire the browser's shortcuts.
  return isTypedKeystroke(msg.message, msg.lParam) && parts_->active &&
         parts_->active->TranslateAccelerator(&msg) == S_OK;
}

void BrowserHost::fit() {
  if (!parts_->inPlace) return;
  RECT client{};
  GetClientRect(parts_->pane, &client);
  parts_->inPlace->SetObjectRects(&client, &client);
}

}  // namespace pelk
