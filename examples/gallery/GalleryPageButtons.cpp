// The card of the library's skinned controls on the built-in skin, each kind in its states:
// check boxes, a radio group and switches; push buttons normal, hot, pressed, disabled, in a
// group and with a drop-down menu; tool buttons; a plain and a bordered panel.
#include "GalleryForm.h"
#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "controls/uKvSkinPanel.h"
#include "controls/uKvSkinRadioBox.h"
#include "controls/uKvSkinSwitchButton.h"
#include "platform/vcl/Menus.h"
#include "skin/uKvSkinResManager.h"

namespace kv::gallery {

namespace {

void Place(TControl* c, TWinControl* parent, int x, int y, int w, int h) {
  c->SetBounds(x, y, w, h);
  c->SetParent(parent);
}

}  // namespace

void TGalleryForm::AddSkinnedControls(TGalleryCard* card) {
  InstallKvSkinImageLookup();
  AddCheckControls(card, 40);
  AddButtons(card, 76);
  AddPanels(card, 756, 40);
}

void TGalleryForm::AddCheckControls(TGalleryCard* card, int y) {
  const struct {
    const char16_t* caption;
    bool checked, enabled;
  } boxes[] = {{u"Remember me", true, true}, {u"Work offline", false, true}, {u"Not available", true, false}};
  int x = 12;
  for (const auto& b : boxes) {
    auto* box = new TKvSkinCheckBox(this);
    box->SetCaption(b.caption);
    box->SetChecked(b.checked);
    box->SetEnabled(b.enabled);
    Place(box, card, x, y, 120, 20);
    x += 126;
  }
  for (int i = 0; i < 2; ++i) {
    auto* radio = new TKvSkinRadioBox(this);
    radio->SetCaption(i == 0 ? u"Small" : u"Large");
    radio->SetChecked(i == 1);
    Place(radio, card, x, y, 70, 20);
    x += 74;
  }
  for (int i = 0; i < 2; ++i) {
    auto* sw = new TKvSkinSwitchButton(this);
    sw->SetCaptionVisible(true);
    sw->SetChecked(i == 1);
    Place(sw, card, x, y - 2, 90, 24);
    x += 92;
  }
}

// Two rows: single buttons in each state, then a group, a drop-down button and tool buttons.
void TGalleryForm::AddButtons(TGalleryCard* card, int y) {
  auto add = [&](const char16_t* caption, int x, int row, int w = 80) {
    auto* b = new TKvSkinButton(this);
    b->SetCaption(caption);
    Place(b, card, x, y + row * 34, w, 27);
    b->HotFont()->Assign(&b->Font());  // hover changes the frame, not the lettering
    return b;
  };
  add(u"Normal", 12, 0);
  FHotDemoButton = add(u"Hot", 98, 0);
  auto* pressed = add(u"Pressed", 184, 0);
  pressed->SetGroupIndex(9);  // a latched group member stays down, as a toggle does
  pressed->SetAllowAllUp(true);
  pressed->SetDown(true);
  add(u"Disabled", 270, 0)->SetEnabled(false);
  add(u"默认 Default", 356, 0, 110)->SetDefault(true);

  const char16_t* group[] = {u"Left", u"Centre", u"Right"};
  for (int i = 0; i < 3; ++i) {
    auto* b = add(group[i], 12 + i * 66, 1, 64);
    b->SetGroupIndex(1);
    b->SetDown(i == 0);
  }
  auto* menu = new TPopupMenu(this);
  for (const char16_t* item : {u"Save as…", u"Export", u"Print"}) {
    auto* mi = new TMenuItem(this);
    mi->SetCaption(item);
    menu->Items()->Add(mi);
  }
  add(u"More", 224, 1, 96)->SetDropdownMenu(menu);

  int x = 340;
  for (const char16_t* caption : {u"B", u"I", u"U"}) {
    auto* tool = new TKvSkinToolButton(this);
    tool->SetCaption(caption);
    tool->SetCaptionVisible(true);
    tool->SetGroupIndex(caption[0] == u'B' ? 2 : 0);
    tool->SetDown(caption[0] == u'B');
    Place(tool, card, x, y + 34 + 2, 24, 24);
    x += 28;
  }
}

void TGalleryForm::AddPanels(TGalleryCard* card, int x, int y) {
  auto* panel = new TKvSkinPanel(this);
  panel->SetCaption(u"Panel");
  panel->SetColor(static_cast<TColor>(0xF3E9DD));
  panel->SetCaptionVisible(true);
  Place(panel, card, x, y, 96, 92);
  auto* bordered = new TKvSkinBorderPanel(this);
  bordered->SetCaption(u"Border panel");
  bordered->SetCaptionVisible(true);
  Place(bordered, card, x + 104, y, 96, 92);
}

}  // namespace kv::gallery
