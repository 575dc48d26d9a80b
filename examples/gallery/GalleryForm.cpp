#include "GalleryForm.h"

#include <algorithm>

#include "GalleryFrame.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"

namespace kv::gallery {

struct TGalleryForm::TPicture {
  String name;
  std::unique_ptr<TBitmap> bitmap;  // null when the file could not be read
};

namespace {

struct TFontSample {
  const char16_t* font;
  int size;
  TFontStyles style;
  const char16_t* text;
};

constexpr TFontSample kFontSamples[] = {
    {u"DejaVu Sans", 9, 0, u"DejaVu Sans 9 — the quick brown fox jumps"},
    {u"DejaVu Sans", 12, fsBold, u"Bold 12: Skins for every form"},
    {u"DejaVu Serif", 13, fsItalic, u"Serif italic: wizards brew"},
    {u"DejaVu Sans Mono", 10, 0, u"Mono 10: 0123456789 {}[]()<>=+"},
    {u"Microsoft YaHei", 14, 0, u"皮肤组件库：界面换肤，简单美观"},
    {u"宋体", 11, 0, u"中文与 Latin 混排的 mixed text 示例"},
    {u"DejaVu Sans", 9, fsUnderline, u"Underlined link text, 下划线"},
};

constexpr const char16_t* kParagraph =
    u"Every caption here is drawn by the library's own text engine, which wraps long lines "
    u"at spaces and, in Chinese, between any two characters: 皮肤组件库用自己的文字引擎绘制每一行"
    u"文字，中文可以在任意两个字之间换行。";

constexpr const char16_t* kPictureFiles[] = {u"landscape.png", u"badge.png", u"leaf.png"};

}  // namespace

TGalleryForm::TGalleryForm(TComponent* owner, const String& pictureFolder) : TForm(owner) {
  SetCaption(u"kvskin Gallery");
  SetPosition(poDesigned);
  SetBounds(60, 40, 1000, 640);
  AddSkinnedFrame(this);
  SetColor(kBackground);
  Font().SetName(u"DejaVu Sans");
  Font().SetSize(9);
  LoadPictures(pictureFolder.empty() ? Utf8ToString(KV_GALLERY_PICTURES) : pictureFolder);

  FBanner = new TGalleryBanner(this);
  FBanner->SetCaption(u"kvskin Gallery");
  FBanner->Subtitle = u"Skinned controls on their own window system · 皮肤组件库展示";
  FBanner->SetAlign(alTop);
  FBanner->SetParent(this);

  FInputCard = AddCard(u"Input", alBottom, 86);
  FInputCard->OnPaintContent = [this](TCanvas& c, const TRect& r) { PaintInput(c, r); };
  AddSkinnedControls(AddCard(u"Skinned controls · 换肤控件", alBottom, 150));
  AddCard(u"Fonts · 字体", alLeft, 470)->OnPaintContent = [this](TCanvas& c, const TRect& r) { PaintFonts(c, r); };
  AddCard(u"Pictures from PNG files", alClient, 0)->OnPaintContent = [this](TCanvas& c, const TRect& r) {
    PaintPictures(c, r);
  };

  FButton = new TGalleryButton(this);
  FButton->SetCaption(u"Click me");
  FButton->SetBounds(12, 40, 130, 34);
  FButton->OnClick = [this](TObject*) {
    ++FClicks;
    FInputCard->Invalidate();
  };
  FButton->SetParent(FInputCard);

  FEdit = new TGalleryEdit(this);
  FEdit->SetBounds(158, 42, 300, 30);
  FEdit->OnChange = [this](TObject*) { FInputCard->Invalidate(); };
  FEdit->SetParent(FInputCard);
}

TGalleryForm::~TGalleryForm() = default;

TGalleryCard* TGalleryForm::AddCard(const String& title, TAlign align, int size) {
  auto* card = new TGalleryCard(this);
  card->SetCaption(title);
  if (align == alLeft) card->SetWidth(size);
  else if (align == alBottom) card->SetHeight(size);
  card->SetAlignWithMargins(true);
  for (auto set : {&TMargins::SetLeft, &TMargins::SetTop, &TMargins::SetRight, &TMargins::SetBottom})
    (card->MarginsObject()->*set)(8);
  card->SetAlign(align);
  card->SetParent(this);
  return card;
}

void TGalleryForm::LoadPictures(const String& folder) {
  for (const char16_t* file : kPictureFiles) {
    auto p = std::make_unique<TPicture>();
    p->name = file;
    try {
      auto bitmap = std::make_unique<TBitmap>();
      bitmap->LoadFromFile(folder + u"/" + file);
      p->bitmap = std::move(bitmap);
    } catch (const Exception&) {
      p->bitmap.reset();  // drawn as an empty frame
    }
    FPictures.push_back(std::move(p));
  }
}

void TGalleryForm::PaintFonts(TCanvas& c, const TRect& r) {
  int y = r.Top + 2;
  c.Brush()->SetStyle(bsClear);
  for (const TFontSample& s : kFontSamples) {
    c.Font()->SetName(s.font);
    c.Font()->SetSize(s.size);
    c.Font()->SetStyle(s.style);
    c.Font()->SetColor(s.style & fsUnderline ? kAccentDark : kInk);
    TRect line = Rect(r.Left, y, r.Right, r.Bottom);
    c.TextRect(line, s.text, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    y += c.TextHeight(s.text) + 6;
  }
  // A paragraph wrapped to the card, breaking between words and between Chinese characters.
  c.Font()->SetName(u"DejaVu Sans");
  c.Font()->SetSize(9);
  c.Font()->SetStyle(0);
  c.Font()->SetColor(kMuted);
  // Only whole lines: the rectangle ends where the last line that fits ends.
  const int lineHeight = c.TextHeight(u"Ag");
  const int top = y + 6;
  TRect para = Rect(r.Left, top, r.Right, top + std::max(0, (r.Bottom - top) / lineHeight) * lineHeight);
  c.TextRect(para, kParagraph, DT_WORDBREAK | DT_NOPREFIX);
}

void TGalleryForm::PaintPictures(TCanvas& c, const TRect& r) {
  int x = r.Left, y = r.Top + 2;
  c.Font()->SetSize(8);
  c.Font()->SetColor(kMuted);
  c.Brush()->SetStyle(bsClear);
  for (const auto& p : FPictures) {
    const int w = p->bitmap ? p->bitmap->Width() : 96, h = p->bitmap ? p->bitmap->Height() : 96;
    if (x + w > r.Right && x > r.Left) {
      x = r.Left;
      y += 130 + 22;
    }
    if (p->bitmap) {
      c.Draw(x, y, p->bitmap.get());
    } else {
      c.Pen()->SetColor(kBorder);
      c.Rectangle(x, y, x + w, y + h);
    }
    c.TextOut(x, y + h + 4, p->name);
    x += w + 16;
  }
  // The badge again, stretched twice as large and shrunk to half.
  if (FPictures.size() > 1 && FPictures[1]->bitmap) {
    TBitmap* badge = FPictures[1]->bitmap.get();
    const int top = r.Bottom - 64;
    if (top - 16 >= y + 130 + 22) {  // below the first row and its labels
      c.StretchDraw(Rect(r.Left, top, r.Left + 48, top + 48), badge);
      c.StretchDraw(Rect(r.Left + 60, top - 16, r.Left + 124, top + 48), badge);
      c.TextOut(r.Left + 136, top + 20, u"StretchDraw 48 and 64 px");
    }
  }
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
