// The gallery's main form: a skinned frame, a tool bar and a book of pages, one page per
// family of controls, each showing the family's controls in their states on the built-in skin.
#pragma once

#include <memory>
#include <vector>

#include "GalleryControls.h"
#include "edits/uKvSkinEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace kv {
class TKvSkinPageControl;
class TKvSkinTabSheet;
class TKvSkinToolbar;
}  // namespace kv

namespace kv::gallery {

// One page of the book: the name the command line uses and the caption on its tab.
struct TGalleryPageInfo {
  const char* name;
  const char16_t* caption;
};
// The pages in the order of their tabs.
const std::vector<TGalleryPageInfo>& GalleryPages();

class TGalleryForm : public TForm {
 public:
  // Pictures are read from pictureFolder (KV_GALLERY_PICTURES when empty); a missing or bad
  // file shows as an empty frame with its name.
  explicit TGalleryForm(TComponent* owner, const String& pictureFolder = String());
  ~TGalleryForm() override;

  // Turns to the page of that name; false (and nothing changes) for an unknown name.
  bool ShowPage(const std::string& name);
  // The name of the page that shows.
  std::string PageName() const;

  TKvSkinToolbar* Toolbar() const { return FToolbar; }
  TKvSkinPageControl* Book() const { return FBook; }
  TGalleryButton* Button() const { return FButton; }
  TKvSkinEdit* Edit() const { return FEdit; }
  int Clicks() const { return FClicks; }
  // Where on the screen the off-screen picture of the current page has the pointer, to show a
  // control in its hot state; false when the page shows none.
  bool HotDemoPoint(TPoint& screen) const;

 private:
  struct TPicture {
    String name;
    std::unique_ptr<TBitmap> bitmap;  // null when the file could not be read
  };
  TKvSkinTabSheet* AddPage(const TGalleryPageInfo& info);
  void AddToolbar();
  void AddPageSearch();
  void UpdateToolbar();
  void Turn(int delta);
  TGalleryCard* AddCard(TWinControl* page, const String& title, TAlign align, int size);
  void AddPlaceholder(TWinControl* page, const String& caption);

  // The pages' contents (GalleryPage*.cpp).
  void BuildButtonsPage(TWinControl* page);
  void BuildChoicePage(TWinControl* page);
  void BuildTextPage(TWinControl* page);
  void BuildLabelsCard(TWinControl* page);
  void BuildEditsPage(TWinControl* page);
  void BuildEditVariants(TWinControl* page);
  void BuildBarsPage(TWinControl* page);
  void BuildSvgPage(TWinControl* page);
  void BuildNotificationsPage(TWinControl* page);
  void BuildScrollingPage(TWinControl* page);
  void BuildMemoCard(TWinControl* page);
  void BuildListCard(TWinControl* page);
  void AddTree(TWinControl* card, const TRect& bounds);
  void LoadPictures(const String& folder);
  void PaintFonts(TCanvas& c, const TRect& r);
  void PaintPictures(TCanvas& c, const TRect& r);
  void PaintInput(TCanvas& c, const TRect& r);

  TKvSkinToolbar* FToolbar = nullptr;
  TKvSkinPageControl* FBook = nullptr;
  std::vector<TKvSkinTabSheet*> FPages;  // in GalleryPages() order
  // Per page: the control to show hot and the point in it (its centre when X < 0).
  struct THotDemo {
    TControl* control = nullptr;
    TPoint at{-1, -1};
  };
  std::vector<THotDemo> FHotDemo;
  TGalleryCard* FInputCard = nullptr;
  TGalleryButton* FButton = nullptr;
  TKvSkinEdit* FEdit = nullptr;
  std::vector<std::unique_ptr<TPicture>> FPictures;
  int FClicks = 0;
};

}  // namespace kv::gallery
