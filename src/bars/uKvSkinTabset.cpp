// The tab set: its defaults, close buttons and the press and hover handling around them.
#include "bars/uKvSkinTabset.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvTabsetItemDragObject)
KV_IMPLEMENT_CLASS(TKvSkinCustomTabset)
KV_IMPLEMENT_CLASS(TKvSkinTabset)

namespace {

// The extra width of every tab with automatic widths, at 96 DPI: room for the close button.
constexpr int kAutoWidthExtra = 22;

void InitFont(TFont& font, int size, TColor color) {
  font.SetSize(size);
  font.SetColor(color);
}

}  // namespace

// The base tool bar's properties come first; the values that follow match those the constructor
// sets.
void TKvSkinTabset::Publish(TPublisher& p) {
  using T = TKvSkinCustomTabset;
  PublishToolbar(p);
  // The tab set's own defaults.
  p.Integer("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Default(110);
  p.Integer("ButtonHeight", &T::ButtonHeight, &T::SetButtonHeight).Default(38);
  p.Integer("SpaceSize", &T::SpaceSize, &T::SetSpaceSize).Default(0);
  p.Integer("Alpha", &T::Alpha, &T::SetAlpha).Default(255);
  p.Bool("DelayRefresh", &T::DelayRefresh, &T::SetDelayRefresh).Default(0);
  p.Bool("CloseButtonVisible", &T::CloseButtonVisible, &T::SetCloseButtonVisible).Default(0);
  p.Object("CloseButton", &T::CloseButton);
  p.Object("CloseButtonOffset", &T::CloseButtonOffset);
  p.Bool("AllowDragTab", &T::AllowDragTab, &T::SetAllowDragTab).Default(0);
  p.Event("OnCloseButtonClick", &T::OnCloseButtonClick);
  p.Event("OnPaintCloseButton", &T::OnPaintCloseButton);
}

TKvSkinCustomTabset::TKvSkinCustomTabset(TComponent* owner)
    : TKvSkinCustomToolbar(owner),
      FCloseButton(std::make_unique<TPngPictures>()),
      FCloseButtonOffset(std::make_unique<TKvOffset>()) {
  // The close button's strip has two frames, and the pressed state uses the second one. Changing
  // its pictures or its offset repaints the tab set.
  UseStateStrip(*FCloseButton, u"KvSkinMini_close_btn", 2);
  FCloseButton->SetPressed(1);
  FCloseButton->SetPicturesChanged([this](TObject*) { Invalidate(); });
  FCloseButtonOffset->SetX(4);
  FCloseButtonOffset->SetY(3);
  FCloseButtonOffset->SetOnChanged([this](TObject*) { Invalidate(); });
  UseStateStrip(*ButtonImage(), u"KvSkinColor_tabs", 3);
  // These setters replace the plain tool bar's values, 48 by 48 with a space of 3.
  SetButtonWidth(110);
  SetButtonHeight(38);
  SetHeight(38);
  SetSpaceSize(0);
  SetAlpha(255);
  SetBorderSides(0);
  SetDelayRefresh(false);
  InitFont(Font(), 9, static_cast<TColor>(0x181818));
  InitFont(*FontHot(), 9, static_cast<TColor>(0x5146E3));
  InitFont(*FontDown(), 9, clWhite);
}

TKvSkinCustomTabset::~TKvSkinCustomTabset() = default;

void TKvSkinCustomTabset::SetCloseButtonVisible(bool value) {
  // When Store reports that the value did not change, nothing happens. Otherwise the hot close
  // button is cleared, because it may no longer exist.
  if (!Store(FCloseButtonVisible, value)) return;
  FCBHotIndex = -1;
  Invalidate();
}

// The offset as this display shows it; any value a stream holds stays a usable distance.
TPoint TKvSkinCustomTabset::CloseButtonOffsetScaled() const {
  // Each axis is clamped before scaling, so an extreme value from a stream is bounded before it is
  // multiplied.
  const int limit = kMaxItemExtent;
  return GetDPIScaledPixels(this, Point(std::clamp(FCloseButtonOffset->X(), -limit, limit),
                                        std::clamp(FCloseButtonOffset->Y(), -limit, limit)));
}

int TKvSkinCustomTabset::GetExWidth() {
  if (!FCloseButtonVisible) return 0;
  // The extra width is one frame of the close button plus the scaled horizontal offset, or 0 when
  // close buttons are hidden.
  return FCloseButton->GetSingleWidth() + CloseButtonOffsetScaled().X;
}

void TKvSkinCustomTabset::DoButtonWidthChanged(int& width) {
  // The widening is done before the base raises OnButtonWidthChanged, so the handler sees, and may
  // change, the width with the room already added.
  width += GetDPIScaledPixels(this, kAutoWidthExtra);
  TKvSkinCustomToolbar::DoButtonWidthChanged(width);
}

bool TKvSkinCustomTabset::CloseButtonAllowed(TKvSkinToolbarItem* item) {
  // The drag placeholder never gets a close button. Otherwise OnPaintCloseButton may veto a tab's
  // button through allow.
  if (!FCloseButtonVisible || item == nullptr || item == FDestDragToolbarItem) return false;
  bool allow = true;
  if (OnPaintCloseButton) OnPaintCloseButton(this, item, allow);
  return allow;
}

TRect TKvSkinCustomTabset::CloseButtonRect(int index) {
  TKvSkinToolbarItem* item = ItemAt(index);
  if (!CloseButtonAllowed(item)) return TRect{};
  const TPoint offset = CloseButtonOffsetScaled();
  const int w = FCloseButton->GetSingleWidth(), h = FCloseButton->GetSingleHeight();
  const TRect& tab = item->Rect();
  // Example: tab (0,0,110,38), offset (4,3) and a 16 by 16 button give (90,3,106,19).
  return Rect(tab.Right - offset.X - w, tab.Top + offset.Y, tab.Right - offset.X, tab.Top + offset.Y + h);
}

// The close button after the tab, pressed while held, hot while hovered.
void TKvSkinCustomTabset::DoDrawItem(TBitmap32& buffer, TKvSkinToolbarItem* item) {
  const int index = item->Index();
  if (!Designing(*this)) {
    const TRect r = CloseButtonRect(index);
    const bool hot = index == FCBHotIndex;
    // The pressed frame shows only while the button is both hot and held. A press that moved off
    // the button shows the normal frame.
    const int frame = hot && FMousePressed ? FCloseButton->Pressed() : hot ? FCloseButton->Hot() : FCloseButton->Normal();
    if (TKvSkinImage* picture = r.IsEmpty() ? nullptr : FCloseButton->Frame(frame)) buffer.Draw(r.Left, r.Top, *picture);
  }
  // The base raises OnDrawItem after the close button is drawn, so a handler paints over it.
  TKvSkinCustomToolbar::DoDrawItem(buffer, item);
}

void TKvSkinCustomTabset::UpdateCloseButtonHot(TPoint p) {
  int hot = -1;
  // Nothing counts as hot while a scroll or menu button is hot, or when no tab is under the
  // pointer. A repaint follows only when the hot index changes.
  if (FCloseButtonVisible && HotOtherBtn() == gbNone && HotItemIndex() >= 0 &&
      PtInRect(CloseButtonRect(HotItemIndex()), p))
    hot = HotItemIndex();
  if (Store(FCBHotIndex, hot)) Invalidate();
}

void TKvSkinCustomTabset::MouseLeft() {
  TKvSkinCustomToolbar::MouseLeft();
  FCBHotIndex = -1;
  FMousePressed = false;
}

// A tab that goes takes its indexes with it; those past it move down.
void TKvSkinCustomTabset::ItemRemoving(int index) {
  TKvSkinToolbarItem* item = ItemAt(index);
  if (item == FSourceDragToolbarItem) FSourceDragToolbarItem = nullptr;
  if (item == FDestDragToolbarItem) FDestDragToolbarItem = nullptr;
  if (FCBHotIndex == index) FCBHotIndex = -1;
  else if (FCBHotIndex > index) --FCBHotIndex;
  TKvSkinCustomToolbar::ItemRemoving(index);
}

void TKvSkinCustomTabset::ItemMoving(int from, int to) {
  FCBHotIndex = MovedIndex(FCBHotIndex, from, to);
  TKvSkinCustomToolbar::ItemMoving(from, to);
}

void TKvSkinCustomTabset::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  // Other buttons and design time get only the base handling.
  if (button != mbLeft || Designing(*this)) return TKvSkinCustomToolbar::MouseDown(button, shift, x, y);
  // The first press point is kept until release; it is both the drag origin and the way the
  // dragged tab is found.
  if (!FMousePressed) FOldMouseDownPt = Point(x, y);
  FMousePressed = true;
  if (CanFocus() && !Focused()) SetFocus();
  // A press on a hot close button goes to its handler instead of the base press. FPressConsumed
  // stops a drag from starting, and the method returns right after the handler.
  if (FCBHotIndex >= 0 && OnCloseButtonClick) {
    FPressConsumed = true;
    Invalidate();
    OnCloseButtonClick(this, FCBHotIndex);
    return;
  }
  TKvSkinCustomToolbar::MouseDown(button, shift, x, y);
}

void TKvSkinCustomTabset::MouseMove(TShiftState shift, int x, int y) {
  TKvSkinCustomToolbar::MouseMove(shift, x, y);
  if (Designing(*this)) return;
  UpdateCloseButtonHot(Point(x, y));
  // Example: a press at (50,10) moved to (61,12) has moved, since 11 is more than 10.
  const bool moved = std::abs(x - FOldMouseDownPt.X) > kDragThreshold || std::abs(y - FOldMouseDownPt.Y) > kDragThreshold;
  // A drag starts only once per press, and only when it is allowed, the close button did not take
  // the press, no drag is under way, a tab lies under the press point and no scroll or menu button
  // was pressed.
  if (FAllowDragTab && FMousePressed && !FPressConsumed && FSourceDragToolbarItem == nullptr && moved &&
      ItemAt(GetItemAt(FOldMouseDownPt)) != nullptr && FDownOtherBtn == gbNone)
    StartTabDrag();
}

// The release that the framework sends when a drag starts ends the press without a click.
void TKvSkinCustomTabset::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  // During a tab drag the base is skipped, so the release clicks nothing; only the press flags are
  // cleared.
  if (button == mbLeft && FSourceDragToolbarItem != nullptr) {
    FMousePressed = FPressConsumed = false;
    return;
  }
  // The base release may raise a click handler that destroys the tab set; after it, members are
  // touched only while the watch reports the control alive.
  const auto alive = FAlive.Watch();
  TKvSkinCustomToolbar::MouseUp(button, shift, x, y);
  if (!*alive || button != mbLeft) return;
  FMousePressed = FPressConsumed = false;
  Invalidate();
}

}  // namespace kv
