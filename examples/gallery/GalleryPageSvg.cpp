// The page of pictures: icons drawn from SVG at several sizes, and PNG files drawn as they are
// and stretched.
#include "GalleryForm.h"
#include "GalleryIcons.h"
#include "controls/uKvSkinAnimation.h"
#include "platform/rtl/Exceptions.h"
#include "svg/uKvSvgRender.h"

namespace kv::gallery {

namespace {

constexpr const char16_t* kPictureFiles[] = {u"landscape.png", u"badge.png", u"leaf.png"};

// Twelve frames of a spinner: an accent arc turned a twelfth further each frame over a pale
// ring, drawn from SVG.
TImageList* SpinnerFrames(TComponent* owner, int size) {
  auto* list = new TImageList(owner);
  list->SetSize(size, size);
  list->SetColorDepth(cd32Bit);
  for (int i = 0; i < 12; ++i) {
    const std::string svg =
        R"svg(<svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="9" fill="none" stroke="#DCE9FD" stroke-width="3"/>)svg"
        R"svg(<path d="M12 3a9 9 0 0 1 9 9" fill="none" stroke="#2F7CF6" stroke-width="3" stroke-linecap="round" )svg"
        "transform=\"rotate(" + std::to_string(i * 30) + " 12 12)\"/></svg>";
    TBitmap32 frame;
    RenderSvgToBitmap32(std::string_view(svg), &frame, size, size);
    list->AddImage(frame);
  }
  return list;
}

}  // namespace

void TGalleryForm::BuildSvgPage(TWinControl* page) {
  // The same drawings at four sizes: each is rasterised anew, never scaled from a bitmap.
  std::vector<TImageList*> sizes;
  for (int size : {16, 24, 32, 48})
    sizes.push_back(MakeIconList(this,
                                 {TIcon::Home, TIcon::Open, TIcon::Save, TIcon::Search, TIcon::Settings}, size));
  TGalleryCard* icons = AddCard(page, u"Icons drawn from SVG and a frame animation", alTop, 130);
  icons->OnPaintContent = [sizes](TCanvas& c, const TRect& r) {
    int x = r.Left;
    for (TImageList* list : sizes) {
      for (int i = 0; i < list->Count(); ++i) list->Draw(&c, x + i * (list->Width() + 8), r.Bottom - 8 - list->Height(), i);
      x += list->Count() * (list->Width() + 8) + 24;
    }
  };
  // A frame animation beside them, looping for as long as the gallery runs.
  auto* spinner = new TKvSkinAnimation(this);
  spinner->SetImages(SpinnerFrames(this, 40));
  spinner->SetDelay(80);
  spinner->SetLeft(880);
  spinner->SetTop(62);
  spinner->SetParent(icons);
  spinner->Start();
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
