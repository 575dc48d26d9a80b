// The skinned page control: the framework's page control keeps pages, tab order, keys and hit
// testing, while the control paints itself (background from its parent, tabs from three skin
// pictures with per-page icons and fonts) and its pages paint a tinted, framed background.
#pragma once

#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/ComCtrls.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvBtnItemOffset;
class TKvSkinTabSheet;
class TKvSkinPageControl;

// (sender, the page a pending change would select, AllowChange).
using TKvTabChangingEvent = TEvent<TObject*, TKvSkinTabSheet*, bool&>;
// (visible tab index, its rectangle, active, under the pointer, the tab's picture): after a
// tab is painted, before it is copied to the control.
using TKvDrawTabEvent = TEvent<int, const TRect&, bool, bool, TBitmap32*>;

class TKvSkinCustomTabSheet : public TTabSheet {
  KV_CLASS(TKvSkinCustomTabSheet, TTabSheet)
 public:
  explicit TKvSkinCustomTabSheet(TComponent* owner);
  ~TKvSkinCustomTabSheet() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value);
  bool FrameVisible() const { return FFrameVisible; }
  void SetFrameVisible(bool value);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor value);
  const TKvResID& TabNormalImage() const { return FTabNormalImage; }
  void SetTabNormalImage(const TKvResID& value);
  const TKvResID& TabHotImage() const { return FTabHotImage; }
  void SetTabHotImage(const TKvResID& value);
  const TKvResID& TabDownImage() const { return FTabDownImage; }
  void SetTabDownImage(const TKvResID& value);

  // The page's cached background, made first when it is not valid.
  TBitmap32* BackgroundPicture();
  // The cached background is made again at the next paint.
  void InvalidateBackground();

  TRect ButtonRect;
  bool ButtonMouseIn = false;
  bool ButtonMouseDown = false;

 protected:
  friend class TKvSkinPageControl;
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;
  // Painting buffers the whole control, so a size no bitmap may have is refused here (a form
  // file asking for it fails to load) instead of at every paint.
  void Resize() override;
  void DrawSheetBackGround();

  TBitmap32 FBgBitmap;
  TBitmap32 FParentBg;
  bool FBufferValid = false;
  bool FUpdateChanged = false;

 private:
  uint8_t FAlpha = 192;
  bool FFrameVisible = true;
  TColor FFrameColor = static_cast<TColor>(0xCBC5B6);
  TKvResID FTabNormalImage, FTabHotImage, FTabDownImage;
};

class TKvSkinTabSheet : public TKvSkinCustomTabSheet {
  KV_CLASS(TKvSkinTabSheet, TKvSkinCustomTabSheet)
 public:
  using TKvSkinCustomTabSheet::TKvSkinCustomTabSheet;
  static void Publish(TPublisher&) {}
};

class TKvSkinPageControl : public TPageControl {
  KV_CLASS(TKvSkinPageControl, TPageControl)
 public:
  explicit TKvSkinPageControl(TComponent* owner);
  ~TKvSkinPageControl() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;
  void ScaleControlsForDpi(int newPPI) override;

  const TKvResID& TabNormalPicture() const { return FTabNormalPicture; }
  void SetTabNormalPicture(const TKvResID& value);
  const TKvResID& TabHotPicture() const { return FTabHotPicture; }
  void SetTabHotPicture(const TKvResID& value);
  const TKvResID& TabDownPicture() const { return FTabDownPicture; }
  void SetTabDownPicture(const TKvResID& value);
  TKvBtnItemOffset* TabImageOffset() const { return FTabImageOffset.get(); }
  TKvBtnItemOffset* TabCaptionOffset() const { return FTabCaptionOffset.get(); }
  TKvBtnItemOffset* TabsOffset() const { return FTabsOffset.get(); }
  int DefaultItemHeight() const { return FDefaultItemHeight; }
  void SetDefaultItemHeight(int value);
  bool TabWidthAutoSize() const { return FTabWidthAutoSize; }
  void SetTabWidthAutoSize(bool value);
  bool TextInHorizontal() const { return FTextInHorizontal; }
  void SetTextInHorizontal(bool value) { FTextInHorizontal = value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  TKvLightClass* CaptionLight() const { return FCaptionLight.get(); }
  TFont* FontActive() const { return FFontActive.get(); }
  TFont* FontHot() const { return FFontHot.get(); }

  TBitmap32* BackgroundPicture() { return &FBgBit; }
  // Puts the tabs out of sight (on top, one pixel high) and back as they were.
  void HideTabs();
  void ShowTabs();
  bool TabsHidden() const { return FHideTabs; }
  // Sends the item size again: (TabWidth, TabHeight or DefaultItemHeight), DPI-scaled.
  void UpDateTabs();
  // Every page makes its background again; the active page at once.
  void RefreshSheets();
  // The visible tab under the pointer (-1: none).
  int HotTabIndex() const { return FActiveTabIndex; }

  TKvTabChangingEvent OnKvTabChanging;
  TKvDrawTabEvent OnKvDrawTab;

 protected:
  bool CanChange() override;
  void Change() override;
  void Loaded() override;
  void UpdateTabSize() override;
  void PaintWindow(HDC dc) override;
  // Painting buffers the whole control, so a size no bitmap may have is refused here (a form
  // file asking for it fails to load) instead of at every paint.
  void Resize() override;
  using TPageControl::DrawTab;
  virtual void DrawTab(TBitmap32& target, TTabSheet* page, int tabIndex, const TRect& rect, bool active,
                       bool mouseIn);

  int FActiveTab = -1, FActiveTabIndex = -1;
  int FOldActiveTab = -1, FOldActiveTabIndex = -1;
  TTabSheet* FNewTabSheet = nullptr;
  TTabPosition FOLdTabPosition = tpTop;
  bool FOldMultiLine = false;
  int FOldTabHeight = -1;
  bool FHideTabs = false;
  TBitmap32 FBgBit;

 private:
  friend class TKvSkinCustomTabSheet;
  void CorrectAdjustRect(TRect& r) const;
  void CorrectItemRect(int index, TRect& r) const;
  // The point as the tab control sees it: moved back by the tabs' offset at run time.
  TPoint ToNative(TPoint p) const;
  void UpdateHotTab(TPoint p, bool press);
  void SetHotTab(int tabIndex);
  // The parent's pixels under the control into FBgBit: always, or only when FBgBit is not
  // of the control's size yet.
  void CaptureBackground(bool always);
  void SelChanging(TMessage& m);
  TTabSheet* PageOfTab(int tabIndex) const;
  bool IsTabNormalPictureStored() const;
  bool IsTabHotPictureStored() const;
  bool IsTabDownPictureStored() const;

  TKvResID FTabNormalPicture = u"KvSkinTab_button_normal";
  TKvResID FTabHotPicture = u"KvSkinTab_button_hot";
  TKvResID FTabDownPicture = u"KvSkinTab_button_down";
  std::unique_ptr<TKvBtnItemOffset> FTabImageOffset, FTabCaptionOffset, FTabsOffset;
  int FDefaultItemHeight = 26;
  bool FTabWidthAutoSize = false;
  bool FTextInHorizontal = false;
  bool FTransparent = true;
  std::unique_ptr<TKvLightClass> FCaptionLight;
  std::unique_ptr<TFont> FFontActive, FFontHot;
};

}  // namespace kv
