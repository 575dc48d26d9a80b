// The skinned scroll bar: properties, range handling, geometry and painting.
#include "forms/uKvSkinScrollBar.h"

#include <algorithm>

#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/MessageLoop.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinScrollBar)

namespace {
// Listed in the order of the TScrollBarKind values used by Kind.
const TEnumNames kKindNames = {"sbHorizontal", "sbVertical"};
}  // namespace

// The order matches the image index constants. DrawButton relies on each normal, highlight and
// down triple being consecutive, because it adds 1 for hot and 2 for pressed.
const char* const TKvSkinScrollBar::kImageNames[kImageCount] = {
    "Scrollbar_bkg",
    "Scrollbar_bar_normal",
    "Scrollbar_bar_highlight",
    "Scrollbar_bar_down",
    "Scrollbar_arrowup_normal",
    "Scrollbar_arrowup_highlight",
    "Scrollbar_arrowup_down",
    "Scrollbar_arrowdown_normal",
    "Scrollbar_arrowdown_highlight",
    "Scrollbar_arrowdown_down",
    "Scrollbar_horz_bkg",
    "Scrollbar_horzbar_normal",
    "Scrollbar_horzbar_highlight",
    "Scrollbar_horzbar_down",
    "Scrollbar_arrowleft_normal",
    "Scrollbar_arrowleft_highlight",
    "Scrollbar_arrowleft_down",
    "Scrollbar_arrowright_normal",
    "Scrollbar_arrowright_highlight",
    "Scrollbar_arrowright_down",
};

// For example, index 0 gives "KvSkin" followed by "Scrollbar_bkg".
String TKvSkinScrollBar::DefaultImage(int index) { return S("KvSkin") + S(kImageNames[index]); }

// The fold expression publishes one string property per image index. Each index gets its own
// getter, setter and stored-check instantiation, so the form file names match kImageNames.
template <int... I>
void TKvSkinScrollBar::PublishImages(TPublisher& p, std::integer_sequence<int, I...>) {
  using B = TKvSkinScrollBar;
  (p.Str(kImageNames[I], &B::ImageAt<I>, &B::SetImageAt<I>).Stored(&B::ImageStored<I>), ...);
}

void TKvSkinScrollBar::Publish(TPublisher& p) {
  using B = TKvSkinScrollBar;
  p.Enum("Kind", &B::Kind, &B::SetKind, kKindNames).Default(sbHorizontal);
  // Min and Max are published before PageSize because SetPageSize limits the page to the range
  // that is already set.
  p.Integer("Min", &B::Min, &B::SetMin).Default(0);
  p.Integer("Max", &B::Max, &B::SetMax).Default(100);
  // The page is read before the position, so a stored position near the end stays valid.
  p.Integer("PageSize", &B::PageSize, &B::SetPageSize).Default(0);
  p.Integer("Position", &B::Position, &B::SetPosition).Default(0);
  p.Integer("SmallChange", &B::SmallChange, &B::SetSmallChange).Default(1);
  p.Integer("LargeChange", &B::LargeChange, &B::SetLargeChange).Default(1);
  p.Bool("AutoHide", &B::AutoHide, &B::SetAutoHide).Default(0);
  p.Bool("CanFocused", &B::CanFocused, &B::SetCanFocused).Default(0);
  PublishImages(p, std::make_integer_sequence<int, kImageCount>{});
  p.Event("OnChange", &B::OnChange);
  p.Event("OnLastChange", &B::OnLastChange);
  p.Event("OnUpButtonClick", &B::OnUpButtonClick);
  p.Event("OnDownButtonClick", &B::OnDownButtonClick);
  p.Event("OnPageUp", &B::OnPageUp);
  p.Event("OnPageDown", &B::OnPageDown);
}

TKvSkinScrollBar::TKvSkinScrollBar(TComponent* owner) : TKvSkinCustomControl(owner) {
  for (int i = 0; i < kImageCount; ++i) FImages[i] = DefaultImage(i);
  SetColor(clWhite);
  SetBounds(Left(), Top(), 200, 19);
  FBarWidth = 19;
  SetTransparent(true);
}

TKvSkinScrollBar::~TKvSkinScrollBar() = default;

TKvSkinImage* TKvSkinScrollBar::Picture(int index) const {
  const TKvResID& id = FImages[static_cast<size_t>(index)];
  // An empty id gives nullptr without a lookup, so callers must handle a missing picture.
  return id.empty() ? nullptr : KvGetImageByName(id, true);
}

void TKvSkinScrollBar::SetImage(int index, const TKvResID& value) {
  // An index outside the table, or the value already held, is ignored and causes no repaint.
  if (index < 0 || index >= kImageCount || FImages[index] == value) return;
  FImages[index] = value;
  Invalidate();
}

// --- range

int TKvSkinScrollBar::LastPosition() const {
  // A page larger than the range leaves the thumb at the start, never below the minimum.
  if (FPageSize > 0) return std::max(FMin, FMax - FPageSize + 1);
  // For example, Min 0, Max 100 and page 10 give 91. A page of 200 gives max(0, -99), which is 0.
  return std::max(FMin, FMax);
}

void TKvSkinScrollBar::SetPosition(int value) {
  // LastPosition is never below FMin, so the clamp bounds are always in order.
  value = std::clamp(value, FMin, LastPosition());
  if (value == FPosition) return;
  FPosition = value;
  Invalidate();
  // OnChange fires only when the position really changes.
  DoChange();
}

void TKvSkinScrollBar::DoChange() {
  if (OnChange) OnChange(this);
}

void TKvSkinScrollBar::SetMin(int value) {
  FMin = value;
  // Only the lower bound is enforced here, and no OnChange is raised.
  if (FPosition < FMin) FPosition = FMin;
  Invalidate();
}

// Only a position the new range no longer allows moves; the change raises no event.
void TKvSkinScrollBar::SetMax(int value) {
  FMax = value;
  // For example, Max going from 100 to 50 with page 10 moves position 80 to 41, silently.
  if (FPosition > LastPosition()) FPosition = LastPosition();
  Invalidate();
}

// The page is limited to the range and the position follows it, as in SetMax; a page that
// arrives after the position (form streams, hosts) is kept rather than dropped.
void TKvSkinScrollBar::SetPageSize(int value) {
  // The span is computed in 64 bits so that Max - Min + 1 cannot overflow. For example, Min 0 and
  // Max 100 give 101, so a page of 500 becomes 101; an inverted range gives a page of 0.
  const int64_t span = static_cast<int64_t>(FMax) - FMin + 1;
  FPageSize = static_cast<int>(std::clamp<int64_t>(value, 0, std::max<int64_t>(span, 0)));
  if (FPosition > LastPosition()) FPosition = LastPosition();
  Invalidate();
}

void TKvSkinScrollBar::SetSmallChange(int value) {
  FSmallChange = value;
  Invalidate();
}

void TKvSkinScrollBar::SetLargeChange(int value) {
  FLargeChange = value;
  Invalidate();
}

void TKvSkinScrollBar::SetRange(int aMin, int aMax, int aPageSize, int aPosition) {
  // At design time the call changes nothing.
  if (Designing(*this)) return;
  FMin = aMin;
  FMax = aMax;
  FPageSize = std::max(0, aPageSize);
  // OnChange, raised from SetPosition, may destroy this control. The watch detects that so nothing
  // further touches freed members.
  const TAliveFlag& alive = FAlive;
  auto watch = alive.Watch();
  // An out-of-range position goes through SetPosition, which clamps it and may fire OnChange. An
  // in-range one is stored directly and raises no event.
  if (aPosition < FMin) SetPosition(FMin);
  else if (aPosition > LastPosition()) SetPosition(LastPosition());
  else FPosition = aPosition;
  if (!*watch) return;
  if (FAutoHide) {
    // With AutoHide, the bar is visible exactly when there is a page.
    const bool show = FPageSize != 0;
    if (show != Visible()) {
      SetVisible(show);
      // An aligned bar changes its parent's layout when it shows or hides, so a relayout timer is
      // set to fire after 50 ms.
      if (Align() != alNone && HandleAllocated()) SetTimer(WindowHandle(), kRelayoutTimer, 50);
    }
  }
  Invalidate();
}

void TKvSkinScrollBar::SetAutoHide(bool value) {
  FAutoHide = value;
  // At run time AutoHide hides the bar at once; SetRange shows it again when a page arrives.
  if (value && !Designing(*this)) SetVisible(false);
}

void TKvSkinScrollBar::SetCanFocused(bool value) {
  FCanFocused = value;
  // The bar joins the tab order only when it can take focus.
  SetTabStop(value);
}

void TKvSkinScrollBar::SetKind(TScrollBarKind value) {
  if (FKind != value) {
    FKind = value;
    Invalidate();
  }
  // While loading, the bounds may still be unset, so the swap is skipped.
  if (InState(csLoading)) return;
  const bool contradicts = Vertical() ? Height() < Width() : Width() < Height();
  // Width and height are swapped when they contradict the kind. For example, a vertical bar of
  // 200x19 becomes 19x200.
  if (contradicts) SetBounds(Left(), Top(), Height(), Width());
}

void TKvSkinScrollBar::SetBindingWinControl(TWinControl* value) {
  if (FBindingWinControl == value) return;
  // The free notification lets Notification clear the pointer when the bound control is destroyed.
  if (FBindingWinControl) FBindingWinControl->RemoveFreeNotification(this);
  FBindingWinControl = value;
  if (value) value->FreeNotification(this);
}

void TKvSkinScrollBar::Notification(TComponent* component, TOperation operation) {
  TKvSkinCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FBindingWinControl)
    FBindingWinControl = nullptr;
}

void TKvSkinScrollBar::StartScroll() {
  // Sets the change timer to fire every 10 ms on the bar's window; nothing happens without a
  // handle.
  if (HandleAllocated()) SetTimer(WindowHandle(), kChangeTimer, 10);
}

void TKvSkinScrollBar::StopTimer() {
  if (HandleAllocated()) KillTimer(WindowHandle(), kRepeatTimer);
  TimerMode = 0;
}

// The pressed look for focus applies only when the bar may take focus.
bool TKvSkinScrollBar::IsFocused() const { return FCanFocused && Focused(); }

void TKvSkinScrollBar::SetBounds(int left, int top, int width, int height) {
  TKvSkinCustomControl::SetBounds(left, top, width, height);
  Invalidate();
}

// The thickness always follows the track picture of the kind.
void TKvSkinScrollBar::ForceThickness() {
  if (Vertical()) {
    TKvSkinImage* bkg = Picture(iBkg);
    // A missing track picture makes the thickness 0.
    const int w = bkg ? bkg->Width() : 0;
    if (Width() != w) SetBounds(Left(), Top(), w, Height());
  } else {
    TKvSkinImage* bkg = Picture(iHorzBkg);
    const int h = bkg ? bkg->Height() : 0;
    if (Height() != h) SetBounds(Left(), Top(), Width(), h);
  }
}

// --- geometry

int TKvSkinScrollBar::ThumbLength(int trackLength) const {
  // The minimum thumb length is 21 pixels, scaled to the control's DPI; it is also used when there
  // is no page.
  const int minimum = GetDPIScaledPixels(this, 21);
  if (FPageSize <= 0) return minimum;
  const int64_t span = static_cast<int64_t>(FMax) - FMin + 1;
  // The thumb takes the page's share of the track. For example, a 200-pixel track, page 50 and
  // span 100 give 100 pixels.
  const int length = span == 0 ? 0 : static_cast<int>(Round(static_cast<double>(trackLength) * FPageSize / span));
  return std::max(length, minimum);
}

void TKvSkinScrollBar::CalcRects() {
  // Without a page, the fraction runs over Min to Max. For example, Min 0, Max 100 and position 25
  // give 0.25.
  double kf = FMin == FMax ? 0.0 : static_cast<double>(FPosition - FMin) / (static_cast<double>(FMax) - FMin);
  const int w = Width(), h = Height();
  if (Vertical()) {
    if (TKvSkinImage* up = Picture(iUpNormal)) {
      const int ah = up->Height();
      // The button named DOWNBUTTON is placed at the top or left and UPBUTTON at the bottom or
      // right. The track lies between them.
      FButtons[DOWNBUTTON].Rect = TRect{0, 0, w, ah};
      FButtons[UPBUTTON].Rect = TRect{0, h - ah, w, h};
      NewTrackArea = TRect{0, ah, w, h - ah};
    }
  } else if (TKvSkinImage* left = Picture(iLeftNormal)) {
    const int aw = left->Width(), ah = left->Height();
    FButtons[DOWNBUTTON].Rect = TRect{0, 0, aw, ah};
    FButtons[UPBUTTON].Rect = TRect{w - aw, 0, w, h};
    NewTrackArea = TRect{aw, 0, w - aw, h};
  }
  const int start = Vertical() ? NewTrackArea.Top : NewTrackArea.Left;
  const int end = Vertical() ? NewTrackArea.Bottom : NewTrackArea.Right;
  const int length = ThumbLength(end - start);
  if (FPageSize > 0) {
    // With a page, the fraction runs over the positions that can actually be reached. For example,
    // Min 0, Max 100, page 10 and position 91 give 91 / 91 = 1. A page covering the whole range
    // leaves no travel, so the thumb sits at the start (vertical) or the end (horizontal).
    const int64_t denominator = static_cast<int64_t>(FMax) - FPageSize + 1 - FMin;
    if (denominator >= 1) kf = static_cast<double>(FPosition - FMin) / static_cast<double>(denominator);
    else kf = Vertical() ? 0.0 : 1.0;
  }
  Offset1 = start + length / 2;
  Offset2 = end - length / 2;
  // The thumb's centre travels from Offset1 to Offset2. For example, a track from 17 to 183 with a
  // 40-pixel thumb gives 37 to 163, and kf 0.5 puts the centre at 100.
  BOffset = static_cast<int>(Round((Offset2 - Offset1) * kf));
  const int c = Offset1 + BOffset;
  // Each side takes length / 2, so an odd length draws one pixel shorter.
  FButtons[THUMB].Rect = Vertical() ? TRect{0, c - length / 2, w, c + length / 2}
                                    : TRect{c - length / 2, 0, c + length / 2, h};
}

int TKvSkinScrollBar::CalcValue(int offset) {
  double f = 0;
  if (FPageSize > 0) {
    const int start = Vertical() ? NewTrackArea.Top : NewTrackArea.Left;
    const int end = Vertical() ? NewTrackArea.Bottom : NewTrackArea.Right;
    const int length = Vertical() ? FButtons[THUMB].Rect.Height() : FButtons[THUMB].Rect.Width();
    Offset1 = start + length / 2;
    Offset2 = end - length / 2;
    // With a page, the drag offset is added to OldBOffset, the thumb offset kept for the drag. The
    // travel is recomputed from the thumb's current size.
    if (Offset2 - Offset1 > 0) f = static_cast<double>(offset + OldBOffset) / (Offset2 - Offset1);
  } else if (Offset2 - Offset1 > 0) {
    // Without a page, the offset is measured against the Offset1 and Offset2 left by the last
    // CalcRects.
    f = static_cast<double>(offset) / (Offset2 - Offset1);
  }
  f = std::clamp(f, 0.0, 1.0);
  const double span = FPageSize > 0 ? static_cast<double>(FMax) - FMin - FPageSize + 1
                                    : static_cast<double>(FMax) - FMin;
  // For example, Min 0, Max 100, page 10 and f 0.25 give 0 + Round(22.75), which is 23.
  return FMin + static_cast<int>(Round(f * span));
}

// --- painting

void TKvSkinScrollBar::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  if (Width() <= 0 || Height() <= 0) return;
  TKvSkinImage* leftHot = Picture(iLeftHighlight);
  TKvSkinImage* upHot = Picture(iUpHighlight);
  TKvSkinImage* horzBkg = Picture(iHorzBkg);
  TKvSkinImage* bkg = Picture(iBkg);
  // If any of these four pictures is missing, nothing but the base body is drawn.
  if (!leftHot || !upHot || !horzBkg || !bkg) return;
  CalcRects();
  if (Vertical()) {
    int length = Height() - 2 * upHot->Height();
    if (length > 0) {
      // The track picture is stretched to the space between the arrows, never shorter than the
      // picture itself.
      length = std::max(length, bkg->Height());
      ResizeVertImg(bkg, length)->DrawTo(buffer, 0, upHot->Height());
    }
  } else {
    int length = Width() - 2 * leftHot->Width();
    if (length > 0) {
      length = std::max(length, horzBkg->Width());
      ResizeHorzImg(horzBkg, length, 0)->DrawTo(buffer, leftHot->Width(), 0);
    }
  }
  // The loop starts at THUMB only when enabled, so a disabled bar draws its arrows but no thumb.
  for (int i = Enabled() ? THUMB : UPBUTTON; i < BUTCOUNT; ++i) DrawButton(buffer, i);
}

void TKvSkinScrollBar::DrawButton(TBitmap32& buffer, int index) {
  const TkvControlButton& b = FButtons[index];
  const bool pressed = b.Down || IsFocused();
  int image = -1;
  if (index == THUMB) {
    const int base = Vertical() ? iBarNormal : iHorzBarNormal;
    // The state is offset from the normal picture: +2 for pressed or focused, +1 for hover.
    image = pressed ? base + 2 : b.MouseIn ? base + 1 : base;
  } else {
    const int base = index == UPBUTTON ? (Vertical() ? iDownNormal : iRightNormal)
                                       : (Vertical() ? iUpNormal : iLeftNormal);
    if (pressed) image = base + 2;
    else if (b.MouseIn) image = base + 1;
    else if (FMouseInClientRect) image = base;
  }
  TKvSkinImage* picture = image >= 0 ? Picture(image) : nullptr;
  // A button whose rect CalcRects never set, such as one without an arrow picture, stays empty and
  // is skipped.
  if (!picture || b.Rect.IsEmpty()) return;
  if (Vertical()) ResizeVertImg(picture, b.Rect.Height())->DrawTo(buffer, b.Rect.Left, b.Rect.Top);
  else ResizeHorzImg(picture, b.Rect.Width(), 0)->DrawTo(buffer, b.Rect.Left, b.Rect.Top);
}

}  // namespace kv
