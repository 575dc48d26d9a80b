// The skinned tool bar: buttons and spacers laid out in a row (or a column) on a skinned panel,
// each button with a stretched skin background per state, an icon from an image list, a
// caption, an optional drop-down menu part, check behaviour (groups, all-up) and an optional
// action. Items that do not fit are scrolled with two arrow buttons.
//
// Items are referred to by their index in the collection. The bar keeps the hot and the focus
// index; deleting an item fixes both up (an index past the deleted one moves down, the deleted
// one's is cleared), so handlers that delete items (a tab's close button) leave them valid.
#pragma once

#include <memory>

#include "controls/uKvCustomButton.h"
#include "controls/uKvSkinPanel.h"
#include "controls/uSimpleTimer.h"
#include "platform/rtl/Collection.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace kv {

class TKvSkinCustomToolbar;
class TKvSkinToolbarItem;
class TKvSkinToolbarItemData;

enum TToolbarItemKind { tkButton, tkSpacer };
// Where the caption lies relative to the icon.
enum TToolbarItemLayout { ilBottom, ilTop, ilLeft, ilRight };
// Which extra part of the bar is hot or pressed.
enum TOtherButtonKind { gbNone, gbBack, gbFront, gbMenu };

// (sender, item index)
using TToolbarClickEvent = TEvent<TObject*, int>;
// (sender, the automatic width, which the handler may change)
using TToolbarButtonWidthEvent = TEvent<TObject*, int&>;
// (sender, the buffer, the item just drawn)
using TKvToolbarItemDrawEnvent = TEvent<TObject*, TBitmap32*, TKvSkinToolbarItemData*>;

// Ties an item to an action: the item takes the action's caption, Enabled, Visible and
// OnExecute (as its OnClick) when linked and whenever the action changes.
class TToolbarItemActionLink : public TActionLink {
  KV_CLASS(TToolbarItemActionLink, TActionLink)
 public:
  explicit TToolbarItemActionLink(TKvSkinToolbarItem* client = nullptr) : FClient(client) {}

 protected:
  void ActionChanged() override;

 private:
  TKvSkinToolbarItem* FClient;
};

class TKvSkinToolbarItem : public TCollectionItem {
  KV_CLASS(TKvSkinToolbarItem, TCollectionItem)
 public:
  explicit TKvSkinToolbarItem(TCollection* collection);
  ~TKvSkinToolbarItem() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  // Every published value; the action and the event too.
  void Assign(const TPersistent* source) override;
  // The caption, or the class's default name when the caption is empty.
  String DisplayName() const override;

  TToolbarItemKind Kind() const { return FKind; }
  void SetKind(TToolbarItemKind value);
  // Owned; every change of it repaints.
  TKvTextObj* Text() const { return FText.get(); }
  TToolbarItemLayout TextLayout() const { return FTextLayout; }
  void SetTextLayout(TToolbarItemLayout value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int ImageHotIndex() const { return FImageHotIndex; }
  void SetImageHotIndex(int value);
  int ImageDownIndex() const { return FImageDownIndex; }
  void SetImageDownIndex(int value);
  int ImageDisableIndex() const { return FImageDisableIndex; }
  void SetImageDisableIndex(int value);
  bool Down() const { return FDown; }
  // True makes the item the bar's focus item and raises the others of its group.
  void SetDown(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  // A press toggles Down.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* value);
  // The line of a spacer.
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  TNotifyEvent OnClick;

  // The bar that owns the collection; null outside one.
  TKvSkinCustomToolbar* Toolbar() const;
  // Laid out at every paint: the item's rectangle and its drop-down part (empty without).
  const TRect& Rect() const { return FRect; }
  const TRect& MenuButtonRect() const { return FMenuButtonRect; }
  void* Data = nullptr;

  // Makes this the focus item and runs OnClick, or without one opens the drop-down menu;
  // then the bar's OnItemClick.
  void Click();
  // The bar's indexes follow the move.
  void SetIndex(int index) override;

 protected:
  friend class TToolbarItemActionLink;
  // Takes the action's values; with checkDefaults only those the item still has at their
  // defaults (the caption only when empty).
  virtual void ActionChange(TBasicAction* sender, bool checkDefaults);
  // Tells the collection to repaint the bar.
  void Repaint() { Changed(false); }

 private:
  friend class TKvSkinCustomToolbar;
  TToolbarItemKind FKind = tkButton;
  std::unique_ptr<TKvTextObj> FText;
  TToolbarItemLayout FTextLayout = ilBottom;
  int FImageIndex = -1;
  int FImageHotIndex = -1;
  int FImageDownIndex = -1;
  int FImageDisableIndex = -1;
  bool FDown = false;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FEnabled = true;
  bool FVisible = true;
  TPopupMenu* FDropdownMenu = nullptr;
  TColor FLineColor = static_cast<TColor>(0x848484);
  String FHint;
  int FTag = 0;
  std::unique_ptr<TToolbarItemActionLink> FActionLink;
  TRect FRect{};
  TRect FMenuButtonRect{};
  // The laid-out width is below the caption's: the caption ends in an ellipsis.
  bool FCutCaption = false;
};

// The item handed to OnDrawItem; the same item under the name drawing handlers use.
class TKvSkinToolbarItemData : public TKvSkinToolbarItem {
  KV_CLASS(TKvSkinToolbarItemData, TKvSkinToolbarItem)
 public:
  using TKvSkinToolbarItem::TKvSkinToolbarItem;
};

class TKvSkinToolbarItems : public TOwnedCollection {
  KV_CLASS(TKvSkinToolbarItems, TOwnedCollection)
 public:
  TKvSkinToolbarItems(TKvSkinCustomToolbar* toolbar, const TClassInfo& itemClass);

  TKvSkinToolbarItem* Add();
  // item null: a new one made by the bar's CreateToolbarItem; otherwise `item` moves into
  // this collection. A negative index leaves it last.
  TKvSkinToolbarItem* AddItem(TKvSkinToolbarItem* item, int index);
  TKvSkinToolbarItem* Insert(int index);
  TKvSkinToolbarItem* Items(int index) const { return ItemAs<TKvSkinToolbarItem>(index); }
  TKvSkinCustomToolbar* Toolbar() const { return FToolbar; }
  // The bar is going away: its items leave without telling it.
  void DetachToolbar() { FToolbar = nullptr; }

 protected:
  void Update(TCollectionItem* item) override;
  void Notify(TCollectionItem* item, TCollectionNotification action) override;

 private:
  TKvSkinCustomToolbar* FToolbar;
};

class TKvSkinCustomToolbar : public TKvSkinCustomPanel {
  KV_CLASS(TKvSkinCustomToolbar, TKvSkinCustomPanel)
 public:
  explicit TKvSkinCustomToolbar(TComponent* owner);
  ~TKvSkinCustomToolbar() override;
  void BeforeDestruction() override;

  // --- properties (published by TKvSkinToolbar)
  TKvSkinToolbarItems* Items() const { return FItems.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TPngPictures* ButtonImage() const { return FButtonImage.get(); }
  // In 96-DPI pixels; 0 shares the bar's length among the buttons.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int value);
  bool AutoButtonWidth() const { return FAutoButtonWidth; }
  void SetAutoButtonWidth(bool value);
  // 0: no limit.
  int MaxButtonWidth() const { return FMaxButtonWidth; }
  void SetMaxButtonWidth(int value);
  // The gap between items; a spacer takes twice this.
  int SpaceSize() const { return FSpaceSize; }
  void SetSpaceSize(int value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  int MarginSize() const { return FMarginSize; }
  void SetMarginSize(int value);
  int MarginTextSize() const { return FMarginTextSize; }
  void SetMarginTextSize(int value);
  TKvBtnItemOffset* TextOffset() const { return FTextOffset.get(); }
  TKvBtnItemOffset* DropdownMenuOffset() const { return FDropdownMenuOffset.get(); }
  int PressedOffset() const { return FPressedOffset; }
  void SetPressedOffset(int value);
  int ScrollSize() const { return FScrollSize; }
  void SetScrollSize(int value);
  bool ScrollButtonVisible() const { return FScrollButtonVisible; }
  void SetScrollButtonVisible(bool value);
  bool AllowArrowKeys() const { return FAllowArrowKeys; }
  void SetAllowArrowKeys(bool value);
  TFont* FontHot() const { return FFontHot.get(); }
  TFont* FontDown() const { return FFontDown.get(); }

  TToolbarClickEvent OnItemClick, OnItemDown;
  TNotifyEvent OnItemFocusChanged;
  TKvToolbarItemDrawEnvent OnDrawItem;
  TToolbarButtonWidthEvent OnButtonWidthChanged;

  // --- run time
  int HotItemIndex() const { return FHotItemIndex; }
  TOtherButtonKind HotOtherBtn() const { return FHotOtherBtn; }
  int FocusItemIndex() const { return FFocusItemIndex; }
  // -1 or an index of the collection; anything else reads as -1.
  void SetFocusItemIndex(int value);
  // Icons drawn in the caption's colour instead of their own.
  bool AutoButtonImageColor() const { return FAutoButtonImageColor; }
  void SetAutoButtonImageColor(bool value);
  // The scroll offset: x in a row, y in a column (0 or negative).
  TPoint DispOffset() const { return FDispOffset; }
  bool EnabledScroll() const { return FEnabledScroll; }
  // How the scroll buttons showed at the last layout.
  bool BackScrollDisabled() const { return FBackDisabled; }
  bool FrontScrollDisabled() const { return FFrontDisabled; }
  const TRect& GoBackBtnRect() const { return FGoBackBtnRect; }
  const TRect& GoFrontBtnRect() const { return FGoFrontBtnRect; }
  // One step back (front), with that button hot.
  void ScrollBack();
  void ScrollFront();
  int VisibleItemCount() const;
  // The first visible item whose rectangle holds the client point, else -1.
  int GetItemAt(TPoint p) const;
  void ResetDispOffset();
  // The button backgrounds are made again at the next paint.
  void RezieButtonImage() { FRezieButtonImage = true; }
  // The item at `index`, or null for an index outside the collection.
  TKvSkinToolbarItem* ItemAt(int index) const;
  // Lays the items out now (every paint does it too): their rectangles and the scroll state.
  void LayoutItems();
  // The last full rendering of the bar.
  const TBitmap32& BodyBuffer() const { return FBodyBuffer; }
  // The scroll timer (10 ms).
  const TSimpleTimer& ScrollTimer() const { return *FTimer; }

  void Dispatch(TMessage& m) override;
  void Resize() override;

  // The timer tick's interval and the width of a drop-down part at 96 DPI.
  static constexpr uint32_t kScrollInterval = 10;
  static constexpr int kMenuButtonWidth = 16;
  static constexpr TColor kDisabledCaptionColor = static_cast<TColor>(0xD1D1D1);
  // Sizes and widths from streams or handlers are kept to this, so sums of them never overflow.
  static constexpr int kMaxItemExtent = 1 << 16;

 protected:
  friend class TKvSkinToolbarItem;
  friend class TKvSkinToolbarItems;

  virtual const TClassInfo& GetToolbarItemClass() const;
  virtual const TClassInfo& GetToolbarItemsClass() const;
  virtual TKvSkinToolbarItem* CreateToolbarItem();
  virtual void DoItemClick(int index);
  virtual void DoItemsChanged();
  // Whether a step was taken.
  virtual bool DoClickGoBackButton();
  virtual bool DoClickGoFrontButton();
  virtual void DoSetItemDown();
  virtual void DoDrawItem(TBitmap32& buffer, TKvSkinToolbarItem* item);
  virtual void DoButtonWidthChanged(int& width);
  // Extra width kept free at the right of every button.
  virtual int GetExWidth() { return 0; }
  // An item is about to leave the collection, or to move within it: the indexes into it
  // are fixed up.
  virtual void ItemRemoving(int index);
  virtual void ItemMoving(int from, int to);
  // An index after the item at `from` moved to `to`.
  static int MovedIndex(int i, int from, int to);

  void DrawBody(TBitmap32& buffer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Loaded() override;

  // The pointer left the bar.
  virtual void MouseLeft();
  // Makes `index` (or -1) the hot item; repaints and re-shows the hint on a change.
  void SetHotItem(int index, TOtherButtonKind other);
  bool ScrollButtonHot() const { return FHotOtherBtn == gbBack || FHotOtherBtn == gbFront; }
  // Pops `item`'s menu up at its bottom-left plus `offset` (client pixels).
  void PopupItemMenu(TKvSkinToolbarItem* item, TPoint offset);

  std::unique_ptr<TKvSkinToolbarItems> FItems;
  int FHotItemIndex = -1;
  int FFocusItemIndex = -1;
  TOtherButtonKind FHotOtherBtn = gbNone;
  TOtherButtonKind FDownOtherBtn = gbNone;
  TBitmap32 FBodyBuffer;
  // Cleared by the destructor: code after a handler or a menu checks the bar still exists.
  TAliveFlag FAlive;

 private:
  struct TMetrics;
  TMetrics Metrics() const;
  int ItemWidth(TKvSkinToolbarItem& item, const TMetrics& m, int index);
  void UpdateScrollState();
  void PlaceScrollButtons();
  void DrawSpacer(TBitmap32& buffer, const TKvSkinToolbarItem& item) const;
  void DrawButton(TBitmap32& buffer, TKvSkinToolbarItem& item, int index, const TMetrics& m);
  void DrawButtonBackground(TBitmap32& buffer, const TKvSkinToolbarItem& item, int index);
  void DrawMenuPart(TBitmap32& buffer, const TKvSkinToolbarItem& item, int index);
  void DrawIcon(TBitmap32& buffer, const TKvSkinToolbarItem& item, int index, TPoint at, TColor color,
                const TMetrics& m);
  void DrawScrollButtons(TBitmap32& buffer);
  void CaptionFont(TFont& font, const TKvSkinToolbarItem& item, int index) const;
  void UpdateButtonImages(int width, int height);
  void ImagesChanged();
  void TimerTick();
  void ScrollStep(TOtherButtonKind button);
  TOtherButtonKind ScrollButtonAt(TPoint p) const;
  void MoveFocus(int delta);
  void CMHintShow(TMessage& m);

  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::unique_ptr<TPngPictures> FButtonImage;
  std::unique_ptr<TPngPictures> FDropdownPictures;
  std::unique_ptr<TPngPictures> FBackPictures;
  std::unique_ptr<TPngPictures> FFrontPictures;
  std::unique_ptr<TPngPictures> FUpPictures;
  std::unique_ptr<TPngPictures> FDownPictures;
  std::unique_ptr<TKvBtnItemOffset> FTextOffset;
  std::unique_ptr<TKvBtnItemOffset> FDropdownMenuOffset;
  std::unique_ptr<TFont> FFontHot;
  std::unique_ptr<TFont> FFontDown;
  std::unique_ptr<TSimpleTimer> FTimer;
  // Button backgrounds resized to the last button size.
  TOwned<TKvSkinImage> FNormalImage, FHotImage, FDownImage;
  int FLastBtnImgW = 0;
  int FLastBtnImgH = 0;
  bool FRezieButtonImage = true;
  // The registry's version the backgrounds were made from.
  int FButtonImageVersion = -1;
  int FButtonWidth = 48;
  int FButtonHeight = 48;
  bool FAutoButtonWidth = false;
  int FMaxButtonWidth = 0;
  int FSpaceSize = 3;
  bool FMultiLine = false;
  int FMarginSize = 20;
  int FMarginTextSize = 2;
  int FPressedOffset = 0;
  int FScrollSize = 15;
  bool FScrollButtonVisible = true;
  bool FAllowArrowKeys = false;
  bool FAutoButtonImageColor = false;
  TPoint FDispOffset{0, 0};
  // Where the layout ended (the cursor after the last item).
  int FDispX = 0;
  int FDispY = 0;
  TRect FGoBackBtnRect{};
  TRect FGoFrontBtnRect{};
  bool FEnabledScroll = false;
  bool FBackDisabled = true;
  bool FFrontDisabled = true;
  bool FStopScroll = false;
  int FMenuBtnWidth = kMenuButtonWidth;
  int FLastPPI = 0;
};

class TKvSkinToolbar : public TKvSkinCustomToolbar {
  KV_CLASS(TKvSkinToolbar, TKvSkinCustomToolbar)
 public:
  explicit TKvSkinToolbar(TComponent* owner) : TKvSkinCustomToolbar(owner) {}
  static void Publish(TPublisher& p);
};

// Publishes every property and event of the tool bar, for the published bar classes.
void PublishToolbar(TPublisher& p);

// The names of the enumerations, for streams.
const TEnumNames& ToolbarItemKindNames();
const TEnumNames& ToolbarItemLayoutNames();

}  // namespace kv
