// The page of edits: a button and a skinned edit to try input on, with what they received;
// then the skinned edits in their variants: a hint text, items inside the frame (a search icon,
// a clear button, a text), the check item, the number filters, a password edit and spin edits.
#include "GalleryForm.h"
#include "edits/uKvSkinEdit.h"
#include "edits/uKvSkinPasswordEdit.h"
#include "edits/uKvSkinSpinEdit.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Numeric.h"

namespace kv::gallery {

namespace {

// The painted labels run from x 12 to kEditX - 8 = 162, and the edits start at 170. Rows are 40
// pixels apart.
constexpr int kLabelX = 12, kEditX = 170, kEditW = 240, kRow = 40;

// Returns the new item so callers can add a hot image, hint, text or click handler.
TKvEditItem* AddItem(TKvSkinPngEdit* edit, TItemKind kind, const TKvResID& image, int x, int y, TKvAlign align) {
  TKvEditItem* item = edit->EdItems()->Add();
  item->SetKind(kind);
  item->SetImage(image);
  item->Pos()->SetX(x);
  item->Pos()->SetY(y);
  item->Pos()->SetAlign(align);
  return item;
}

}  // namespace

// The card's painter reads FClicks and FEdit. The button and edit both invalidate the card, so the
// painted counts follow each click and keystroke.
void TGalleryForm::BuildEditsPage(TWinControl* page) {
  FInputCard = AddCard(page, u"Input", alTop, 90);
  FInputCard->OnPaintContent = [this](TCanvas& c, const TRect& r) { PaintInput(c, r); };

  FButton = new TGalleryButton(this);
  FButton->SetCaption(u"Click me");
  FButton->SetBounds(12, 42, 130, 34);
  FButton->OnClick = [this](TObject*) {
    ++FClicks;
    FInputCard->Invalidate();
  };
  FButton->SetParent(FInputCard);
  // On this page the hot demo is the click button.
  FHotDemo.back().control = FButton;

  FEdit = new TKvSkinEdit(this);
  FEdit->SetBounds(158, 46, 300, 26);
  FEdit->SetTextHint(u"Type here · 在此输入");
  FEdit->OnChange = [this](TObject*) { FInputCard->Invalidate(); };
  FEdit->SetParent(FInputCard);

  BuildEditVariants(page);
}

// The row captions are painted by the card rather than being label controls. For row i a caption
// spans r.Top + 12 + 40i to r.Top + 30 + 40i, and its edit is placed at top 38 + 40i. For example,
// row 6 puts the spin edits at 278.
void TGalleryForm::BuildEditVariants(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"Skinned edits · 编辑框", alClient, 0);
  struct TRowLabel {
    const char16_t* text;
  };
  static const TRowLabel labels[] = {{u"Search icon and clear"}, {u"Check item"},     {u"Unit text"},
                                     {u"Integers only"},         {u"Real numbers"},   {u"Password"},
                                     {u"Spin edits"}};
  // The lambda captures nothing: labels is a static local and the layout values are constexpr, so
  // both can be used inside it without capture.
  card->OnPaintContent = [](TCanvas& c, const TRect& r) {
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetColor(kMuted);
    for (int i = 0; i < static_cast<int>(std::size(labels)); ++i) {
      TRect line = Rect(r.Left + kLabelX, r.Top + 12 + i * kRow, r.Left + kEditX - 8, r.Top + 30 + i * kRow);
      c.TextRect(line, labels[i].text, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  };
  // Puts an edit in the edit column at the given row, 26 high and kEditW (240) wide unless a width
  // is given.
  auto row = [&](TKvSkinPngEdit* edit, int index, int width = kEditW) {
    edit->SetBounds(kEditX, 38 + index * kRow, width, 26);
    edit->SetParent(card);
    return edit;
  };

  auto* search = new TKvSkinEdit(this);
  AddItem(search, ikImage, u"KvSkinSearch_icon", 4, 5, agLeft);
  TKvEditItem* clear = AddItem(search, ikButton, u"KvSkinCancel_18_Normal", 24, 4, agRight);
  clear->SetImageHot(u"KvSkinCancel_18_Hot");
  clear->SetHint(u"Clear");
  // The clear item's handler empties only the search edit it captured.
  clear->OnClick = [search](TObject*) { search->Clear(); };
  search->SetTextHint(u"Search the gallery");
  row(search, 0);

  auto* checked = new TKvSkinEdit(this);
  checked->SetShowCheckBox(true);
  checked->SetChecked(true);
  checked->SetText(u"Remember this address");
  row(checked, 1);

  auto* unit = new TKvSkinEdit(this);
  // A text item with an empty image id, used only to show "KB" at the right.
  TKvEditItem* kb = AddItem(unit, ikText, u"", 30, 6, agRight);
  kb->SetText(u"KB");
  unit->SetText(u"512");
  unit->SetTextKind(tkNumInt);
  row(unit, 2);

  auto* integers = new TKvSkinEdit(this);
  integers->SetTextKind(tkNumInt);
  integers->SetTextHint(u"-12, 345 …");
  row(integers, 3);

  auto* reals = new TKvSkinEdit(this);
  reals->SetTextKind(tkNumReal);
  reals->SetText(u"3.1415");
  row(reals, 4);

  auto* password = new TKvSkinPasswordEdit(this);
  password->SetText(u"secret");
  row(password, 5);

  // The spin edit is limited to a maximum of 500 and steps by 5 from 120.
  auto* spin = new TKvSkinSpinEdit(this);
  spin->SetMaxValue(500);
  spin->SetStepSize(5);
  spin->SetValue(120);
  row(spin, 6, 110);
  auto* readOnly = new TKvSkinSpinEdit(this);
  readOnly->SetValue(42);
  readOnly->SetReadOnly(true);
  // At kEditX + 130 = 300, the read-only spin sits 20 pixels past the first spin's right edge at
  // 280.
  readOnly->SetBounds(kEditX + 130, 38 + 6 * kRow, 110, 26);
  readOnly->SetParent(card);
}

// Both lines start at x 472, right of the edit, which ends at 158 + 300 = 458. Each line is
// clipped to the card's right edge with an ellipsis.
void TGalleryForm::PaintInput(TCanvas& c, const TRect& r) {
  c.Brush()->SetStyle(bsClear);
  c.Font()->SetSize(9);
  c.Font()->SetColor(kMuted);
  // Zero clicks gets its own wording instead of a count.
  const String clicks = FClicks == 0 ? String(u"Not clicked yet") : u"Clicked " + IntToStr(FClicks) + u" times";
  TRect line = Rect(472, r.Top + 8, r.Right, r.Top + 22);
  c.TextRect(line, clicks, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  line = Rect(472, r.Top + 26, r.Right, r.Top + 40);
  // The count is the size of the edit's text string.
  c.TextRect(line, u"Typed: " + IntToStr(static_cast<int>(FEdit->Text().size())) + u" characters",
             DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace kv::gallery
