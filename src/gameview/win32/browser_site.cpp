// The browser pane's site: an in-place OLE container (client site, in-place
// site and frame in one object) that is also the document's UI host.
#include "gameview/win32/browser_site.h"

#include <mshtmhst.h>

#include <utility>

namespace pelk {

namespace {

// The container side the control talks to. The pane has no tool space, menu
// or status line to share, so those requests are politely declined; what the
// control needs is the window to live in and the rectangle to fill. As the
// document's UI host it keeps the page inside the pane and on the game.
class Site final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDocHostUIHandler {
 public:
  Site(HWND pane, std::shared_ptr<PageFocus> focus) : pane_(pane), focus_(std::move(focus)) {}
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
    else if (IsEqualIID(iid, __uuidof(IDocHostUIHandler)))
      *out = static_cast<IDocHostUIHandler*>(this);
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
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }  // also the document's
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
    if (!info) return E_POINTER;
    // The pane is edge to edge in the window: no sunken 3-D border round the
    // page. Controls in the page look like the system's, and the page is
    // drawn at the window's DPI rather than at 96 and stretched.
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_DPI_AWARE;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    info->pchHostCss = nullptr;
    info->pchHostNS = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT*, IUnknown*, IDispatch* element) override {
    // The browser's page menu offers Back, View source, Encoding, Print...:
    // none belongs over the game. A text field keeps its own menu (undo,
    // cut, copy, paste, select all). S_OK: the host has dealt with it.
    if (id == CONTEXT_MENU_CONTROL && focus_ && focus_->isTextField(element)) return S_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg, const GUID*, DWORD) override {
    if (!msg) return S_FALSE;
    return leavesTheGame(*msg) ? S_OK : S_FALSE;  // S_OK: taken, and so done nothing
  }
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override {
    return S_OK;  // no menus or toolbars of the browser's are shown
  }
  HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
    if (key) *key = nullptr;
    return E_NOTIMPL;  // the browser's own settings
  }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override {
    if (out) *out = nullptr;
    return S_FALSE;  // the page's window.external offers nothing
  }
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }

 private:
  ~Site() = default;  // only Release ends it

  // Whether a keystroke offered to the page would take the pane off the
  // game: back or forward, a new window, the open, print or address boxes,
  // full screen. Such a key is taken here and does nothing. F5 still
  // reloads: the page is the game's own.
  bool leavesTheGame(const MSG& msg) const {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
        msg.message != WM_SYSKEYUP)
      return false;
    const auto key = static_cast<UINT>(msg.wParam);
    // The keyboard's Back and Forward keys: taken before the system turns
    // them into WM_APPCOMMAND, which the browser would follow.
    if (key == VK_BROWSER_BACK || key == VK_BROWSER_FORWARD) return true;
    if (key == VK_F11) return true;  // full screen
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // With Alt held the system makes the system-key forms and says so in
    // the context bit; Ctrl+Alt (AltGr) makes plain ones.
    const bool alt = (msg.lParam & (LPARAM{1} << 29)) != 0 || GetKeyState(VK_MENU) < 0;
    const bool extended = (msg.lParam & (LPARAM{1} << 24)) != 0;
    if (ctrl && !alt && (key == 'N' || key == 'O' || key == 'P' || key == 'L')) return true;
    // Typed keys in a text field edit it: Backspace deletes there, and an
    // Alt+number-pad code (the pad's 4 and 6 are Left and Right without Num
    // Lock) types a character.
    const bool typing = needsTyping(key) && focus_ && focus_->focusTakesTyping();
    if (key == VK_BACK) return !typing;
    if (alt && !ctrl && (key == VK_LEFT || key == VK_RIGHT)) return extended || !typing;
    return false;
  }
  // The keys whose meaning depends on where the focus is: the page is asked
  // about no other.
  static bool needsTyping(UINT key) { return key == VK_BACK || key == VK_LEFT || key == VK_RIGHT; }

  LONG refs_ = 1;
  HWND pane_;  // borrowed: the pane owns the host, not the other way round
  std::shared_ptr<PageFocus> focus_;
};

}  // namespace

Microsoft::WRL::ComPtr<IOleClientSite> makeBrowserSite(HWND pane, std::shared_ptr<PageFocus> focus) {
  Microsoft::WRL::ComPtr<IOleClientSite> site;
  site.Attach(new Site(pane, std::move(focus)));  // takes over the new object's first reference
  return site;
}

}  // namespace pelk
