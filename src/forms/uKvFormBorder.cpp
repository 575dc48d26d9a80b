// The layered border: its pictures, its four windows and how they follow the form.
#include "forms/uKvFormBorder.h"

#include <algorithm>
#include <cstdlib>

#include "controls/uKvSkinHelper.h"
#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvBorderSize)
KV_IMPLEMENT_CLASS(TKvFormLayerBorder)

namespace {

const TEnumNames kStretchKindNames = {"skAuto", "skTile"};

}  // namespace

// --- TKvBorderSize

TKvBorderSize::TKvBorderSize(int l, int t, int r, int b, bool allowNegative) : FAllowNegative(allowNegative) {
  // Each value is clamped on the way in, so the inflate set (allowNegative true) keeps (5, 5, -5,
  // -5) while a set without negatives would turn each -5 into 0.
  FLeft = Clamp(l), FTop = Clamp(t), FRight = Clamp(r), FBottom = Clamp(b);
}

void TKvBorderSize::Publish(TPublisher& p) {
  using S = TKvBorderSize;
  // No declared defaults: the two sets of the border start from different values.
  p.Integer("Left", &S::Left, &S::SetLeft).NoDefault();
  p.Integer("Top", &S::Top, &S::SetTop).NoDefault();
  p.Integer("Right", &S::Right, &S::SetRight).NoDefault();
  p.Integer("Bottom", &S::Bottom, &S::SetBottom).NoDefault();
}

// Values from another TKvBorderSize are clamped again to this set's own range, so copying the
// inflate set into the size set turns its negatives into 0. OnChange fires even when nothing
// changed. Any other source goes to the base Assign.
void TKvBorderSize::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TKvBorderSize*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  FLeft = Clamp(s->FLeft), FTop = Clamp(s->FTop), FRight = Clamp(s->FRight), FBottom = Clamp(s->FBottom);
  if (OnChange) OnChange(this);
}

// The range is -kMaxBorderSize..kMaxBorderSize when negatives are allowed, else 0..kMaxBorderSize.
int TKvBorderSize::Clamp(int v) const { return std::clamp(v, FAllowNegative ? -kMaxBorderSize : 0, kMaxBorderSize); }

// The clamp comes before the comparison, so a set that clamps to the value already held fires no
// OnChange.
void TKvBorderSize::Store(int& field, int v) {
  v = Clamp(v);
  if (field == v) return;
  field = v;
  if (OnChange) OnChange(this);
}

void TKvBorderSize::SetLeft(int v) { Store(FLeft, v); }
void TKvBorderSize::SetTop(int v) { Store(FTop, v); }
void TKvBorderSize::SetRight(int v) { Store(FRight, v); }
void TKvBorderSize::SetBottom(int v) { Store(FBottom, v); }

// --- the handlers chained into the form's events

// Runs the handler that was there before, then marks the border's form closed or open. They
// hold the border through a shared cell that the border clears when it goes, so a handler
// left behind (someone chained over it) only calls the previous one. A close the previous
// handler turned into "stay" (caNone) or "minimise" leaves the form open.
struct TKvFormLayerBorder::TCloseHook {
  // The cell holds the border, or null once the border is gone; each hook checks it before
  // touching the border.
  std::shared_ptr<TKvFormLayerBorder*> self;
  TCloseEvent previous;
  void operator()(TObject* sender, TCloseAction& action) const {
    // The previous handler runs first, so the action tested below is the one it decided.
    previous(sender, action);
    if (*self != nullptr && (action == caHide || action == caFree)) (*self)->FFormClosed = true;
  }
};

struct TKvFormLayerBorder::TShowHook {
  std::shared_ptr<TKvFormLayerBorder*> self;
  TNotifyEvent previous;
  void operator()(TObject* sender) const {
    previous(sender);
    if (*self != nullptr) (*self)->FFormClosed = false;
  }
};

// --- TKvFormLayerBorder

TKvFormLayerBorder::TKvFormLayerBorder(TComponent* owner)
    : TComponent(owner),
      FSize(std::make_unique<TKvBorderSize>(8, 8, 8, 8, false)),
      FInflateSize(std::make_unique<TKvBorderSize>(5, 5, -5, -5, true)),
      FSelf(std::make_shared<TKvFormLayerBorder*>(this)) {
  // Any change to either set forgets the built size, so the next SetBounds cuts the pictures
  // again.
  FSize->OnChange = [this](TObject*) { Invalidate(); };
  FInflateSize->OnChange = [this](TObject*) { Invalidate(); };
}

// The check on FSelf in BeforeDestruction keeps the unchaining and freeing to one run, even when
// BeforeDestruction already ran before the destructor.
TKvFormLayerBorder::~TKvFormLayerBorder() { TKvFormLayerBorder::BeforeDestruction(); }

// Before the owned windows go with the component list: the controls on them go back first.
void TKvFormLayerBorder::BeforeDestruction() {
  if (*FSelf != nullptr) {
    *FSelf = nullptr;
    UnchainFormEvents();
    FreeLayerWindow();
  }
  TComponent::BeforeDestruction();
}

void TKvFormLayerBorder::Publish(TPublisher& p) {
  using B = TKvFormLayerBorder;
  p.Bool("DragEnabled", &B::DragEnabled, &B::SetDragEnabled).Default(1);
  p.Enum("StretchKind", &B::StretchKind, &B::SetStretchKind, kStretchKindNames).Default(skAuto);
  p.Str("Image", &B::Image, &B::SetImage);
  p.Object("Size", &B::Size);
  p.Bool("Transparent", &B::Transparent, &B::SetTransparent).Default(1);
  p.Object("InflateSize", &B::InflateSize);
}

// -1 matches no real size, so SetBounds rebuilds and redraws the pictures on its next call.
void TKvFormLayerBorder::Invalidate() { FBuiltW = FBuiltH = -1; }

void TKvFormLayerBorder::SetStretchKind(TKvStretchKind v) {
  FStretchKind = v;
  Invalidate();
}

void TKvFormLayerBorder::SetImage(const TKvResID& v) {
  FImage = v;
  Invalidate();
}

void TKvFormLayerBorder::SetTransparent(bool v) {
  if (FTransparent == v) return;
  FTransparent = v;
  Invalidate();
  // The window styles depend on it.
  if (std::any_of(FWindows.begin(), FWindows.end(), [](auto* w) { return w != nullptr; })) {
    const bool wasVisible = FVisible;
    FreeLayerWindow();
    if (wasVisible && FForm != nullptr) Show(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
  }
}

HWND TKvFormLayerBorder::TopBorderHandle() const {
  return FWindows[mpflTop] != nullptr ? FWindows[mpflTop]->WindowHandle() : nullptr;
}

void TKvFormLayerBorder::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FForm) {  // the decoration goes with its form
    FreeLayerWindow();
    FForm = nullptr;
    // The caption control list belongs to the form, so it is dropped with it.
    FNCCtrlList = nullptr;
  }
  // A window freed from elsewhere is nulled here, so later loops skip it rather than use it.
  for (TkvFormLayerWindow*& w : FWindows)
    if (w == component) w = nullptr;
}

bool TKvFormLayerBorder::HasAllWindows() const {
  return std::all_of(FWindows.begin(), FWindows.end(), [](auto* w) { return w != nullptr; });
}

bool TKvFormLayerBorder::FormIconic() const {
  return FForm != nullptr && FForm->HandleAllocated() && IsIconic(FForm->WindowHandle());
}

// Transparent tiled borders always have a zero inflate. A change here fires OnChange, which
// invalidates, so the following size check in SetBounds rebuilds the pictures.
void TKvFormLayerBorder::ZeroInflateForTile() {
  if (!FTransparent || FStretchKind != skTile) return;
  FInflateSize->SetLeft(0);
  FInflateSize->SetTop(0);
  FInflateSize->SetRight(0);
  FInflateSize->SetBottom(0);
}

// The skin picture over the whole frame (form plus border), cut into the four sides.
void TKvFormLayerBorder::InitFrameImages(int w, int h) {
  // All four pictures are emptied first, so every early return leaves the sides drawn empty.
  for (TBitmap32& b : FSideImages) b.SetSize(0, 0);
  ZeroInflateForTile();
  TKvSkinImage* image = KvGetImageByName(FImage, true);
  const int nw = w + FSize->Width(), nh = h + FSize->Height();
  if (image == nullptr || image->Empty() || nw <= 0 || nh <= 0) return;
  // A frame larger than kMaxImageDimension in either direction also leaves the sides empty.
  if (nw > kMaxImageDimension || nh > kMaxImageDimension) return;
  TBitmap32 sb(nw, nh);
  sb.Clear(0);
  if (FStretchKind == skAuto) StretchBitmap(image, &sb, false);
  else TileBitmap(image, &sb);
  // Only the size of the inflate counts here and in Placement; its sign is ignored.
  const int iT = std::abs(FInflateSize->Top()), iB = std::abs(FInflateSize->Bottom());
  const int iL = std::abs(FInflateSize->Left()), iR = std::abs(FInflateSize->Right());
  // A negative width or height becomes an empty picture, which is left undrawn.
  const auto cut = [&sb](TBitmap32& dst, int x, int y, int cw, int ch) {
    dst.SetSize(std::max(cw, 0), std::max(ch, 0));
    dst.Clear(0);
    if (!dst.Empty()) dst.Draw(0, 0, Rect(x, y, x + cw, y + ch), sb);
  };
  // Opaque mode copies the source pixels, alpha included, instead of blending them onto the
  // cleared side.
  sb.SetDrawMode(dmOpaque);
  // The strips are capped at the frame's height and width, so a large inflate cannot cut past the
  // picture.
  const int topH = std::min(iT + FSize->Top(), nh), bottomH = std::min(iB + FSize->Bottom(), nh);
  const int leftW = std::min(iL + FSize->Left(), nw), rightW = std::min(iR + FSize->Right(), nw);
  cut(FSideImages[mpflTop], 0, 0, nw, topH);
  cut(FSideImages[mpflBottom], 0, nh - bottomH, nw, bottomH);
  if (FTransparent) {
    const int sideH = nh - topH - bottomH;
    cut(FSideImages[mpflLeft], 0, iT + topH, leftW, sideH);
    cut(FSideImages[mpflRight], nw - rightW, iT + topH, rightW, sideH);
  } else {
    cut(FSideImages[mpflLeft], 0, 0, leftW, nh);
    cut(FSideImages[mpflRight], nw - rightW, 0, rightW, nh);
  }
}

// Example: a form at (100, 100) of 300 x 200 with sizes 8 and inflate 5. The top strip is (92, 92)
// by 316 x 13 and overlaps the form by 5. The bottom strip starts at y 295 and is 13 high.
// Transparent sides run from y 105 for 190 pixels, filling exactly the gap between the strips. The
// right side starts at x 395 and ends at 408.
std::array<TRect, 4> TKvFormLayerBorder::Placement(int x, int y, int w, int h) const {
  const int L = FSize->Left(), T = FSize->Top(), R = FSize->Right(), B = FSize->Bottom();
  const int iT = std::abs(FInflateSize->Top()), iB = std::abs(FInflateSize->Bottom());
  const int iL = std::abs(FInflateSize->Left()), iR = std::abs(FInflateSize->Right());
  const int nw = w + L + R, nh = h + T + B;
  const int topH = iT + T, bottomH = iB + B, leftW = iL + L, rightW = iR + R;
  std::array<TRect, 4> r;
  r[mpflTop] = Bounds(x - L, y - T, nw, topH);
  r[mpflBottom] = Bounds(x - L, y + h - iB, nw, bottomH);
  if (FTransparent) {
    const int sideH = std::max(nh - topH - bottomH, 0);
    r[mpflLeft] = Bounds(x - L, y + iT, leftW, sideH);
    r[mpflRight] = Bounds(x + w - iR, y + iT, rightW, sideH);
  } else {
    r[mpflLeft] = Bounds(x - L, y - T, leftW, nh);
    r[mpflRight] = Bounds(x + w - iR, y - T, rightW, nh);
  }
  return r;
}

void TKvFormLayerBorder::MakeWindows() {
  // Only missing windows are created, but every window gets the current drag setting again.
  for (int side : {mpflLeft, mpflRight, mpflTop, mpflBottom}) {
    if (FWindows[side] == nullptr) FWindows[side] = new TkvFormLayerWindow(this, static_cast<TkvFormLayerBorderType>(side));
    FWindows[side]->SetDrag(FDragEnabled);
  }
}

void TKvFormLayerBorder::DrawAll() {
  for (int side : {mpflTop, mpflBottom, mpflLeft, mpflRight})
    if (FWindows[side] != nullptr) FWindows[side]->DrawSelf(0);
}

void TKvFormLayerBorder::ForAll(void (TkvFormLayerWindow::*fn)()) {
  for (TkvFormLayerWindow* w : FWindows)
    if (w != nullptr) (w->*fn)();
}

// Puts the windows at their places for a form at (x, y) of w x h, behind the form in z-order
// (or with it in the topmost band).
void TKvFormLayerBorder::Place(int x, int y, int w, int h, bool deferred) {
  // Nothing moves until there is a form and all four windows exist.
  if (FForm == nullptr || !HasAllWindows()) return;
  const HWND form = FForm->Handle();
  HWND after = form;
  bool topmost = false;
  // A stay-on-top form is raised back into the topmost band only while it is active. While it is
  // iconic, the windows go behind the window just above it rather than behind the form.
  if (FForm->FormStyle() == fsStayOnTop) {
    if (GetActiveWindow() == form)
      SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    if (IsIconic(form)) after = GetWindow(form, GW_HWNDPREV);
  } else if ((GetWindowLongPtr(form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
    SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    topmost = true;
  }
  const std::array<TRect, 4> r = Placement(x, y, w, h);
  const UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
  // A null batch makes the remaining sides move at once with SetWindowPos. That happens when
  // deferred is false or a DeferWindowPos call returned null.
  HDWP batch = deferred ? BeginDeferWindowPos(4) : nullptr;
  for (int side : {mpflLeft, mpflTop, mpflRight, mpflBottom}) {
    const HWND layer = FWindows[side]->Handle();
    const TRect& b = r[side];
    if (batch != nullptr) batch = DeferWindowPos(batch, layer, after, b.Left, b.Top, b.Width(), b.Height(), flags);
    else SetWindowPos(layer, after, b.Left, b.Top, b.Width(), b.Height(), flags);
  }
  if (batch != nullptr) EndDeferWindowPos(batch);
  if (topmost) SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TKvFormLayerBorder::InitFrame(TCustomForm* form) {
  // Only the first form counts; later calls are ignored, even with another form.
  if (FInited || form == nullptr) return;
  FInited = true;
  FForm = form;
  FForm->FreeNotification(this);
  ChainFormEvents();
}

void TKvFormLayerBorder::ChainFormEvents() {
  // The previous handlers are kept so that UnchainFormEvents can put them back.
  FOldOnClose = FForm->OnClose;
  FOldOnShow = FForm->OnShow;
  FForm->OnClose = TCloseEvent::Handler(TCloseHook{FSelf, FOldOnClose});
  FForm->OnShow = TNotifyEvent::Handler(TShowHook{FSelf, FOldOnShow});
}

// Puts the form's previous handlers back where ours are still in place; a handler someone
// chained over ours stays, and ours inside it only calls the previous one from now on.
void TKvFormLayerBorder::UnchainFormEvents() {
  if (FForm == nullptr || !FInited) return;
  // A handler is only restored when the form's current one is our own hook holding this border's
  // cell.
  if (const auto* h = FForm->OnClose.Get().target<TCloseHook>(); h != nullptr && h->self == FSelf)
    FForm->OnClose = FOldOnClose;
  if (const auto* h = FForm->OnShow.Get().target<TShowHook>(); h != nullptr && h->self == FSelf)
    FForm->OnShow = FOldOnShow;
  FForm->RemoveFreeNotification(this);
}

void TKvFormLayerBorder::ShowWithForm(const std::vector<TKvSkinNCCtrlBase*>* items) {
  // The list is kept even without a form, for a later Show.
  FNCCtrlList = items;
  if (FForm == nullptr) return;
  Show(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
}

void TKvFormLayerBorder::Show(int x, int y, int w, int h) {
  // The order matters: pictures, then windows, then unhide and draw. Recording the built size
  // keeps the next SetBounds at this size from rebuilding.
  if (FFormClosed || FForm == nullptr) return;
  FWidth = w, FHeight = h;
  FVisible = true;
  FHide = false;
  InitFrameImages(w, h);  // also picks up a picture the skin changed since
  MakeWindows();
  for (TkvFormLayerWindow* win : FWindows) win->SetHided(false);
  DrawAll();
  FBuiltW = w, FBuiltH = h;
  Place(x, y, w, h, false);
}

void TKvFormLayerBorder::Show() {
  // Only existing windows are unhidden; nothing is rebuilt or moved.
  if (FFormClosed) return;
  FHide = false;
  ForAll(&TkvFormLayerWindow::DoShow);
}

void TKvFormLayerBorder::Hide() {
  FHide = true;
  ForAll(&TkvFormLayerWindow::DoHide);
}

void TKvFormLayerBorder::SetBounds(int x, int y, int w, int h) {
  // The pictures are rebuilt only when the size differs from the built one. The windows are not
  // placed while the form is iconic.
  if (!FVisible || FFormClosed) return;
  ZeroInflateForTile();
  FWidth = w, FHeight = h;
  if (w != FBuiltW || h != FBuiltH) {
    InitFrameImages(w, h);
    FBuiltW = w, FBuiltH = h;
    DrawAll();
  }
  if (!FormIconic()) Place(x, y, w, h, true);
}

void TKvFormLayerBorder::SetBoundsWithForm() {
  if (FFormClosed || FForm == nullptr || !FForm->HandleAllocated()) return;
  const HWND form = FForm->WindowHandle();
  // A maximised form hides the border through the same path as a minimise. A border still hidden
  // for a form that is no longer iconic is shown again.
  if (IsZoomed(form)) Minimizing();
  else if (FHide && !IsIconic(form)) Restoring();
  if (FVisible && FForm->Visible()) SetBounds(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
}

void TKvFormLayerBorder::MoveWithForm(int left, int top) {
  // A move without a resize only places the windows; the pictures stay as built.
  if (!FVisible || FFormClosed || FHide || !HasAllWindows() || FormIconic()) return;
  ZeroInflateForTile();
  Place(left, top, FForm->Width(), FForm->Height(), true);
}

void TKvFormLayerBorder::Minimizing() {
  // The FMinimized flag makes repeated calls do nothing until Restoring runs.
  if (FMinimized) return;
  FMinimized = true;
  FHide = true;
  FVisible = false;
  ForAll(&TkvFormLayerWindow::DoHide);
}

void TKvFormLayerBorder::Restoring() {
  if (!FMinimized || FFormClosed) return;
  FMinimized = false;
  FHide = false;
  // The border only counts as visible again when all four windows exist.
  FVisible = HasAllWindows();
  ForAll(&TkvFormLayerWindow::DoShow);
}

void TKvFormLayerBorder::ReAlign() {
  if (FForm != nullptr && FForm->HandleAllocated() && IsZoomed(FForm->WindowHandle())) Minimizing();
  else Restoring();
}

void TKvFormLayerBorder::CheckFormAlpha(bool update) {
  // With update false nothing happens.
  if (FVisible && update) SetAlphaBlend();
}

void TKvFormLayerBorder::SetAlphaBlend() { DrawAll(); }

void TKvFormLayerBorder::FreeLayerWindow() {
  // FFreeing makes a nested call made while the windows are freed return at once.
  if (FFreeing) return;
  FFreeing = true;
  // The caption controls go back to their own forms before the windows they were moved onto are
  // freed.
  PutBackAll();
  for (TkvFormLayerWindow*& w : FWindows) {
    TkvFormLayerWindow* gone = w;
    // Each slot is nulled before its window is freed, so a Notification for that window finds
    // nothing to clear.
    w = nullptr;
    if (gone != nullptr) gone->Free();
  }
  FVisible = false;
  Invalidate();
  FFreeing = false;
}

// --- caption-bar controls on the windows

std::vector<TKvSkinNCCtrlBase*> TKvFormLayerBorder::ListSnapshot() const {
  // The list belongs to the skinned form of FForm; once that is gone, so is the list.
  if (FNCCtrlList == nullptr || FForm == nullptr || TKvFormSkinHelperObj().Get(FForm) == nullptr) return {};
  std::vector<TKvSkinNCCtrlBase*> list;
  // Controls that are no longer alive are left out.
  for (TKvSkinNCCtrlBase* c : *FNCCtrlList)
    if (TKvSkinNCCtrlBase::IsAlive(c)) list.push_back(c);
  return list;
}

namespace {

// Any other side kind matches no window.
bool SideMatches(TSideKind side, TkvFormLayerBorderType type) {
  switch (side) {
    case skdLeft: return type == mpflLeft;
    case skdTop: return type == mpflTop;
    case skdRight: return type == mpflRight;
    case skdBottom: return type == mpflBottom;
  }
  return false;
}

}  // namespace

void TKvFormLayerBorder::PutBack(const TMovedCtrl& moved) {
  // A control that died is not touched; its record is simply dropped.
  if (!TKvSkinNCCtrlBase::IsAlive(moved.ctrl)) return;
  moved.ctrl->FForm = moved.form;
  moved.ctrl->FSourceForm = moved.sourceForm;
  moved.ctrl->Pos()->SetXValue(moved.xValue);
}

void TKvFormLayerBorder::PutBackAll() {
  std::vector<TMovedCtrl> moved;
  // FMoved is emptied first, so it is already empty while the controls are put back.
  moved.swap(FMoved);
  for (const TMovedCtrl& m : moved) PutBack(m);
}

// Controls that died, left the list or changed sides are no longer on their window.
void TKvFormLayerBorder::DropLeavers() {
  const std::vector<TKvSkinNCCtrlBase*> list = ListSnapshot();
  // The predicate puts each leaver back before its record is erased.
  std::erase_if(FMoved, [&](const TMovedCtrl& m) {
    if (!TKvSkinNCCtrlBase::IsAlive(m.ctrl)) return true;
    const bool stays = std::find(list.begin(), list.end(), m.ctrl) != list.end() &&
                       SideMatches(m.ctrl->PutSide(), m.window->BorderType()) && m.ctrl->FForm == m.window;
    if (!stays) PutBack(m);
    return !stays;
  });
}

std::vector<TKvSkinNCCtrlBase*> TKvFormLayerBorder::ControlsOn(TkvFormLayerWindow* window) {
  DropLeavers();
  std::vector<TKvSkinNCCtrlBase*> result;
  for (TKvSkinNCCtrlBase* c : ListSnapshot()) {
    if (!SideMatches(c->PutSide(), window->BorderType())) continue;
    // A control already recorded keeps its first record, so its original form, source form and x
    // are saved once and the right-align shift is applied once.
    const bool onIt = std::any_of(FMoved.begin(), FMoved.end(), [&](const TMovedCtrl& m) { return m.ctrl == c; });
    if (!onIt) {
      FMoved.push_back({c, window, c->FForm, c->FSourceForm, c->Pos()->XValue()});
      c->FSourceForm = c->FForm;
      c->FForm = window;
      // Right-aligned controls shift by the border size: with FSize->Width() at 16, an x of 30
      // becomes 14.
      if (c->Pos()->Align() == caRight) c->Pos()->SetXValue(c->Pos()->XValue() - FSize->Width());
    }
    result.push_back(c);
  }
  return result;
}

}  // namespace kv
