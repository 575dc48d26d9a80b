// The gallery's main form: a banner, a card of fonts (Latin and Chinese), a card of pictures
// loaded from PNG files, a card of the library's skinned controls, and a card with a button
// and a text box to try input on.
#pragma once

#include <memory>

#include "GalleryControls.h"
#include "platform/vcl/Forms.h"

namespace kv::gallery {

class TGalleryForm : public TForm {
 public:
  // Pictures are read from pictureFolder (KV_GALLERY_PICTURES when empty); a missing or bad
  // file shows as an empty frame with its name.
  explicit TGalleryForm(TComponent* owner, const String& pictureFolder = String());
  ~TGalleryForm() override;

  TGalleryButton* Button() const { return FButton; }
  TGalleryEdit* Edit() const { return FEdit; }
  int Clicks() const { return FClicks; }
  // The skinned button the off-screen picture shows under the pointer (its hot state).
  TControl* HotDemoButton() const { return FHotDemoButton; }

 private:
  struct TPicture;
  void LoadPictures(const String& folder);
  void PaintFonts(TCanvas& c, const TRect& r);
  void PaintPictures(TCanvas& c, const TRect& r);
  void PaintInput(TCanvas& c, const TRect& r);
  TGalleryCard* AddCard(const String& title, TAlign align, int size);
  void AddSkinnedControls(TGalleryCard* card);
  void AddCheckControls(TGalleryCard* card, int y);
  void AddButtons(TGalleryCard* card, int y);
  void AddPanels(TGalleryCard* card, int x, int y);

  TGalleryBanner* FBanner = nullptr;
  TGalleryCard* FInputCard = nullptr;
  TGalleryButton* FButton = nullptr;
  TGalleryEdit* FEdit = nullptr;
  TControl* FHotDemoButton = nullptr;
  std::vector<std::unique_ptr<TPicture>> FPictures;
  int FClicks = 0;
};

}  // namespace kv::gallery
