/*
 * Builds the gallery's main window: a skinned frame, a toolbar, a search edit in the caption bar
 * and a page control with one tab per entry of GalleryPages(). Pages are created in that list's
 * order and pushed onto FPages, and ShowPage and PageName map between list index, FPages and the
 * active page index on that basis, as HotDemoPoint does with FHotDemo, which gets one slot per
 * page. The toolbar, its page menu and the search edit all turn pages through ShowPage or Turn,
 * which call UpdateToolbar to enable Back and Next; the page control's OnChange does the same for
 * tab clicks.
 */
#include "GalleryForm.h"

#include "GalleryFrame.h"
#include "GalleryIcons.h"
#include "bars/uKvSkinTabs.h"
#include "bars/uKvSkinToolbar.h"
#include "forms/uKvSkinNCEdit.h"
#include "platform/gfx/TextConsts.h"
#include "platform/vcl/Menus.h"
#include "skin/uKvSkinResManager.h"

namespace kv::gallery {

namespace {

// Pixel size of the four toolbar icons.
constexpr int kToolIconSize = 20;

}  // namespace

// Each name is the key ShowPage and the search match against; the caption is shown on the tab and
// the page menu. The list order sets tab order and every page index.
const std::vector<TGalleryPageInfo>& GalleryPages() {
  static const std::vector<TGalleryPageInfo> pages = {
      {"buttons", u"Buttons"},   {"choice", u"Check and choice"}, {"text", u"Text and markup"},
      {"edits", u"Edits"},       {"lists", u"Lists"},             {"bars", u"Bars and tabs"},
      {"dates", u"Dates"},       {"indicators", u"Indicators"},   {"svg", u"SVG and animation"},
      {"notifications", u"Notifications"}, {"scrolling", u"Scrolling"},
  };
  return pages;
}

// An empty pictureFolder falls back to the build-time KV_GALLERY_PICTURES folder.
TGalleryForm::TGalleryForm(TComponent* owner, const String& pictureFolder) : TForm(owner) {
  InstallKvSkinImageLookup();
  SetCaption(u"kvskin Gallery");
  SetPosition(poDesigned);
  SetBounds(60, 40, 1000, 640);
  AddSkinnedFrame(this);
  SetColor(kBackground);
  Font().SetName(u"DejaVu Sans");
  Font().SetSize(9);
  LoadPictures(pictureFolder.empty() ? Utf8ToString(KV_GALLERY_PICTURES) : pictureFolder);

  AddToolbar();
  AddPageSearch();
  FBook = new TKvSkinPageControl(this);
  FBook->SetAlign(alClient);
  FBook->SetParent(this);
  FBook->FontActive()->SetColor(kAccentDark);
  FBook->FontActive()->SetStyle(fsBold);
  FBook->OnChange = [this](TObject*) { UpdateToolbar(); };
  for (const TGalleryPageInfo& info : GalleryPages()) {
    TKvSkinTabSheet* page = AddPage(info);
    // One FHotDemo slot per page, added in step with AddPage, so both are indexed by the page
    // index.
    FHotDemo.emplace_back();
    const std::string name = info.name;
    // Names with no builder here (lists, dates, indicators) get a placeholder card instead.
    if (name == "buttons") BuildButtonsPage(page);
    else if (name == "choice") BuildChoicePage(page);
    else if (name == "text") BuildTextPage(page);
    else if (name == "edits") BuildEditsPage(page);
    else if (name == "bars") BuildBarsPage(page);
    else if (name == "svg") BuildSvgPage(page);
    else if (name == "scrolling") BuildScrollingPage(page);
    else if (name == "notifications") BuildNotificationsPage(page);
    else AddPlaceholder(page, info.caption);
  }
  // Opens on the first page, then sets Back and Next to match it.
  FBook->SetActivePage(FPages.front());
  UpdateToolbar();
}

TGalleryForm::~TGalleryForm() = default;

TKvSkinTabSheet* TGalleryForm::AddPage(const TGalleryPageInfo& info) {
  auto* page = new TKvSkinTabSheet(this);
  page->SetCaption(info.caption);
  page->SetPageControl(FBook);
  // Opaque in the form's colour, so the cards' rounded corners blend with it.
  page->SetColor(kBackground);
  page->SetAlpha(255);
  page->SetFrameVisible(false);
  FPages.push_back(page);
  return page;
}

void TGalleryForm::AddToolbar() {
  // Image indexes 0 to 3 follow this order: Back, Next, First, Pages; the add calls below pass
  // those indexes.
  TImageList* icons = MakeIconList(this, {TIcon::Back, TIcon::Next, TIcon::Home, TIcon::Pages}, kToolIconSize);
  auto* pages = new TPopupMenu(this);
  for (const TGalleryPageInfo& info : GalleryPages()) {
    auto* item = new TMenuItem(this);
    item->SetCaption(info.caption);
    const std::string name = info.name;
    // The name is captured by value because the menu item's handler outlives the loop variable.
    item->OnClick = [this, name](TObject*) { ShowPage(name); };
    pages->Items()->Add(item);
  }

  FToolbar = new TKvSkinToolbar(this);
  FToolbar->SetAlign(alTop);
  FToolbar->SetHeight(56);
  FToolbar->SetButtonWidth(64);
  FToolbar->SetButtonHeight(50);
  FToolbar->SetSpaceSize(4);
  FToolbar->SetImages(icons);
  FToolbar->Font().SetName(u"DejaVu Sans");
  FToolbar->Font().SetSize(8);
  FToolbar->Font().SetColor(kInk);
  FToolbar->FontHot()->Assign(&FToolbar->Font());
  FToolbar->FontDown()->Assign(&FToolbar->Font());
  FToolbar->SetColor(static_cast<TColor>(0xFBF8F5));
  FToolbar->SetAlpha(255);
  FToolbar->SetBorderSides(sdBottom);
  // Appends an item with caption and image and wires a click handler only when one is given; Pages
  // passes nullptr and opens its dropdown menu instead.
  auto add = [this](const char16_t* caption, int image, std::function<void()> onClick) {
    auto* item = static_cast<TKvSkinToolbarItem*>(FToolbar->Items()->Add());
    item->Text()->SetText(caption);
    item->SetImageIndex(image);
    if (onClick) item->OnClick = [onClick](TObject*) { onClick(); };
    return item;
  };
  // Back and Next must stay items 0 and 1: UpdateToolbar enables them by those indexes.
  add(u"Back", 0, [this] { Turn(-1); });
  add(u"Next", 1, [this] { Turn(1); });
  static_cast<TKvSkinToolbarItem*>(FToolbar->Items()->Add())->SetKind(tkSpacer);
  add(u"First", 2, [this] { ShowPage(GalleryPages().front().name); });
  auto* menu = add(u"Pages", 3, nullptr);
  menu->SetDropdownMenu(pages);
  FToolbar->SetParent(this);
}

// A search edit in the caption bar: typing the start of a page's caption or name turns to it.
void TGalleryForm::AddPageSearch() {
  auto* search = new TKvSkinNCEdit(this);
  search->Pos()->SetAlign(caRight);
  search->Pos()->SetXValue(320);  // clear of the system buttons
  search->Pos()->SetYValue(5);    // centred in the 32-pixel caption
  search->SetWidth(200);
  search->SetTextHint(u"Go to page · 搜索");
  // Typed text is trimmed and both sides lowercased; the first page in list order whose caption or
  // name starts with it wins, so "s" opens "SVG and animation" before "Scrolling". Empty text
  // changes nothing.
  search->OnChange = [this, search](TObject*) {
    const String typed = LowerCase(Trim(search->Text()));
    if (typed.empty()) return;
    for (const TGalleryPageInfo& info : GalleryPages()) {
      const String caption = LowerCase(info.caption), name = S(info.name);
      if (caption.starts_with(typed) || name.starts_with(typed)) {
        ShowPage(info.name);
        return;
      }
    }
  };
}

// Back is disabled on the first page and Next on the last.
void TGalleryForm::UpdateToolbar() {
  // Returns early when the toolbar or the page control has not been built yet.
  if (FToolbar == nullptr || FBook == nullptr) return;
  const int index = FBook->ActivePageIndex();
  static_cast<TKvSkinToolbarItem*>(FToolbar->Items()->Items(0))->SetEnabled(index > 0);
  // With 11 pages, index 10 disables Next (10 + 1 < 11 is false) and index 0 disables Back.
  static_cast<TKvSkinToolbarItem*>(FToolbar->Items()->Items(1))->SetEnabled(index + 1 < FBook->PageCount());
}

// A step past either end is ignored, leaving the page and toolbar as they are.
void TGalleryForm::Turn(int delta) {
  const int index = FBook->ActivePageIndex() + delta;
  if (index < 0 || index >= FBook->PageCount()) return;
  FBook->SetActivePageIndex(index);
  UpdateToolbar();
}

// Returns false for an unknown name and leaves the page unchanged; FPages[i] is the page built for
// list entry i.
bool TGalleryForm::ShowPage(const std::string& name) {
  const auto& pages = GalleryPages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (name == pages[i].name) {
      FBook->SetActivePage(FPages[i]);
      UpdateToolbar();
      return true;
    }
  return false;
}

std::string TGalleryForm::PageName() const {
  const int index = FBook->ActivePageIndex();
  // Gives an empty string when no page is active (index -1) or the index lies outside the list.
  return index >= 0 && index < static_cast<int>(GalleryPages().size()) ? GalleryPages()[index].name : "";
}

// A negative at.X means the control's centre, so a 120 x 32 control gives (60, 16) before
// conversion to screen. Returns false, leaving screen untouched, when the active page has no demo
// control.
bool TGalleryForm::HotDemoPoint(TPoint& screen) const {
  const int index = FBook->ActivePageIndex();
  if (index < 0 || index >= static_cast<int>(FHotDemo.size()) || FHotDemo[index].control == nullptr) return false;
  const THotDemo& demo = FHotDemo[index];
  const TPoint at = demo.at.X < 0 ? TPoint{demo.control->Width() / 2, demo.control->Height() / 2} : demo.at;
  screen = demo.control->ClientToScreen(at);
  return true;
}

// size sets the width for alLeft and the height for alTop or alBottom; any other alignment ignores
// it, as alClient with 0 does.
TGalleryCard* TGalleryForm::AddCard(TWinControl* page, const String& title, TAlign align, int size) {
  auto* card = new TGalleryCard(this);
  card->SetCaption(title);
  if (align == alLeft) card->SetWidth(size);
  else if (align == alBottom || align == alTop) card->SetHeight(size);
  card->SetAlignWithMargins(true);
  // Sets all four margins to 8 through pointers to the setter members.
  for (auto set : {&TMargins::SetLeft, &TMargins::SetTop, &TMargins::SetRight, &TMargins::SetBottom})
    (card->MarginsObject()->*set)(8);
  card->SetAlign(align);
  card->SetParent(page);
  return card;
}

// A family whose controls are still to come says so on its page.
void TGalleryForm::AddPlaceholder(TWinControl* page, const String& caption) {
  // The notice is one line in the muted colour, cut with an ellipsis when wider than the content
  // area.
  AddCard(page, caption, alClient, 0)->OnPaintContent = [](TCanvas& c, const TRect& r) {
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetColor(kMuted);
    TRect line = r;
    c.TextRect(line, u"The controls of this family join this page as they are built.",
               DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  };
}

}  // namespace kv::gallery
