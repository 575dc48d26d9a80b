// The gallery's skinned frames: the main form's caption bar (title, system buttons)
// and shadow, a second window surrounded by a layered picture border, and a third
// that is an alpha form drawn wholly from a skin picture.
#include "GalleryFrame.h"

#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinAlphaForm.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinNCButton.h"
#include "forms/uKvSkinNCLabel.h"

namespace kv::gallery {

namespace {

// Adds minimise, maximise and close in that order, skipping maximise when the flag is false. Each
// button only gets the form as owner and a kind; no position or parent is set here.
void AddSystemButtons(TCustomForm* form, bool maximise) {
  for (TSystemButtonKind kind : {bkMinimize, bkMaximize, bkClose}) {
    // The picture-border window passes false, so it gets only minimise and close.
    if (kind == bkMaximize && !maximise) continue;
    auto* b = new TKvSkinSystemButton(form);
    b->SetKind(kind);
  }
}

// x is the title's horizontal offset in the caption bar; the vertical offset is fixed at 6 for
// every window.
void AddTitle(TCustomForm* form, const String& title, int x) {
  auto* label = new TKvSkinNCLabel(form);
  label->SetCaption(title);
  label->Font()->SetName(u"DejaVu Sans");
  label->Font()->SetSize(10);
  label->Font()->SetStyle(fsBold);
  label->Font()->SetColor(static_cast<TColor>(0x3A2A1A));
  label->Pos()->SetXValue(x);
  label->Pos()->SetYValue(6);
}

// poDesigned keeps the window at the bounds given here instead of letting the system place it.
// Bounds takes left, top, width and height.
TForm* NewWindow(TComponent* owner, const TRect& bounds) {
  auto* form = new TForm(owner);
  form->SetPosition(poDesigned);
  form->SetBoundsRect(bounds);
  form->Font().SetName(u"DejaVu Sans");
  form->Font().SetSize(9);
  return form;
}

}  // namespace

// A 32-pixel caption bar holds the title at x 12 and all three system buttons.
void AddSkinnedFrame(TCustomForm* form) {
  auto* skin = new TKvSkinForm(form);
  skin->SetShadowEnabled(true);
  skin->SetTitleHeight(32);
  AddTitle(form, u"kvskin Gallery · 皮肤组件库", 12);
  AddSystemButtons(form, true);
}

// Builds a 360 x 220 window at 1110, 70 holding a ticked check box and a Close button. The Close
// button's handler captures the form pointer, which stays valid because the button is owned by
// that form.
TCustomForm* MakeBorderWindow(TComponent* owner) {
  TForm* form = NewWindow(owner, Bounds(1110, 70, 360, 220));
  auto* note = new TKvSkinCheckBox(form);
  note->SetCaption(u"A layered picture border around a skinned frame");
  note->SetBounds(16, 20, 320, 20);
  note->SetChecked(true);
  note->SetParent(form);
  auto* close = new TKvSkinButton(form);
  close->SetCaption(u"Close");
  close->SetBounds(256, 140, 75, 27);
  close->OnClick = [form](TObject*) { form->Close(); };
  close->SetParent(form);
  // The border is created before the skin form because the skin form takes it through
  // SetImageBorder.
  auto* border = new TKvFormLayerBorder(form);
  border->SetImage(u"KvSkinSlider_Aio_light_bkg");
  auto* skin = new TKvSkinForm(form);
  skin->SetTitlerColor(static_cast<TColor>(0x9C6B3A));
  skin->SetImageBorder(border);
  AddTitle(form, u"Picture border", 10);
  AddSystemButtons(form, false);
  return form;
}

// bsNone removes the system frame, so the alpha form's background picture is the whole look. Only
// a close button is added, with no minimise or maximise.
TCustomForm* MakeAlphaWindow(TComponent* owner) {
  TForm* form = NewWindow(owner, Bounds(1150, 360, 280, 200));
  form->SetBorderStyle(bsNone);
  auto* alpha = new TKvSkinAlphaForm(form);
  alpha->SetBackground(u"KvSkinPreview_bkg");
  AddTitle(form, u"Alpha form", 16);
  auto* close = new TKvSkinSystemButton(form);
  close->SetKind(bkClose);
  close->Pos()->SetXValue(48);
  close->Pos()->SetYValue(8);
  return form;
}

}  // namespace kv::gallery
