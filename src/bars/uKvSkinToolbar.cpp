// The tool bar: construction, properties, free notifications, item state and scrolling.
#include "bars/uKvSkinToolbar.h"

#include <algorithm>
#include <cstdint>

#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomToolbar)
KV_IMPLEMENT_CLASS(TKvSkinToolbar)

namespace {

// The names under which BackgroundFillType and Align are streamed by PublishToolbar.
const TEnumNames kFillTypeNames = {"ftNormal", "ftTile", "ftAutoStretch", "ftCenter", "ftStretch", "ftGradient"};
const TEnumNames kAlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};

constexpr int kMaxSize = TKvSkinCustomToolbar::kMaxItemExtent;
// Sizes that cannot be negative: -5 becomes 0 and anything past kMaxItemExtent becomes
// kMaxItemExtent.
int ClampSize(int value) { return std::clamp(value, 0, kMaxSize); }

// A state strip of count frames. The change handler is attached only when one is given, and the
// scroll and dropdown sets pass none.
std::unique_ptr<TPngPictures> StateSet(const String& image, int count, TNotifyEvent::Handler changed) {
  auto set = std::make_unique<TPngPictures>();
  UseStateStrip(*set, image, count);
  if (changed) set->SetPicturesChanged(std::move(changed));
  return set;
}

// A strip whose frames run the other way: disabled first, normal last.
std::unique_ptr<TPngPictures> ReversedSet(const String& image, bool vertical) {
  auto set = std::make_unique<TPngPictures>();
  set->SetImage(image);
  set->SetCount(4);
  set->SetMultiLineMode(vertical);
  // Frames are indexed from 0, so normal is the fourth frame and disabled the first.
  set->SetNormal(3);
  set->SetHot(2);
  set->SetPressed(1);
  set->SetDisable(0);
  set->SetActive(true);
  return set;
}

}  // namespace

void TKvSkinToolbar::Publish(TPublisher& p) { PublishToolbar(p); }

// Shared by the plain tool bar and the tab set; the tab set registers some of these names again
// with its own defaults.
void PublishToolbar(TPublisher& p) {
  using B = TKvSkinCustomToolbar;
  p.Object("Items", &B::Items);
  p.Component("Images", &B::Images, &B::SetImages);
  p.Object("ButtonImage", &B::ButtonImage);
  p.Integer("ButtonWidth", &B::ButtonWidth, &B::SetButtonWidth).Default(48);
  p.Integer("ButtonHeight", &B::ButtonHeight, &B::SetButtonHeight).Default(48);
  p.Bool("AutoButtonWidth", &B::AutoButtonWidth, &B::SetAutoButtonWidth).Default(0);
  p.Integer("MaxButtonWidth", &B::MaxButtonWidth, &B::SetMaxButtonWidth).Default(0);
  p.Integer("SpaceSize", &B::SpaceSize, &B::SetSpaceSize).Default(3);
  p.Bool("MultiLine", &B::MultiLine, &B::SetMultiLine).Default(0);
  p.Integer("MarginSize", &B::MarginSize, &B::SetMarginSize).Default(20);
  p.Integer("MarginTextSize", &B::MarginTextSize, &B::SetMarginTextSize).Default(2);
  p.Object("TextOffset", &B::TextOffset);
  p.Object("DropdownMenuOffset", &B::DropdownMenuOffset);
  p.Integer("PressedOffset", &B::PressedOffset, &B::SetPressedOffset).Default(0);
  p.Integer("ScrollSize", &B::ScrollSize, &B::SetScrollSize).Default(15);
  p.Bool("ScrollButtonVisible", &B::ScrollButtonVisible, &B::SetScrollButtonVisible).Default(1);
  p.Bool("AllowArrowKeys", &B::AllowArrowKeys, &B::SetAllowArrowKeys).Default(0);
  p.Object("FontHot", &B::FontHot);
  p.Object("FontDown", &B::FontDown);
  p.Bool("DelayRefresh", &B::DelayRefresh, &B::SetDelayRefresh).Default(1);
  p.Integer("Alpha", &B::Alpha, &B::SetAlpha).Default(192);
  p.Set("BorderSides", &B::BorderSides, &B::SetBorderSides, kPanelSideNames).Default(0);
  p.Integer("BorderColor", &B::BorderColor, &B::SetBorderColor).Idents(ColorIdents()).Default(0xD9CBBA);
  p.Enum("Align", &B::Align, &B::SetAlign, kAlignNames).Default(alTop);
  p.Str("BackgroundImage", &B::BackgroundImage, &B::SetBackgroundImage);
  p.Enum("BackgroundFillType", &B::BackgroundFillType, &B::SetBackgroundFillType, kFillTypeNames).Default(ftNormal);
  p.Integer("BackgroundOffsetX", &B::BackgroundOffsetX, &B::SetBackgroundOffsetX).Default(0);
  p.Integer("BackgroundOffsetY", &B::BackgroundOffsetY, &B::SetBackgroundOffsetY).Default(0);
  p.Bool("DoubleBorder", &B::DoubleBorder, &B::SetDoubleBorder).Default(1);
  p.Event("OnItemClick", &B::OnItemClick);
  p.Event("OnItemDown", &B::OnItemDown);
  p.Event("OnItemFocusChanged", &B::OnItemFocusChanged);
  p.Event("OnDrawItem", &B::OnDrawItem);
  p.Event("OnButtonWidthChanged", &B::OnButtonWidthChanged);
  p.Event("OnCustomDraw", &B::OnCustomDraw);
}

TKvSkinCustomToolbar::TKvSkinCustomToolbar(TComponent* owner)
    : TKvSkinCustomPanel(owner),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FButtonImage(StateSet(u"KvSkinFlatBtn", 3, [this](TObject*) { RezieButtonImage(), Invalidate(); })),
      FDropdownPictures(StateSet(u"KvSkinDropdownMenu", 4, nullptr)),
      FBackPictures(StateSet(u"KvSkinBrower_back", 4, nullptr)),
      FFrontPictures(ReversedSet(u"KvSkinBrower_front", false)),
      FUpPictures(StateSet(u"KvSkinBrower_up", 4, nullptr)),
      FDownPictures(ReversedSet(u"KvSkinBrower_down", true)),
      FTextOffset(std::make_unique<TKvBtnItemOffset>(this, 0, 0)),
      FDropdownMenuOffset(std::make_unique<TKvBtnItemOffset>(this, -4, -4)),
      FFontHot(std::make_unique<TFont>()),
      FFontDown(std::make_unique<TFont>()),
      FTimer(std::make_unique<TSimpleTimer>(kScrollInterval, [this](TObject*) { TimerTick(); })) {
  FItems = std::make_unique<TKvSkinToolbarItems>(this, GetToolbarItemClass());
  // The up arrows run as a vertical strip, like the down arrows that ReversedSet builds vertical.
  FUpPictures->SetMultiLineMode(true);
  SetControlStyle(ControlStyle() | csActionClient);
  SetBorderSides(0);
  SetDelayRefresh(true);
  SetAlign(alTop);
  SetHeight(52);
  FImageChangeLink->OnChange = [this](TObject*) { ImagesChanged(); };
  FFontHot->SetOnChange([this](TObject*) { Invalidate(); });
  FFontDown->SetOnChange([this](TObject*) { Invalidate(); });
}

TKvSkinCustomToolbar::~TKvSkinCustomToolbar() {
  // The timer goes first (no tick into a half-destroyed bar); the items leave quietly.
  FTimer.reset();
  FItems->DetachToolbar();
  FItems.reset();
}

void TKvSkinCustomToolbar::BeforeDestruction() {
  // Detaching the image list before the base teardown drops the change link, so no image change
  // reaches a bar that is going away.
  SetImages(nullptr);
  TKvSkinCustomPanel::BeforeDestruction();
}

const TClassInfo& TKvSkinCustomToolbar::GetToolbarItemClass() const { return TKvSkinToolbarItem::StaticClassInfo(); }

const TClassInfo& TKvSkinCustomToolbar::GetToolbarItemsClass() const {
  return TKvSkinToolbarItems::StaticClassInfo();
}

TKvSkinToolbarItem* TKvSkinCustomToolbar::CreateToolbarItem() { return FItems->Add(); }

TKvSkinToolbarItem* TKvSkinCustomToolbar::ItemAt(int index) const {
  // Out-of-range indexes, -1 among them, give null, so callers may pass a cleared hot or focus
  // index straight in.
  return index >= 0 && index < FItems->Count() ? FItems->Items(index) : nullptr;
}

// --- properties

void TKvSkinCustomToolbar::SetImages(TCustomImageList* value) {
  // ChangeImageList reports whether the list actually changed; only a change repaints.
  if (!ChangeImageList(this, FImageChangeLink.get(), FImages, value)) return;
  ImagesChanged();
}

void TKvSkinCustomToolbar::ImagesChanged() {
  // A removed image list during destruction causes no repaint.
  if (!InState(csDestroying)) Invalidate();
}

void TKvSkinCustomToolbar::SetButtonWidth(int value) {
  if (!Store(FButtonWidth, ClampSize(value))) return;
  RezieButtonImage();
  Invalidate();
}

void TKvSkinCustomToolbar::SetButtonHeight(int value) {
  if (!Store(FButtonHeight, ClampSize(value))) return;
  RezieButtonImage();
  Invalidate();
}

void TKvSkinCustomToolbar::SetAutoButtonWidth(bool value) {
  if (Store(FAutoButtonWidth, value)) Invalidate();
}

void TKvSkinCustomToolbar::SetMaxButtonWidth(int value) {
  if (Store(FMaxButtonWidth, ClampSize(value))) Invalidate();
}

void TKvSkinCustomToolbar::SetSpaceSize(int value) {
  if (Store(FSpaceSize, ClampSize(value))) Invalidate();
}

void TKvSkinCustomToolbar::SetMultiLine(bool value) {
  if (!Store(FMultiLine, value)) return;
  // The scroll offset runs along the other axis after this change, so it starts again from zero.
  ResetDispOffset();
  Invalidate();
}

void TKvSkinCustomToolbar::SetMarginSize(int value) {
  // Margins and the pressed offset may be negative, and are bounded by plus or minus
  // kMaxItemExtent.
  if (Store(FMarginSize, std::clamp(value, -kMaxSize, kMaxSize))) Invalidate();
}

void TKvSkinCustomToolbar::SetMarginTextSize(int value) {
  if (Store(FMarginTextSize, std::clamp(value, -kMaxSize, kMaxSize))) Invalidate();
}

void TKvSkinCustomToolbar::SetPressedOffset(int value) {
  if (Store(FPressedOffset, std::clamp(value, -kMaxSize, kMaxSize))) Invalidate();
}

// No repaint is needed: the size is read only at the next scroll step.
void TKvSkinCustomToolbar::SetScrollSize(int value) { FScrollSize = ClampSize(value); }

void TKvSkinCustomToolbar::SetScrollButtonVisible(bool value) {
  if (Store(FScrollButtonVisible, value)) Invalidate();
}

void TKvSkinCustomToolbar::SetAllowArrowKeys(bool value) {
  FAllowArrowKeys = value;
  // The bar takes keyboard focus by Tab only while arrow keys are allowed.
  SetTabStop(value);
}

void TKvSkinCustomToolbar::SetAutoButtonImageColor(bool value) {
  if (Store(FAutoButtonImageColor, value)) Invalidate();
}

void TKvSkinCustomToolbar::SetFocusItemIndex(int value) {
  // An index with no item stores -1.
  FFocusItemIndex = ItemAt(value) != nullptr ? value : -1;
}

int TKvSkinCustomToolbar::VisibleItemCount() const {
  int count = 0;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Visible()) ++count;
  return count;
}

// Returns the first visible item whose rectangle holds the point. Hidden items, such as a tab
// being dragged, are never found.
int TKvSkinCustomToolbar::GetItemAt(TPoint p) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    const TKvSkinToolbarItem* item = FItems->Items(i);
    if (item->Visible() && PtInRect(item->Rect(), p)) return i;
  }
  return -1;
}

// --- items

void TKvSkinCustomToolbar::DoItemsChanged() {}

void TKvSkinCustomToolbar::DoItemClick(int index) {
  if (OnItemClick) OnItemClick(this, index);
}

void TKvSkinCustomToolbar::DoSetItemDown() {
  // The focused item goes down and every other item of its group goes up, so only one per group
  // stays down.
  TKvSkinToolbarItem* focus = ItemAt(FFocusItemIndex);
  if (focus == nullptr) return;
  focus->FDown = true;
  for (int i = 0; i < FItems->Count(); ++i) {
    TKvSkinToolbarItem* item = FItems->Items(i);
    if (item != focus && item->GroupIndex() == focus->GroupIndex()) item->FDown = false;
  }
  // OnItemDown may destroy the bar; after it nothing is touched unless the bar is still alive.
  const auto alive = FAlive.Watch();
  if (OnItemDown) OnItemDown(this, FFocusItemIndex);
  if (!*alive) return;
  Invalidate();
  if (OnItemFocusChanged) OnItemFocusChanged(this);
}

void TKvSkinCustomToolbar::DoDrawItem(TBitmap32& buffer, TKvSkinToolbarItem* item) {
  if (OnDrawItem) OnDrawItem(this, &buffer, static_cast<TKvSkinToolbarItemData*>(item));
}

void TKvSkinCustomToolbar::DoButtonWidthChanged(int& width) {
  if (OnButtonWidthChanged) OnButtonWidthChanged(this, width);
}

// Indexes past the leaving item move down with the items; its own are cleared. A deletion
// that lets the rest fit brings the scrolled items back to the start.
void TKvSkinCustomToolbar::ItemRemoving(int index) {
  const auto fix = [index](int& i) {
    if (i == index) i = -1;
    else if (i > index) --i;
  };
  fix(FHotItemIndex);
  fix(FFocusItemIndex);
  // The menu button's hot or pressed state belongs to the item that was hot or focused, so it is
  // cleared along with that item.
  if (FHotItemIndex < 0 && FHotOtherBtn == gbMenu) FHotOtherBtn = gbNone;
  if (FFocusItemIndex < 0 && FDownOtherBtn == gbMenu) FDownOtherBtn = gbNone;
  // Without scrolling there is nothing to bring back.
  if (FDispOffset == Point(0, 0)) return;
  const int sp = GetDPIScaledPixels(this, FSpaceSize);
  // The sum is 64-bit so many items of the largest extent cannot overflow. Example: space 3 and
  // two remaining items 100 wide give 3+103+103 = 209; on a bar 300 wide that fits, and the offset
  // resets.
  int64_t length = sp;
  for (int i = 0; i < FItems->Count(); ++i) {
    const TKvSkinToolbarItem* item = FItems->Items(i);
    if (i == index || !item->Visible()) continue;
    length += (FMultiLine ? item->Rect().Height() : item->Rect().Width()) + sp;
  }
  if (length <= (FMultiLine ? Height() : Width())) ResetDispOffset();
}

// Example moving from 1 to 3: 1 becomes 3, 2 becomes 1, 3 becomes 2 and 0 stays 0. Moving from 3
// to 1: 1 becomes 2, 2 becomes 3 and 3 becomes 1.
int TKvSkinCustomToolbar::MovedIndex(int i, int from, int to) {
  if (i == from) return to;
  if (from < i && i <= to) return i - 1;
  if (to <= i && i < from) return i + 1;
  return i;
}

void TKvSkinCustomToolbar::ItemMoving(int from, int to) {
  FHotItemIndex = MovedIndex(FHotItemIndex, from, to);
  FFocusItemIndex = MovedIndex(FFocusItemIndex, from, to);
}

void TKvSkinCustomToolbar::Notification(TComponent* component, TOperation operation) {
  TKvSkinCustomPanel::Notification(component, operation);
  // Once the items have been released, removals are ignored. Otherwise the image list, and each
  // item's dropdown menu and action, are cleared when the component they name goes away.
  if (operation != TOperation::opRemove || !FItems) return;
  if (component == FImages) {
    FImages = nullptr;
    ImagesChanged();
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    TKvSkinToolbarItem* item = FItems->Items(i);
    if (item->FDropdownMenu == component) item->FDropdownMenu = nullptr;
    if (item->Action() == component) item->SetAction(nullptr);
  }
}

void TKvSkinCustomToolbar::Loaded() {
  TKvSkinCustomPanel::Loaded();
  // Sizes read from the stream are applied to the button image once, after loading.
  RezieButtonImage();
  Invalidate();
}

// --- scrolling

void TKvSkinCustomToolbar::ResetDispOffset() {
  FDispOffset = Point(0, 0);
  Invalidate();
}

void TKvSkinCustomToolbar::Resize() {
  TKvSkinCustomPanel::Resize();
  // The scroll buttons follow the new size, and the offset goes back to the start.
  PlaceScrollButtons();
  // With a button width of 0 the button image depends on the bar's size, so it is resized again
  // here.
  if (FButtonWidth == 0) RezieButtonImage();
  ResetDispOffset();
}

// In a row the front button sits at the right edge and the back button left of it; in a
// column the down button sits at the bottom right and the up button above it.
void TKvSkinCustomToolbar::PlaceScrollButtons() {
  const int w = Width(), h = Height();
  if (!FMultiLine) {
    const int fw = FFrontPictures->GetSingleWidth(), fh = FFrontPictures->GetSingleHeight();
    const int bw = FBackPictures->GetSingleWidth(), bh = FBackPictures->GetSingleHeight();
    // Example: a bar 300 wide with 20 by 20 front and 16-wide back pictures puts front at
    // (279,2,299,22) and back at (262,2,278,22).
    FGoFrontBtnRect = Bounds(w - 1 - fw, 2, fw, fh);
    FGoBackBtnRect = Bounds(FGoFrontBtnRect.Left - 1 - bw, 2, bw, bh);
    return;
  }
  const int dw = FDownPictures->GetSingleWidth(), dh = FDownPictures->GetSingleHeight();
  const int uw = FUpPictures->GetSingleWidth(), uh = FUpPictures->GetSingleHeight();
  // Each rectangle keeps one pixel from the right edge, and the down button keeps two from the
  // bottom.
  FGoFrontBtnRect = Rect(w - 1 - dw, h - 2 - dh, w - 1, h - 2);
  FGoBackBtnRect = Rect(w - 1 - uw, FGoFrontBtnRect.Top - 1 - uh, w - 1, FGoFrontBtnRect.Top - 1);
}

// One step, judged on a fresh layout. A back step never leaves the items past the start.
void TKvSkinCustomToolbar::ScrollStep(TOtherButtonKind button) {
  int& offset = FMultiLine ? FDispOffset.Y : FDispOffset.X;
  // Example with a scroll size of 15: a back step from -10 gives min(0, 5) = 0, and a front step
  // from -15 gives -30.
  if (button == gbBack) offset = std::min(0, offset + GetDPIScaledPixels(this, FScrollSize));
  else offset -= GetDPIScaledPixels(this, FScrollSize);
  Invalidate();
}

bool TKvSkinCustomToolbar::DoClickGoBackButton() {
  // The layout is refreshed first, so the offset and the stop and disabled flags tested next
  // describe the current items.
  LayoutItems();
  if (FStopScroll || (FMultiLine ? FDispOffset.Y : FDispOffset.X) >= 0) return false;
  ScrollStep(gbBack);
  return true;
}

bool TKvSkinCustomToolbar::DoClickGoFrontButton() {
  LayoutItems();
  // A front step is refused when scrolling is stopped, not enabled, or the front button is
  // disabled.
  if (FStopScroll || !FEnabledScroll || FFrontDisabled) return false;
  ScrollStep(gbFront);
  return true;
}

void TKvSkinCustomToolbar::ScrollBack() {
  // Marks the button hot as a pointer over it would, then steps as a click does.
  FHotOtherBtn = gbBack;
  DoClickGoBackButton();
}

void TKvSkinCustomToolbar::ScrollFront() {
  FHotOtherBtn = gbFront;
  DoClickGoFrontButton();
}

void TKvSkinCustomToolbar::TimerTick() {
  // Steps repeat only while a scroll button is held and still under the pointer. Held but left,
  // the timer keeps running without stepping; it stops once neither scroll button is held.
  if (FDownOtherBtn == gbBack && FHotOtherBtn == gbBack) DoClickGoBackButton();
  else if (FDownOtherBtn == gbFront && FHotOtherBtn == gbFront) DoClickGoFrontButton();
  else if (FDownOtherBtn != gbBack && FDownOtherBtn != gbFront) FTimer->SetEnabled(false);
}

}  // namespace kv
