// The page of edits: a button and a text box to try input on, with what they received.
#include "GalleryForm.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Numeric.h"

namespace kv::gallery {

void TGalleryForm::BuildEditsPage(TWinControl* page) {
  FInputCard = AddCard(page, u"Input", alTop, 90);
  FInputCard->OnPaintContent = [this](TCanvas& c, const TRect& r) { PaintInput(c, r); };
  AddPlaceholder(page, u"Skinned edits");

  FButton = new TGalleryButton(this);
  FButton->SetCaption(u"Click me");
  FButton->SetBounds(12, 42, 130, 34);
  FButton->OnClick = [this](TObject*) {
    ++FClicks;
    FInputCard->Invalidate();
  };
  FButton->SetParent(FInputCard);
  FHotDemo.back().control = FButton;

  FEdit = new TGalleryEdit(this);
  FEdit->SetBounds(158, 44, 300, 30);
  FEdit->OnChange = [this](TObject*) { FInputCard->Invalidate(); };
  FEdit->SetParent(FInputCard);
}

void TGalleryForm::PaintInput(TCanvas& c, const TRect& r) {
  c.Brush()->SetStyle(bsClear);
  c.Font()->SetSize(9);
  c.Font()->SetColor(kMuted);
  const String clicks = FClicks == 0 ? String(u"Not clicked yet") : u"Clicked " + IntToStr(FClicks) + u" times";
  TRect line = Rect(472, r.Top + 8, r.Right, r.Top + 22);
  c.TextRect(line, clicks, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  line = Rect(472, r.Top + 26, r.Right, r.Top + 40);
  c.TextRect(line, u"Typed: " + IntToStr(static_cast<int>(FEdit->Text().size())) + u" characters",
             DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace kv::gallery
