// Caption-bar buttons: a picture button with an optional caption, groups and a latched Down
// state, and the system buttons (minimise, maximise/restore, close) that send the form its
// window commands.
#pragma once

#include <memory>

#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/gfx/Font.h"
#include "platform/vcl/Cursors.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

// Declares caption-bar buttons drawn by a non-client host. TKvSkinCustomNCButton holds a picture
// set and a mouse-driven state (normal, hot, pressed). It also holds a Down flag that latches and
// releases the other buttons of its group, and an optional caption drawn with Font or HotFont.
// Changes to the fonts or the caption offset repaint it. TKvSkinNCButton only publishes the
// caption and fonts as well. TKvSkinSystemButton takes its picture and default place from Kind
// and, on release, sends its form the close, minimise, maximise or restore command.
enum TSystemButtonKind { bkClose, bkMinimize, bkMaximize };

class TKvSkinCustomNCButton : public TKvSkinNCCtrlBase {
  KV_CLASS(TKvSkinCustomNCButton, TKvSkinNCCtrlBase)
 public:
  explicit TKvSkinCustomNCButton(TComponent* owner);
  ~TKvSkinCustomNCButton() override;
  // The properties every button publishes.
  static void Publish(TPublisher& p);

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  TPngPictures* Picture() const { return FPicture.get(); }
  // Copies the given set into the owned one; the button keeps its own object.
  void SetPicture(const TPngPictures& value) { FPicture->Assign(&value); }
  TCursor Cursor() const { return FCursor; }
  // crDefault leaves the cursor alone; any other value is shown while the mouse is over an
  // enabled, visible button.
  void SetCursor(TCursor value) { FCursor = value; }
  bool Down() const { return FDown; }
  // True also sets the pressed state and releases every other button with the same GroupIndex;
  // false returns the state to normal.
  void SetDown(bool value);
  int GroupIndex() const { return FGroupIndex; }
  // Changing the group releases nobody; it takes effect at the next SetDown(true).
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  TNotifyEvent OnClick;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  TKvOffset* CaptionOffset() const { return FCaptionOffset.get(); }
  void SetCaptionOffset(const TKvOffset& value) { FCaptionOffset->Assign(&value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& value) { FFont->Assign(&value); }
  TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(const TFont& value) { FHotFont->Assign(&value); }
  // Hot while hovered, pressed while held or down. The disabled look comes from Enabled, not from
  // this state.
  TNCButtonState State() const { return FState; }

  void Paint(TBitmap32& canvas) override;
  void LMouseDown() override;
  void LMouseUp() override;

 protected:
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove() override;
  virtual void DoPictureChanged(TObject* sender);
  virtual void TurnSiblingsOff();
  virtual void Click();

  // The frame for the state (the disabled frame while disabled), or null.
  TKvSkinImage* StateFrame();

 private:
  void DrawCaption(TBitmap32& canvas);

  std::unique_ptr<TPngPictures> FPicture;
  // It can stay hot after a click when the button does not latch.
  TNCButtonState FState = bsNormal;
  bool FDown = false;
  // Without AllowAllUp, a value of 0 or less makes a click leave Down alone, and a positive value
  // makes a click latch it.
  int FGroupIndex = 0;
  bool FEnabled = true;
  TCursor FCursor = crDefault;
  bool FAllowAllUp = false;
  std::unique_ptr<TFont> FFont, FHotFont;
  String FCaption;
  std::unique_ptr<TKvOffset> FCaptionOffset;
};

// Publishes the caption and fonts too.
class TKvSkinNCButton : public TKvSkinCustomNCButton {
  KV_CLASS(TKvSkinNCButton, TKvSkinCustomNCButton)
 public:
  explicit TKvSkinNCButton(TComponent* owner) : TKvSkinCustomNCButton(owner) {}
  static void Publish(TPublisher& p);
};

class TKvSkinSystemButton : public TKvSkinCustomNCButton {
  KV_CLASS(TKvSkinSystemButton, TKvSkinCustomNCButton)
 public:
  explicit TKvSkinSystemButton(TComponent* owner);
  static void Publish(TPublisher& p);

  TSystemButtonKind Kind() const { return FKind; }
  void SetKind(TSystemButtonKind value);
  const TKvResID& CloseImage() const { return FCloseImage; }
  void SetCloseImage(const TKvResID& value) { SetImageOf(FCloseImage, value); }
  const TKvResID& MinimizeImage() const { return FMinimizeImage; }
  void SetMinimizeImage(const TKvResID& value) { SetImageOf(FMinimizeImage, value); }
  const TKvResID& MaximizeImage() const { return FMaximizeImage; }
  void SetMaximizeImage(const TKvResID& value) { SetImageOf(FMaximizeImage, value); }
  const TKvResID& RestoresizeImage() const { return FRestoresizeImage; }
  // Unlike the other picture setters this one does not reset the picture: Paint picks this picture
  // at each repaint of a maximise button, so it shows from the next paint on.
  void SetRestoresizeImage(const TKvResID& value) { FRestoresizeImage = value; }

  void Paint(TBitmap32& canvas) override;
  void LMouseUp() override;

 protected:
  void DoPictureChanged(TObject* sender) override;
  // The picture and, with Pos.UseDefault, the place that go with Kind.
  virtual void ResetDestImage();

 private:
  void SetImageOf(TKvResID& field, const TKvResID& value);
  // Pictures are stored only when they differ from the built-in skin's.
  bool CloseImageStored() const { return FCloseImage != kCloseImage; }
  bool MinimizeImageStored() const { return FMinimizeImage != kMinimizeImage; }
  bool MaximizeImageStored() const { return FMaximizeImage != kMaximizeImage; }
  bool RestoresizeImageStored() const { return FRestoresizeImage != kRestoresizeImage; }
  static constexpr const char16_t* kCloseImage = u"KvSkinBtn_close";
  static constexpr const char16_t* kMinimizeImage = u"KvSkinBtn_mini";
  static constexpr const char16_t* kMaximizeImage = u"KvSkinBtn_max";
  static constexpr const char16_t* kRestoresizeImage = u"KvSkinBtn_restore";
  bool FormMaximized();

  // Chooses the window command sent on release and the picture and default place the button takes.
  TSystemButtonKind FKind = bkClose;
  TKvResID FCloseImage = kCloseImage;
  TKvResID FMinimizeImage = kMinimizeImage;
  TKvResID FMaximizeImage = kMaximizeImage;
  TKvResID FRestoresizeImage = kRestoresizeImage;
  // Set while ResetDestImage runs, so the picture-change notifications it causes do not start it
  // again.
  bool FResetting = false;
};

}  // namespace kv
