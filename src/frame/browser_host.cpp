// The web browser control in the browser pane: a minimal in-place OLE
// container (client site, in-place site and frame in one object) around
// CLSID_WebBrowser, and the loads the pane is asked for.
#include "frame/browser_host.h"

#include <exdisp.h>
#include <ole2.h>
#include <oleauto.h>
#include <wrl/client.h>

#include "frame/late_libraries.h"

namespace pelk {

namespace {

// The container side the control talks to. The pane has no tool space, menu
// or status line to share, so those requests are politely declined; what the
// control needs is the window to live in and the rectangle to fill.
class Site final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  explicit Site(HWND pane) : pane_(pane) {}
  Site(const Site&) = delete;
  Site& operator=(const Site&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
      *out = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame))
      *out = static_cast<IOleInPlaceFrame*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = pane_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                             RECT* clip, OLEINPLACEFRAMEINFO* info) override {
    if (frame) {
      *frame = this;
      AddRef();
    }
    if (document) *document = nullptr;  // no document window apart from the frame
    RECT client{};
    GetClientRect(pane_, &client);
    if (position) *position = client;
    if (clip) *clip = client;
    if (info) {
      info->cb = sizeof(OLEINPLACEFRAMEINFO);
      info->fMDIApp = FALSE;
      info->hwndFrame = GetAncestor(pane_, GA_ROOT);
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  ~Site() = default;  // only Release ends it

  LONG refs_ = 1;
  HWND pane_;  // borrowed: the pane owns the host, not the other way round
};

}  // namespace

struct BrowserHost::Parts {
  HWND pane = nullptr;  // borrowed
  Microsoft::WRL::ComPtr<IOleClientSite> site;
  Microsoft::WRL::ComPtr<IOleObject> object;
  Microsoft::WRL::ComPtr<IOleInPlaceObject> inPlace;
  Microsoft::WRL::ComPtr<IWebBrowser2> browser;
  Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> active;

  ~Parts() {
    // Taken down in the order it was put up: the control leaves its window
    // and lets go of our site before the last references go.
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
  parts->site.Attach(new Site(pane));  // takes over the new object's first reference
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

bool BrowserHost::translateAccelerator(MSG& msg) {
  return parts_->active && parts_->active->TranslateAccelerator(&msg) == S_OK;
}

void BrowserHost::fit() {
  if (!parts_->inPlace) return;
  RECT client{};
  GetClientRect(parts_->pane, &client);
  parts_->inPlace->SetObjectRects(&client, &client);
}

}  // namespace pelk
