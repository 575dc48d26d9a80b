// TControl: geometry, parent, visibility, text, font, colour and the mouse.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsImpl.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/DragSession.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TControl)

namespace {
// The names that the published Align, Anchors, BiDiMode, StyleElements and DragMode properties are
// written and read with.
const TEnumNames kAlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
const TEnumNames kAnchorNames = {"akLeft", "akTop", "akRight", "akBottom"};
const TEnumNames kBiDiNames = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"};
const TEnumNames kStyleElementNames = {"seFont", "seClient", "seBorder"};
const TEnumNames kDragModeNames = {"dmManual", "dmAutomatic"};
}  // namespace

// Describes each streamed property by name, getter and setter. Left, Top, Width and Height are
// marked NoDefault; the other properties give a default or a Stored check. Font, Color, Caption
// and ShowHint each depend on their own Stored method.
void TControl::Publish(TPublisher& p) {
  p.Integer("Left", &TControl::Left, &TControl::SetLeft).NoDefault();
  p.Integer("Top", &TControl::Top, &TControl::SetTop).NoDefault();
  p.Integer("Width", &TControl::Width, &TControl::SetWidth).NoDefault();
  p.Integer("Height", &TControl::Height, &TControl::SetHeight).NoDefault();
  p.Enum("Align", &TControl::Align, &TControl::SetAlign, kAlignNames).Default(alNone);
  p.Set("Anchors", &TControl::Anchors, &TControl::SetAnchors, kAnchorNames).Default(akLeft | akTop);
  p.Bool("AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins).Default(0);
  p.Object("Margins", &TControl::MarginsObject);
  p.Object("Constraints", &TControl::ConstraintsObject);
  p.Enum("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode, kBiDiNames).Default(bdLeftToRight);
  p.Str("Caption", &TControl::Caption, &TControl::SetCaption).Stored(&TControl::IsCaptionStored);
  p.Integer("Color", &TControl::Color, &TControl::SetColor).Idents(ColorIdents()).Stored(&TControl::IsColorStored);
  p.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(1);
  p.Object("Font", &TControl::FontObject).Stored(&TControl::IsFontStored);
  p.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
  p.Str("Hint", &TControl::Hint, &TControl::SetHint);
  p.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  p.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1);
  p.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor).Idents(CursorIdents()).Default(0);
  p.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  p.Component("Action", &TControl::Action, &TControl::SetAction);
  p.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1);
  p.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
  p.Set("StyleElements", &TControl::StyleElements, &TControl::SetStyleElements, kStyleElementNames)
      .Default(seFont | seClient | seBorder);
  p.Event("OnClick", &TControl::OnClick);
  p.Event("OnDblClick", &TControl::OnDblClick);
  p.Event("OnMouseDown", &TControl::OnMouseDown);
  p.Event("OnMouseMove", &TControl::OnMouseMove);
  p.Event("OnMouseUp", &TControl::OnMouseUp);
  p.Event("OnMouseEnter", &TControl::OnMouseEnter);
  p.Event("OnMouseLeave", &TControl::OnMouseLeave);
  p.Event("OnMouseWheel", &TControl::OnMouseWheel);
  p.Event("OnResize", &TControl::OnResize);
  p.Integer("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Idents(CursorIdents()).Default(crDrag);
  p.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode, kDragModeNames).Default(dmManual);
  p.Event("OnDragDrop", &TControl::OnDragDrop);
  p.Event("OnDragOver", &TControl::OnDragOver);
  p.Event("OnEndDrag", &TControl::OnEndDrag);
  p.Event("OnStartDrag", &TControl::OnStartDrag);
}

// Perform sends through WindowProc, so starting it as WndProc makes every message reach Dispatch
// unless a caller replaces it.
TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // Every font change, from outside or copied from the parent, goes through FontChanged and ends
  // as CM_FONTCHANGED.
  FFont->SetOnChange([this](TObject* s) { FontChanged(s); });
  // Margins matter for layout only while AlignWithMargins is on, so other changes request no
  // realignment.
  FMargins.OnChange = [this] {
    if (FAlignWithMargins) RequestAlign();
  };
  // A constraint change reapplies the current bounds, and SetBounds then clamps them to the new
  // limits.
  FConstraints.OnChange = [this] { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl() = default;

namespace {

// Controls whose button release is being handled, each with whether its click handler freed it
// meanwhile, so the release does not go on into freed memory.
std::vector<std::pair<const TControl*, bool>> gReleasing;

}  // namespace

// Flags every pending button release of this control as freed, so WMMouseButton stops once Click
// returns. This must run before anything else is torn down.
void TControl::BeforeDestruction() {
  for (auto& entry : gReleasing)
    if (entry.first == this) entry.second = true;
  TComponent::BeforeDestruction();
  vcl::TDragSession::ControlDestroying(this);
  vcl::ControlDestroying(this);
  // Leaving the parent here means the parent keeps no pointer to the control.
  if (FParent != nullptr) FParent->RemoveControl(this);
  // Unregisters the control as a client of its action and drops the free notification.
  SetAction(nullptr);
}

// Sends synchronously, through WindowProc when one is set, and returns whatever Result a handler
// stored (0 when none did).
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  // Mouse messages get treatment before dispatch. The subtraction maps each DBLCLK to its DOWN,
  // because the two differ by 2 for every button. For example, WM_RBUTTONDBLCLK 0x206 minus (0x203
  // - 0x201) gives WM_RBUTTONDOWN 0x204.
  if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK) {
    // Without csDoubleClicks a second click is just another press.
    if ((FControlStyle & csDoubleClicks) == 0 &&
        (m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK))
      m.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    // A left press on a control with automatic dragging starts a drag instead.
    if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
        !InState(csDesigning)) {
      // The press is consumed here. It sets no csLButtonDown, raises no MouseDown and arms no
      // click.
      BeginDrag(true);
      return;
    }
    // A drag session may take the message for this control, and then nothing else sees it.
    if (vcl::TDragSession::PendingMouse(this, m)) return;
    // Hint handling only sees mouse moves.
    if (m.Msg == WM_MOUSEMOVE) vcl::HintMouseMessage(this, m);
    // csLButtonDown tracks the held left button: set on a press or double click, cleared on
    // release.
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) FControlState |= csLButtonDown;
    if (m.Msg == WM_LBUTTONUP) FControlState &= ~csLButtonDown;
  }
  Dispatch(m);
}

// Routes each message number to its handler; WMMouseButton gets the button, whether it is a press,
// and whether it is a double click. Messages not listed fall to DefaultHandler.
void TControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEMOVE: WMMouseMove(m); return;
    case WM_LBUTTONDOWN: WMMouseButton(m, mbLeft, true, false); return;
    case WM_LBUTTONDBLCLK: WMMouseButton(m, mbLeft, true, true); return;
    case WM_LBUTTONUP: WMMouseButton(m, mbLeft, false, false); return;
    case WM_RBUTTONDOWN: WMMouseButton(m, mbRight, true, false); return;
    case WM_RBUTTONDBLCLK: WMMouseButton(m, mbRight, true, true); return;
    case WM_RBUTTONUP: WMMouseButton(m, mbRight, false, false); return;
    case WM_MBUTTONDOWN: WMMouseButton(m, mbMiddle, true, false); return;
    case WM_MBUTTONDBLCLK: WMMouseButton(m, mbMiddle, true, true); return;
    case WM_MBUTTONUP: WMMouseButton(m, mbMiddle, false, false); return;
    case WM_MOUSEWHEEL: WMMouseWheel(m); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(m); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(m); return;
    case CM_FONTCHANGED: CMFontChanged(m); return;
    case CM_COLORCHANGED: CMColorChanged(m); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(m); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(m); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(m); return;
    case CM_MOUSEENTER: CMMouseEnter(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    case CM_HITTEST: CMHitTest(m); return;
    case CM_DRAG: CMDrag(m); return;
    case CM_TEXTCHANGED: Invalidate(); return;
    case CM_INVALIDATE: Invalidate(); return;
    // Cancel mode drops the capture only when this control is the one holding it.
    case CM_CANCELMODE:
      if (GetCaptureControl() == this) SetCaptureControl(nullptr);
      return;
    default: DefaultHandler(m);
  }
}

// The text messages here carry String pointers in LParam rather than character buffers.
void TControl::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_GETTEXT:
      // WParam is the largest number of characters to copy, and with LParam 0 only the count is
      // returned. For example, text "Hello" with WParam 3 copies "Hel" and returns 3.
      if (m.LParam != 0) *LParamToPtr<String>(m.LParam) = GetTextValue().substr(0, m.WParam);
      m.Result = static_cast<LRESULT>(std::min<size_t>(GetTextValue().size(), m.WParam));
      return;
    case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(GetTextValue().size()); return;
    case WM_SETTEXT:
      // A null LParam sets the text to empty, and Result 1 reports success.
      SetTextValue(m.LParam != 0 ? *LParamToPtr<const String>(m.LParam) : String());
      m.Result = 1;
      return;
    // Other messages leave Result as it was.
    default: return;
  }
}

// --- geometry

bool TControl::AdjustNewBounds(int& left, int& top, int& width, int& height) {
  // Left and top are kept within plus or minus kMaxCoord. When CanResize refuses, the size reverts
  // to the current one before the constraints apply. The return value tells whether anything
  // differs from the current bounds.
  left = std::clamp(left, -kMaxCoord, kMaxCoord);
  top = std::clamp(top, -kMaxCoord, kMaxCoord);
  if (!CanResize(width, height)) {
    width = FWidth;
    height = FHeight;
  }
  // Constraints come after CanResize, so a descendant's choice cannot leave their limits.
  FConstraints.Constrain(width, height);
  // This clamp comes last, so a negative size ends at 0 even when there is no minimum.
  width = std::clamp(width, 0, kMaxCoord);
  height = std::clamp(height, 0, kMaxCoord);
  return left != FLeft || top != FTop || width != FWidth || height != FHeight;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // When the adjusted bounds equal the current ones, nothing is invalidated, realigned or resized.
  if (!AdjustNewBounds(left, top, width, height)) return;
  const bool sized = width != FWidth || height != FHeight;
  // Invalidating both before and after the fields change repaints the old area and the new one in
  // the parent.
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
  // The anchor distances are recomputed from the new position before the parent realigns.
  UpdateAnchorRules();
  RequestAlign();
  // Resize, and so OnResize, runs only when the size changed, not on a pure move.
  if (sized) Resize();
}

bool TControl::CanResize(int&, int&) { return true; }

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// The frame, meaning the outer size less the client size, is kept. For example, Width 100 with
// ClientWidth 96 and a requested client width of 200 gives Width 204.
void TControl::SetClientSize(int width, int height) {
  SetBounds(FLeft, FTop, width + FWidth - ClientWidth(), height + FHeight - ClientHeight());
}

// Sums Left and Top up the parent chain; a control without a parent uses its own Left and Top.
TPoint TControl::ClientOrigin() const {
  if (FParent == nullptr) return {FLeft, FTop};
  const TPoint o = FParent->ClientOrigin();
  return {o.X + FLeft, o.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  const TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  const TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

// Adds each control's offset while walking up until it reaches parent. If parent is not an
// ancestor, the walk runs to the top and the point ends in the topmost coordinates.
TPoint TControl::ClientToParent(TPoint p, TWinControl* parent) const {
  if (parent == nullptr) parent = FParent;
  const TControl* c = this;
  while (c != nullptr && c != parent) {
    p.X += c->FLeft;
    p.Y += c->FTop;
    c = c->FParent;
  }
  return p;
}

// --- parent

void TControl::SetParent(TWinControl* parent) {
  if (FParent == parent) return;
  // Only this direct case is checked here.
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // FParent is not assigned in this method; it changes only through RemoveControl and
  // InsertControl.
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* value) {
  // Components that are not window controls are ignored, and the parent stays as it was.
  if (auto* w = dynamic_cast<TWinControl*>(value)) SetParent(w);
}

// --- visibility and state

void TControl::SetVisible(bool value) {
  // VisibleChanging runs before the field changes. CM_VISIBLECHANGED follows with WParam 1 or 0,
  // and then the parent realigns.
  if (FVisible == value) return;
  VisibleChanging();
  FVisible = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
  RequestAlign();
}

// True only when the control and every ancestor are visible.
bool TControl::Showing() const { return FVisible && (FParent == nullptr || FParent->Showing()); }

void TControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMVisibleChanged(TMessage&) {
  // A graphic control shows by repainting the area it covers.
  if (FParent != nullptr && FParent->HandleAllocated()) {
    // Invalidate checks FVisible and would do nothing on hiding, so the parent's area is
    // invalidated directly, with erasing.
    TRect r = BoundsRect();
    InvalidateRect(FParent->WindowHandle(), &r, true);
  }
}

// --- text, font, colour

void TControl::SetText(const String& value) {
  // Equal text raises no CM_TEXTCHANGED, so no repaint happens.
  if (GetTextValue() == value) return;
  SetTextValue(value);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
  // A font change made from outside stops inheritance. FFontChanging marks the copy made by
  // CMParentFontChanged, so that copy keeps ParentFont on.
  if (!FFontChanging) FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  // Turning ParentFont on copies the parent's font at once; turning it off keeps the current font.
  if (value && FParent != nullptr) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || FParent == nullptr) return;
  // The flag must surround Assign, because Assign fires the font's OnChange, and that would clear
  // FParentFont.
  FFontChanging = true;
  FFont->Assign(&FParent->Font());
  FFontChanging = false;
}

void TControl::SetColor(TColor value) {
  // Setting a colour stops following the parent even when the value is the same, though then
  // nothing repaints.
  if (FColor == value) {
    FParentColor = false;
    return;
  }
  FColor = value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool value) {
  if (FParentColor == value) return;
  FParentColor = value;
  if (value && FParent != nullptr) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || FParent == nullptr) return;
  // SetColor always clears FParentColor, so the flag is set back afterwards.
  SetColor(FParent->Color());
  FParentColor = true;
}

void TControl::SetShowHint(bool value) {
  // Unlike the font and colour setters, this sends no message and does not check for a change.
  FShowHint = value;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool value) {
  if (FParentShowHint == value) return;
  FParentShowHint = value;
  // The message goes out even without a parent; the handler checks for one.
  if (value) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (FParentShowHint && FParent != nullptr) {
    FShowHint = FParent->ShowHint();
    FParentShowHint = true;
  }
}

void TControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
  FPopupMenu = value;
  // The free notification lets Notification clear FPopupMenu when the menu is freed.
  if (value != nullptr) FreeNotification(value);
}

void TControl::SetBiDiMode(TBiDiMode value) {
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Clears the popup menu and action pointers when those components are removed, so no stale
  // pointer is left.
  if (operation == TOperation::opRemove) {
    if (FPopupMenu == component) FPopupMenu = nullptr;
    if (FAction == component) FAction = nullptr;
  }
}

// After streaming, the Parent* properties pull their values from the parent. The anchor rules and
// alignment are then applied; UpdateAnchorRules skips them while csLoading is set.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent != nullptr) {
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  UpdateAnchorRules();
  RequestAlign();
}

// The control itself travels in LParam, so the receiver knows which control changed.
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// --- alignment

void TControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  const TAlign old = FAlign;
  FAlign = value;
  // Aligned controls are anchored the way their side asks.
  switch (value) {
    case alTop: FAnchors = akLeft | akTop | akRight; break;
    case alBottom: FAnchors = akLeft | akRight | akBottom; break;
    case alLeft: FAnchors = akLeft | akTop | akBottom; break;
    case alRight: FAnchors = akRight | akTop | akBottom; break;
    case alClient: FAnchors = akLeft | akTop | akRight | akBottom; break;
    // Moving from an aligned side to alNone or alCustom resets the anchors to left and top. A
    // change between alNone and alCustom keeps them.
    default:
      if (old != alNone) FAnchors = akLeft | akTop;
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors value) {
  if (FAnchors == value) return;
  FAnchors = value;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool value) {
  if (FAlignWithMargins == value) return;
  FAlignWithMargins = value;
  RequestAlign();
}

void TControl::UpdateAnchorRules() {
  // Skipped without a parent, while loading (Loaded calls it afterwards) and while FAnchorMove is
  // set.
  if (FParent == nullptr || InState(csLoading) || FAnchorMove) return;
  // Remember the distances to the parent's far edges and the parent's size they hold for.
  FOriginalParentSize = {FParent->ClientWidth(), FParent->ClientHeight()};
  // For example, with a parent client of 300x200 and a control at Left 50, Width 100, Top 20,
  // Height 30, FAnchorOrigin becomes (150, 150).
  FAnchorOrigin = {FOriginalParentSize.cx - (FLeft + FWidth), FOriginalParentSize.cy - (FTop + FHeight)};
}

void TControl::RequestAlign() {
  if (FParent != nullptr) FParent->AlignControl(this);
}

// --- painting

void TControl::Invalidate() {
  // Repaints go through the parent's window, so nothing happens without a parent handle or while
  // hidden. Controls marked csOpaque are invalidated without erasing the background.
  if (FParent == nullptr || !FParent->HandleAllocated() || !FVisible) return;
  TRect r = BoundsRect();
  InvalidateRect(FParent->WindowHandle(), &r, (FControlStyle & csOpaque) == 0);
}

// Flushes pending paints through the parent.
void TControl::Update() {
  if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// BringToFront moves the control to the end of the parent's order, and SendToBack moves it to
// index 0.
void TControl::BringToFront() {
  if (FParent != nullptr) FParent->SetChildOrder(this, FParent->ControlCount());
}

void TControl::SendToBack() {
  if (FParent != nullptr) FParent->SetChildOrder(this, 0);
}

int TControl::CurrentPPI() const { return FCurrentPPI; }

void TControl::ScaleControlsForDpi(int newPPI) {
  // A non-positive PPI or the current one is ignored. Scaling runs from the current PPI to the new
  // one before it is stored.
  if (newPPI <= 0 || newPPI == FCurrentPPI) return;
  ChangeScale(newPPI, FCurrentPPI);
  FCurrentPPI = newPPI;
}

void TControl::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  // Edges rather than sizes are scaled, so a control ending where a neighbour starts still meets
  // it afterwards. For example, 96 to 144 with Left 10, Width 20 gives Left 15 and width 45 - 15 =
  // 30.
  auto scale = [&](int v) { return MulDiv(v, m, d); };
  const int l = scale(FLeft), t = scale(FTop);
  SetBounds(l, t, scale(FLeft + FWidth) - l, scale(FTop + FHeight) - t);
  // A font taken from the parent is left alone, because it comes from the parent.
  if (!FParentFont) FFont->SetHeight(scale(FFont->Height()));
}

// --- mouse

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool value) {
  // Only a real change touches the capture control.
  if (MouseCapture() == value) return;
  SetCaptureControl(value ? this : nullptr);
}

void TControl::SendCancelMode(TControl* sender) {
  // Whoever holds the mouse in another control lets go when this one is pressed.
  TControl* capture = GetCaptureControl();
  // Sends CM_CANCELMODE with the pressed control in LParam, but not when the pressed control is
  // the one already holding capture.
  if (capture != nullptr && capture != sender) capture->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
}

void TControl::WMMouseButton(TMessage& m, TMouseButtonKind button, bool down, bool dbl) {
  const TPoint p = LParamToPoint(m.LParam);
  TShiftState shift = KeysToShiftState(m.WParam);
  if (down) {
    // On a press, another control's capture is cancelled first, then DefaultHandler runs, then
    // capture is taken when csCaptureMouse is set.
    SendCancelMode(this);
    DefaultHandler(m);
    if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(true);
    // A single left press arms csClicked for the release to turn into Click. A double click raises
    // DblClick instead and adds ssDouble to the shift that MouseDown receives, so no Click follows
    // it.
    if (button == mbLeft) {
      if (dbl) {
        if ((FControlStyle & csClickEvents) != 0) DblClick();
        shift |= ssDouble;
      } else if ((FControlStyle & csClickEvents) != 0) {
        FControlState |= csClicked;
      }
    }
    // csNoStdEvents suppresses MouseDown, MouseUp and MouseMove, but not Click or DblClick.
    if ((FControlStyle & csNoStdEvents) == 0) MouseDown(button, shift, p.X, p.Y);
    return;
  }
  DefaultHandler(m);
  if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(false);
  if (button == mbLeft && (FControlState & csClicked) != 0) {
    FControlState &= ~csClicked;
    // Click fires only when the release lands inside the client rectangle; pressing and then
    // releasing outside raises none.
    if (PtInRect(ClientRect(), p)) {
      // Pushes an entry into gReleasing and truncates back to its index on every exit, so nested
      // releases stack. The entry is read by index because the vector may reallocate.
      struct TWatch {
        size_t index = gReleasing.size();
        explicit TWatch(const TControl* c) { gReleasing.emplace_back(c, false); }
        ~TWatch() { gReleasing.resize(index); }
        bool Freed() const { return gReleasing[index].second; }
      } watch(this);
      Click();
      if (watch.Freed()) return;  // OnClick freed the control
    }
  }
  // MouseUp still runs after a Click that did not free the control.
  if ((FControlStyle & csNoStdEvents) == 0) MouseUp(button, shift, p.X, p.Y);
}

void TControl::WMMouseMove(TMessage& m) {
  DefaultHandler(m);
  if ((FControlStyle & csNoStdEvents) != 0) return;
  const TPoint p = LParamToPoint(m.LParam);
  // Mouse moves forward the shift state and the client point only.
  MouseMove(KeysToShiftState(m.WParam), p.X, p.Y);
}

void TControl::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// A wheel turn the control does not take goes on to its parent window.
void TControl::WMMouseWheel(TMessage& m) {
  // The low word of WParam holds the key state and the high word the signed wheel delta. The
  // int16_t cast turns 0xFF88 into -120.
  const TShiftState shift = KeysToShiftState(LOWORD(m.WParam));
  const int delta = static_cast<int16_t>(HIWORD(m.WParam));
  // Result 1 marks the turn as taken; otherwise the message goes on to DefaultHandler.
  if (DoMouseWheel(shift, delta, LParamToPoint(m.LParam))) {
    m.Result = 1;
    return;
  }
  DefaultHandler(m);
}

bool TControl::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  bool handled = false;
  // The handler sets handled to take the turn; without an OnMouseWheel handler it is never taken.
  if (OnMouseWheel) OnMouseWheel(this, shift, delta, mousePos, handled);
  return handled;
}

void TControl::SetAction(TBasicAction* action) {
  if (FAction == action) return;
  // The old action is released before the new one registers; assigning nullptr only releases.
  if (FAction != nullptr) {
    FAction->UnRegisterClient(this);
    FAction->RemoveFreeNotification(this);
  }
  FAction = action;
  if (action == nullptr) return;
  action->RegisterClient(this);
  action->FreeNotification(this);
  // The control takes the action's current properties at once.
  ActionChanged();
}

void TControl::ActionChanged() {
  auto* a = dynamic_cast<TAction*>(FAction);
  // Only a TAction carries caption and state to copy; other action kinds link without copying
  // anything.
  if (a == nullptr) return;
  // Each setter sends its own change message, for example CM_TEXTCHANGED when the caption differs.
  SetCaption(a->Caption());
  SetEnabled(a->Enabled());
  SetVisible(a->Visible());
  SetHint(a->Hint());
}

void TControl::Click() {
  // A linked action runs unless the control has its own different handler.
  if (FAction != nullptr && !OnClick) {
    FAction->Execute();
    return;
  }
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::CMMouseEnter(TMessage& m) {
  // The news travels up, so containers know the pointer is over one of their children.
  if (FParent != nullptr) FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
  // LParam 0 means the pointer entered this control itself. A child passing the news up sends a
  // non-zero LParam, which is forwarded further but raises no OnMouseEnter here.
  if (m.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& m) {
  if (FParent != nullptr) FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
  // Same forwarding as CMMouseEnter: only LParam 0 raises OnMouseLeave.
  if (m.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

// Every point counts as a hit here.
void TControl::CMHitTest(TMessage& m) { m.Result = 1; }

}  // namespace kv
