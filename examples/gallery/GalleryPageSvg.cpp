// The page of pictures: icons drawn from SVG at several sizes, and PNG files drawn as they are
// and stretched.
#include "GalleryForm.h"
#include "GalleryIcons.h"
#include "platform/rtl/Exceptions.h"

namespace kv::gallery {

namespace {

constexpr const char16_t* kPictureFiles[] = {u"landscape.png", u"badge.png", u"leaf.png"};

}  // namespace

void TGalleryForm::BuildSvgPage(TWinControl* page) {
  // The same drawings at four sizes: each is rasterised anew, never scaled from a bitmap.
  std::vector<TImageList*> sizes;
  for (int size : {16, 24, 32, 48})
    sizes.push_back(MakeIconList(this,
                                 {TIcon::Home, TIcon::Open, TIcon::Save, TIcon::Search, TIcon::Settings}, size));
  AddCard(page, u"Icons drawn from SVG", alTop, 130)->OnPaintContent = [sizes](TCanvas& c, const TRect& r) {
    int x = r.Left;
    for (TImageList* list : sizes) {
      for (int i = 0; i < list->Count(); ++i) list->Draw(&c, x + i * (list->Width() + 8), r.Bottom - 8 - list->Height(), i);
      x += list->Count() * (list->Width() + 8) + 24;
    }
  };
  AddCard(page, u"Pictures from PNG files", alClient, 0)->OnPaintContent = [this](TCanvas& c, const TRect& r) {
    PaintPictures(c, r);
  };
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

}  // namespace kv::gallery
