// The pages of buttons and of check and choice controls on the built-in skin, each kind in its
// states: push buttons normal, hot, pressed, disabled, default, in a group and with a drop-down
// menu; tool buttons; plain and bordered panels; check boxes, radio groups and switches.
#include "GalleryForm.h"
#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "controls/uKvSkinPanel.h"
#include "controls/uKvSkinRadioBox.h"
#include "controls/uKvSkinSwitchButton.h"
#include "platform/vcl/Menus.h"

namespace kv::gallery {

namespace {

// Sets the bounds before the parent, so the control joins its parent already sized.
void Place(TControl* c, TWinControl* parent, int x, int y, int w, int h) {
  c->SetBounds(x, y, w, h);
  c->SetParent(parent);
}

// Every button is 27 pixels high and 80 wide unless a width is given.
TKvSkinButton* AddButton(TComponent* owner, TWinControl* parent, const char16_t* caption, int x, int y, int w = 80) {
  auto* b = new TKvSkinButton(owner);
  b->SetCaption(caption);
  Place(b, parent, x, y, w, 27);
  b->HotFont()->Assign(&b->Font());  // hover changes the frame, not the lettering
  return b;
}

}  // namespace

// FHotDemo.back() is written as this page's entry, so this must run while that entry is the last
// one in the vector.
void TGalleryForm::BuildButtonsPage(TWinControl* page) {
  TGalleryCard* states = AddCard(page, u"Push buttons · 按钮", alTop, 96);
  AddButton(this, states, u"Normal", 12, 44);
  // The state buttons step by 86 (80 wide plus a 6-pixel gap): 12, 98, 184, 270 and 356.
  FHotDemo.back().control = AddButton(this, states, u"Hot", 98, 44);
  auto* pressed = AddButton(this, states, u"Pressed", 184, 44);
  // Group 9 is used by no other button on this page, so nothing else can release it. AllowAllUp
  // lets a click raise it again.
  pressed->SetGroupIndex(9);  // a latched group member stays down, as a toggle does
  pressed->SetAllowAllUp(true);
  pressed->SetDown(true);
  AddButton(this, states, u"Disabled", 270, 44)->SetEnabled(false);
  AddButton(this, states, u"默认 Default", 356, 44, 110)->SetDefault(true);

  TGalleryCard* groups = AddCard(page, u"Groups, menus and tool buttons", alTop, 96);
  const char16_t* group[] = {u"Left", u"Centre", u"Right"};
  // Sharing group 1 makes the three buttons exclusive, with Left down at first. At x = 12 + i * 66
  // they sit at 12, 78 and 144, each 64 wide with 2-pixel gaps.
  for (int i = 0; i < 3; ++i) {
    auto* b = AddButton(this, groups, group[i], 12 + i * 66, 44, 64);
    b->SetGroupIndex(1);
    b->SetDown(i == 0);
  }
  auto* menu = new TPopupMenu(this);
  for (const char16_t* item : {u"Save as…", u"Export", u"Print"}) {
    auto* mi = new TMenuItem(this);
    mi->SetCaption(item);
    menu->Items()->Add(mi);
  }
  // Starts at 224, past the group's right edge at 208.
  AddButton(this, groups, u"More", 224, 44, 96)->SetDropdownMenu(menu);
  int x = 340;
  for (const char16_t* caption : {u"B", u"I", u"U"}) {
    auto* tool = new TKvSkinToolButton(this);
    tool->SetCaption(caption);
    tool->SetCaptionVisible(true);
    tool->SetGroupIndex(caption[0] == u'B' ? 2 : 0);
    tool->SetDown(caption[0] == u'B');
    Place(tool, groups, x, 46, 24, 24);
    x += 28;
  }

  // alClient with size 0 lets the panels card take the rest of the page.
  TGalleryCard* panels = AddCard(page, u"Panels", alClient, 0);
  auto* panel = new TKvSkinPanel(this);
  panel->SetCaption(u"Panel");
  panel->SetColor(static_cast<TColor>(0xF3E9DD));
  panel->SetCaptionVisible(true);
  Place(panel, panels, 12, 44, 160, 100);
  auto* bordered = new TKvSkinBorderPanel(this);
  bordered->SetCaption(u"Border panel");
  bordered->SetCaptionVisible(true);
  Place(bordered, panels, 184, 44, 160, 100);
}

// The check boxes cover each pairing of checked and enabled. They step by 136 from x 12, giving
// 12, 148, 284 and 420.
void TGalleryForm::BuildChoicePage(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"Check boxes, radio boxes and switches · 选择", alTop, 150);
  const struct {
    const char16_t* caption;
    bool checked, enabled;
  } boxes[] = {{u"Remember me", true, true}, {u"Work offline", false, true}, {u"Not available", true, false},
               {u"Not now", false, false}};
  int x = 12;
  for (const auto& b : boxes) {
    auto* box = new TKvSkinCheckBox(this);
    box->SetCaption(b.caption);
    box->SetChecked(b.checked);
    box->SetEnabled(b.enabled);
    Place(box, card, x, 44, 130, 20);
    // The box picked by its caption's first letter, "Work offline", is enabled and unchecked, and
    // becomes the page's hot demo.
    if (b.caption[0] == u'W') FHotDemo.back().control = box;
    x += 136;
  }
  x = 12;
  for (const char16_t* size : {u"Small", u"Medium", u"Large"}) {
    auto* radio = new TKvSkinRadioBox(this);
    radio->SetCaption(size);
    // Only the radio whose caption starts with L, "Large", starts checked.
    radio->SetChecked(size[0] == u'L');
    Place(radio, card, x, 78, 90, 20);
    x += 96;
  }
  x = 12;
  for (int i = 0; i < 2; ++i) {
    auto* sw = new TKvSkinSwitchButton(this);
    sw->SetCaptionVisible(true);
    // The first switch starts off and the second on.
    sw->SetChecked(i == 1);
    Place(sw, card, x, 110, 90, 24);
    x += 96;
  }
}

}  // namespace kv::gallery
