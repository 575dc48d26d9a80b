// Caption-bar buttons: states, groups, painting, and the system buttons' window commands.
#include "forms/uKvSkinNCButton.h"

#include <algorithm>

#include "platform/gfx/Color.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "platform/win/WinConsts.h"

namespace kv {

// Implements the caption-bar buttons. The mouse hooks move a button between normal, hot and
// pressed. The Down setter latches a button and releases the others of its group in the host's
// list. Paint draws the state's frame and then the caption. The picture set's change event sizes
// the button; a system button reroutes that event so its kind's picture and default place are put
// back first. On release a system button runs the common click handling first, then sends its form
// the matching window command.
KV_IMPLEMENT_CLASS(TKvSkinCustomNCButton)
KV_IMPLEMENT_CLASS(TKvSkinNCButton)
KV_IMPLEMENT_CLASS(TKvSkinSystemButton)

namespace {

// Names for the published Kind property, in the enum's order.
const TEnumNames kKindNames = {"bkClose", "bkMinimize", "bkMaximize"};

// The default placement of each kind: distance from the right edge, 96-dpi units.
constexpr int kCloseX = 40, kMinimizeX = 96, kMaximizeX = 68, kSystemY = -1;

}  // namespace

// --- the custom button

void TKvSkinCustomNCButton::Publish(TPublisher& p) {
  using B = TKvSkinCustomNCButton;
  p.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(0);
  p.Object("Picture", &B::Picture);
  p.Integer("Cursor", &B::Cursor, &B::SetCursor).Idents(CursorIdents()).Default(crDefault);
  p.Bool("Down", &B::Down, &B::SetDown).Default(0);
  p.Integer("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  p.Bool("Enabled", &B::Enabled, &B::SetEnabled).Default(1);
  p.Event("OnClick", &B::OnClick);
}

TKvSkinCustomNCButton::TKvSkinCustomNCButton(TComponent* owner)
    : TKvSkinNCCtrlBase(owner),
      FPicture(std::make_unique<TPngPictures>()),
      FFont(std::make_unique<TFont>()),
      FHotFont(std::make_unique<TFont>()),
      FCaptionOffset(std::make_unique<TKvOffset>()) {
  // The set starts active; StateFrame returns no frame from an inactive set.
  FPicture->SetActive(true);
  // Calls the virtual DoPictureChanged, so a system button's override receives the change event.
  FPicture->PicturesChanged = [this](TObject* sender) { DoPictureChanged(sender); };
  FFont->SetOnChange([this](TObject*) { Invalidate(); });
  FHotFont->SetOnChange([this](TObject*) { Invalidate(); });
  FCaptionOffset->SetOnChanged([this](TObject*) { Invalidate(); });
}

TKvSkinCustomNCButton::~TKvSkinCustomNCButton() = default;

void TKvSkinCustomNCButton::SetCaption(const String& value) {
  if (FCaption == value) return;
  FCaption = value;
  Invalidate();
}

void TKvSkinCustomNCButton::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Invalidate();
}

void TKvSkinCustomNCButton::SetDown(bool value) {
  if (FDown == value) return;
  FDown = value;
  // A latched button always shows pressed, and releasing it drops straight to normal even while
  // the mouse is over it.
  FState = value ? bsPressed : bsNormal;
  // Only switching on releases others, and the siblings' own SetDown(false) calls do not reach
  // TurnSiblingsOff again.
  if (value) TurnSiblingsOff();
  Invalidate();
}

// The other buttons of the group in the list of the form that registered this one.
void TKvSkinCustomNCButton::TurnSiblingsOff() {
  TKvNCCtrlHost* host = ParentObject();
  if (host == nullptr) return;
  const std::vector<TKvSkinNCCtrlBase*> list = host->NCCtrlList();  // a copy: repaints may run
  for (TKvSkinNCCtrlBase* c : list) {
    auto* b = dynamic_cast<TKvSkinCustomNCButton*>(c);
    // IsAlive skips a button freed while earlier siblings repainted. A GroupIndex of 0 is compared
    // like any other, so setting Down on a button with index 0 releases the other buttons with
    // index 0.
    if (b != nullptr && b != this && b->FGroupIndex == FGroupIndex && IsAlive(b)) b->SetDown(false);
  }
}

// A set without an image measures 0 x 0; a named picture the registry does not have keeps the
// last size.
void TKvSkinCustomNCButton::DoPictureChanged(TObject*) {
  if (FPicture->Image().empty()) {
    Pos()->SetWidth(0);
    Pos()->SetHeight(0);
  } else if (FPicture->SourceImage() != nullptr) {
    Pos()->SetWidth(FPicture->GetSingleWidth());
    Pos()->SetHeight(FPicture->GetSingleHeight());
  }
  Invalidate();
}

void TKvSkinCustomNCButton::MouseEnter() {
  if (Visible() && FEnabled) {
    // Entering a button that is down keeps it pressed rather than hot.
    FState = FDown ? bsPressed : bsHot;
    if (FCursor != crDefault) ShowOwnCursor(FCursor);
  }
  TKvSkinNCCtrlBase::MouseEnter();
}

void TKvSkinCustomNCButton::MouseLeave() {
  if (Visible() && FEnabled) {
    FState = FDown ? bsPressed : bsNormal;
    ReleaseOwnCursor();
  }
  TKvSkinNCCtrlBase::MouseLeave();
}

void TKvSkinCustomNCButton::MouseMove() {
  // Something else may have changed the cursor while the mouse stayed over the button; this puts
  // the button's own cursor back.
  if (Visible() && FEnabled && FCursor != crDefault && GetCursor() != Screen().Cursors(FCursor))
    ShowOwnCursor(FCursor);
  TKvSkinNCCtrlBase::MouseMove();
}

void TKvSkinCustomNCButton::LMouseDown() {
  // A disabled button still passes the press to the base class but keeps its look.
  if (FEnabled) FState = bsPressed;
  TKvSkinNCCtrlBase::LMouseDown();
}

void TKvSkinCustomNCButton::LMouseUp() {
  if (!FEnabled || !Visible()) {
    TKvSkinNCCtrlBase::LMouseUp();
    return;
  }
  // AllowAllUp toggles Down, so a second click releases it. Without a positive group the button
  // only returns to hot. In a group it latches, and clicking a button that is already down keeps
  // it down.
  if (FAllowAllUp) SetDown(!FDown);
  else if (FGroupIndex <= 0) FState = bsHot;
  else SetDown(true);
  TKvSkinNCCtrlBase::LMouseUp();
  // Runs after the base handling; Click fires OnClick only while enabled.
  Click();
}

void TKvSkinCustomNCButton::Click() {
  if (FEnabled) Fire(OnClick, static_cast<TObject*>(this));
}

TKvSkinImage* TKvSkinCustomNCButton::StateFrame() {
  if (!FPicture->Active()) return nullptr;
  // The disabled frame wins over every state.
  if (!FEnabled) return FPicture->Frame(FPicture->Disable());
  switch (FState) {
    case bsHot: return FPicture->Frame(FPicture->Hot());
    case bsPressed: return FPicture->Frame(FPicture->Pressed());
    default: return FPicture->Frame(FPicture->Normal());
  }
}

void TKvSkinCustomNCButton::Paint(TBitmap32& canvas) {
  TKvSkinNCCtrlBase::Paint(canvas);
  // The base paint runs first even when drawing is not allowed.
  if (!PaintAllowed()) return;
  if (const TKvSkinImage* frame = StateFrame()) canvas.Draw(Pos()->X(), Pos()->Y(), *frame);
  if (!FCaption.empty()) DrawCaption(canvas);
}

// The size grows to the caption when the caption is larger than the picture.
void TKvSkinCustomNCButton::DrawCaption(TBitmap32& canvas) {
  // The hot font serves both the hot and the pressed state.
  const TFont& font = FState == bsNormal ? *FFont : *FHotFont;
  const TSize extent = TextExtent(font, FCaption);
  // The size only grows here: a caption smaller than the current size leaves it. In this file only
  // a picture change can shrink it again.
  Pos()->SetWidth(std::max(Pos()->Width(), extent.cx));
  Pos()->SetHeight(std::max(Pos()->Height(), extent.cy));
  TextOut(canvas, Pos()->X() + FCaptionOffset->X(), Pos()->Y() + FCaptionOffset->Y(), FCaption, font,
          Color32(font.Color()));
}

// --- the published button

void TKvSkinNCButton::Publish(TPublisher& p) {
  using B = TKvSkinNCButton;
  p.Str("Caption", &B::Caption, &B::SetCaption);
  p.Object("CaptionOffset", &B::CaptionOffset);
  p.Object("Font", &B::Font);
  p.Object("HotFont", &B::HotFont);
}

// --- the system button

void TKvSkinSystemButton::Publish(TPublisher& p) {
  using B = TKvSkinSystemButton;
  p.Enum("Kind", &B::Kind, &B::SetKind, kKindNames).Default(bkClose);
  p.Str("CloseImage", &B::CloseImage, &B::SetCloseImage).Stored(&B::CloseImageStored);
  p.Str("MinimizeImage", &B::MinimizeImage, &B::SetMinimizeImage).Stored(&B::MinimizeImageStored);
  p.Str("MaximizeImage", &B::MaximizeImage, &B::SetMaximizeImage).Stored(&B::MaximizeImageStored);
  p.Str("RestoresizeImage", &B::RestoresizeImage, &B::SetRestoresizeImage).Stored(&B::RestoresizeImageStored);
}

TKvSkinSystemButton::TKvSkinSystemButton(TComponent* owner) : TKvSkinCustomNCButton(owner) {
  // Right alignment at the close button's distance; UseDefault lets ResetDestImage move it when
  // Kind changes.
  Pos()->SetAlign(caRight);
  Pos()->SetXValue(kCloseX);
  Pos()->SetYValue(kSystemY);
  Pos()->SetUseDefault(true);
  // FCloseImage already holds the built-in name, since members are initialised before the body
  // runs.
  Picture()->SetImage(FCloseImage);
}

void TKvSkinSystemButton::SetKind(TSystemButtonKind value) {
  if (FKind == value) return;
  FKind = value;
  ResetDestImage();
}

void TKvSkinSystemButton::SetImageOf(TKvResID& field, const TKvResID& value) {
  if (field == value) return;
  field = value;
  ResetDestImage();
}

void TKvSkinSystemButton::ResetDestImage() {
  if (FResetting) return;
  FResetting = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{FResetting};
  const TKvResID& image =
      FKind == bkMinimize ? FMinimizeImage : FKind == bkMaximize ? FMaximizeImage : FCloseImage;
  // If this raises the set's change event, the flag makes the override return at once.
  Picture()->SetImage(image);
  if (Pos()->UseDefault()) {
    // For example, bkMinimize with UseDefault puts the button 96 units from the right edge, left
    // of maximise at 68 and close at 40.
    Pos()->SetXValue(FKind == bkMinimize ? kMinimizeX : FKind == bkMaximize ? kMaximizeX : kCloseX);
    Pos()->SetYValue(kSystemY);
  }
  // The base handler is named directly, so the size follows the new picture without re-entering
  // the override.
  TKvSkinCustomNCButton::DoPictureChanged(Picture());
}

// Any change of the set (a new strip, frame count) puts the kind's picture and place back.
void TKvSkinSystemButton::DoPictureChanged(TObject*) {
  if (!FResetting) ResetDestImage();
}

bool TKvSkinSystemButton::FormMaximized() {
  TCustomForm* form = CommandForm();
  // No form, or a form without a window yet, counts as not maximised.
  if (form == nullptr || !form->HandleAllocated()) return false;
  return (GetWindowLong(form->Handle(), GWL_STYLE) & WS_MAXIMIZE) != 0;
}

// The maximise button shows the restore picture while the form is maximised; the switch raises
// no change, so size and place stay.
void TKvSkinSystemButton::Paint(TBitmap32& canvas) {
  if (FKind == bkMaximize) {
    Picture()->Lock();
    // The form's style is read at each paint, so the picture follows a maximise done by any route.
    Picture()->SetImage(FormMaximized() ? FRestoresizeImage : FMaximizeImage);
    Picture()->UnLock();
  }
  TKvSkinCustomNCButton::Paint(canvas);
}

void TKvSkinSystemButton::LMouseUp() {
  // The common release runs first, so OnClick fires before the command reaches the form.
  TKvSkinCustomNCButton::LMouseUp();
  // Enabled is read after OnClick, so a handler that disables the button stops the command.
  if (!Enabled()) return;
  switch (FKind) {
    case bkClose: SendSysCommand(SC_CLOSE); break;
    case bkMinimize: SendSysCommand(SC_MINIMIZE); break;
    // The form's state is read at release: a maximised form is restored, and any other form is
    // maximised.
    case bkMaximize: SendSysCommand(FormMaximized() ? SC_RESTORE : SC_MAXIMIZE); break;
  }
}

}  // namespace kv
