// Items inside the edit, the check item, the hint text and the margins, seen in the control's
// state and in its painted pixels.
#include "EditFixture.h"

#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "skin/uKvSkinIntf.h"

namespace kv::test {
namespace {

using EditItems = EditFormTest;

// The columns and rows that hold pixels darker than `limit` (text, not the white field).
struct Ink {
  // The starting values lie outside any pixel coordinate, so a search that finds no ink leaves
  // right and bottom at -1, which the tests read as "nothing painted".
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
// Scans every pixel of the area (Right and Bottom exclusive) and widens the box around each pixel
// that counts as ink; with limit 0xF0, white (255,255,255) is skipped while a grey of
// (200,200,200) is counted.
Ink FindInk(const TBitmap32& b, int limit, const TRect& area) {
  Ink ink;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const TColor32 c = b.Pixel(x, y);
      // A pixel is background only when all three channels exceed the limit, so a pixel that is
      // dark in a single channel still counts as ink.
      if (RedComponent(c) > limit && GreenComponent(c) > limit && BlueComponent(c) > limit) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// An image item takes its Pos offset and its picture's size; right alignment measures X back from
// the edit's right edge; an unknown picture gives no size; a text item is as wide as its text.
TEST_F(EditItems, ItemRectFollowsAlignmentAndPicture) {
  auto* e = AddEdit<TProbeEdit>();
  TKvEditItem* icon = e->EdItems()->Add();
  icon->SetKind(ikImage);
  icon->SetImage(u"KvSkinSearch_icon");
  icon->Pos()->SetX(6);
  icon->Pos()->SetY(5);
  const TKvSkinImage* picture = KvGetImageByName(u"KvSkinSearch_icon", true);
  ASSERT_NE(picture, nullptr);
  // With X 6 and Y 5 the rectangle runs from (6,5) to the picture's width and height added to
  // those offsets.
  EXPECT_EQ(icon->Rect(), Rect(6, 5, 6 + picture->Width(), 5 + picture->Height()));
  icon->Pos()->SetAlign(agRight);
  icon->Pos()->SetX(30);
  // Right-aligned, X 30 counts back from the right edge of this 200-pixel edit: 200 - 30 = 170.
  EXPECT_EQ(icon->Rect().Left, 200 - 30);
  icon->SetImage(u"NoSuchPicture");
  // With no picture found, Right and Bottom come out as 0 rather than equal to Left and Top.
  EXPECT_EQ(icon->Rect(), Rect(170, 5, 0, 0));
  TKvEditItem* text = e->EdItems()->Add();
  text->SetKind(ikText);
  text->SetText(u"kg");
  // The width must match TextWidth measured with the item's own font.
  EXPECT_EQ(text->Rect().Right - text->Rect().Left, TextWidth(*text->Font(), u"kg"));
}

// Visible items that make space push the text aside; hidden ones give the room back.
TEST_F(EditItems, ReservesKeepTheTextClearOfItems) {
  auto* e = AddEdit<TProbeEdit>();
  TKvEditItem* icon = e->EdItems()->Add();
  icon->SetKind(ikImage);
  icon->SetImage(u"KvSkinSearch_icon");
  icon->Pos()->SetX(6);
  TKvEditItem* clear = e->EdItems()->Add();
  clear->SetImage(u"KvSkinCancel_18_Normal");
  clear->Pos()->SetAlign(agRight);
  clear->Pos()->SetX(24);
  e->PaintBody();
  // The left reserve ends at the icon's right edge, and the right-aligned item at X 24 reserves
  // exactly 24 pixels.
  EXPECT_EQ(e->LeftReserve(), icon->Rect().Right);
  EXPECT_EQ(e->RightReserve(), 24);
  e->SetText(u"x");
  e->PaintBody();
  EXPECT_EQ(e->CursorXPos(), e->LeftReserve() + 4 - 1);  // caret 0: origin - 1
  clear->SetVisible(false);
  e->PaintBody();
  // Hiding the item gives back its 24 pixels.
  EXPECT_EQ(e->RightReserve(), 0);
  TKvEditItem* apart = e->EdItems()->Add();  // no space made: the reserve stays
  apart->SetImage(u"KvSkinSearch_icon");
  apart->SetMakeSpace(false);
  apart->Pos()->SetX(100);
  e->PaintBody();
  // The item at X 100 lies further right than the icon, yet with MakeSpace off the left reserve is
  // still the icon's edge.
  EXPECT_EQ(e->LeftReserve(), icon->Rect().Right);
}

// An item with no kind set acts as a button: it turns hot under the mouse, shows its own cursor
// and counts clicks until it is disabled, while an ikImage item ignores clicks.
TEST_F(EditItems, ButtonItemsClickAndHover) {
  auto* e = AddEdit<TProbeEdit>();
  TKvEditItem* clear = e->EdItems()->Add();
  clear->SetImage(u"KvSkinCancel_18_Normal");
  clear->SetImageHot(u"KvSkinCancel_18_Hot");
  clear->Pos()->SetAlign(agRight);
  clear->Pos()->SetX(24);
  clear->Pos()->SetY(4);
  clear->SetCurosor(crHandPoint);
  clear->SetHint(u"Clear");
  TKvEditItem* icon = e->EdItems()->Add();  // pictures take no clicks
  icon->SetKind(ikImage);
  icon->SetImage(u"KvSkinSearch_icon");
  icon->Pos()->SetX(4);
  int clicks = 0, iconClicks = 0;
  clear->OnClick = [&](TObject*) { ++clicks; };
  icon->OnClick = [&](TObject*) { ++iconClicks; };
  const TRect r = clear->Rect();
  const TPoint over = At(e, r.Left + 4, r.Top + 4);
  desktop_.MoveMouse(over.X, over.Y);
  // Index 0 is the first item added, the clear button.
  EXPECT_EQ(e->EdItems()->HotIndex(), 0);
  EXPECT_EQ(e->Cursor(), crHandPoint);
  desktop_.Click(over.X, over.Y);
  EXPECT_EQ(clicks, 1);
  ClickAt(e, icon->Rect().Left + 2, icon->Rect().Top + 2);
  EXPECT_EQ(iconClicks, 0);
  // A click on the plain text, away from both items, clears the hot item and puts the I-beam
  // cursor back.
  ClickAt(e, 100, 13);
  EXPECT_EQ(e->EdItems()->HotIndex(), -1);
  EXPECT_EQ(e->Cursor(), crIBeam);
  clear->SetEnabled(false);
  desktop_.Click(over.X, over.Y);
  // The same spot, now disabled, leaves the count at 1.
  EXPECT_EQ(clicks, 1);
}

// The check item uses the built-in skin's pictures (hover ones included) and toggles Checked.
TEST_F(EditItems, CheckItemTogglesWithTheSkinsPictures) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetShowCheckBox(true);
  TKvEditItem* check = e->CheckItem();
  ASSERT_NE(check, nullptr);
  // With no items added, the check item sits 5 pixels in from the left.
  EXPECT_EQ(check->Rect().Left, 5);
  EXPECT_EQ(check->Image(), u"KvSkinUncheckedCheckbox_18");
  EXPECT_EQ(check->ImageHot(), u"KvSkinUncheckedCheckbox_h_18");
  // Each name must resolve to a picture; a failure prints the name.
  for (const TKvResID& id : {check->Image(), check->ImageHot()}) EXPECT_NE(KvGetImageByName(id, true), nullptr) << StringToUtf8(id);
  int itemClicks = 0;
  check->OnClick = [&](TObject*) { ++itemClicks; };
  // One click both toggles Checked and fires the item's own OnClick, and the hover picture
  // switches to the checked one.
  ClickAt(e, check->Rect().Left + 3, check->Rect().Top + 3);
  EXPECT_TRUE(e->Checked());
  EXPECT_EQ(itemClicks, 1);
  EXPECT_EQ(check->ImageHot(), u"KvSkinCheckedCheckbox_h_18");
  e->SetShowCheckBox(false);
  EXPECT_FALSE(check->Visible());
  e->SetShowCheckBox(true);
  // Showing the box again reuses the same item instead of adding a second, so the count stays at
  // 1.
  EXPECT_EQ(e->CheckItem(), check);
  EXPECT_EQ(e->EdItems()->Count(), 1);
}

// An edit read back from a stream keeps one check item, the streamed one.
TEST_F(EditItems, CheckItemSurvivesStreaming) {
  auto* e = Place<TKvSkinEdit>(form, 10, 10, 200, 26);
  e->SetName(u"E");
  e->SetShowCheckBox(true);
  e->SetChecked(true);
  TMemoryStream stream;
  WriteComponent(stream, e);
  // The copy has no owner, so it is released with Free at the end.
  auto* copy = new TKvSkinEdit(nullptr);
  stream.SetPosition(0);
  ReadComponent(stream, copy);
  EXPECT_TRUE(copy->ShowCheckBox());
  EXPECT_TRUE(copy->Checked());
  EXPECT_EQ(copy->EdItems()->Count(), 1);
  // After reading, the only item is the check item, so the reader did not add one beside the
  // streamed one.
  EXPECT_EQ(copy->CheckItem(), copy->EdItems()->Items(0));
  copy->Free();
}

// The grey hint shows in an empty edit; focus hides it unless TextHintHideInKey, then the
// first character does.
TEST_F(EditItems, HintTextShowsWhileEmptyAndUnfocused) {
  auto* e = AddEdit<TProbeEdit>(10, false);
  e->SetBorderVisible(false);
  e->SetTextHint(u"Search");
  // The field is the edit inset by 2 pixels, so the edge rows and columns stay out of the search.
  const TRect field = Rect(2, 2, 198, 24);
  // Limit 0xF0 is high enough that the light grey hint counts as ink.
  EXPECT_GE(FindInk(e->PaintBody(), 0xF0, field).right, 0);
  e->SetFocus();
  desktop_.Pump();
  const Ink focused = FindInk(e->PaintBody(), 0xF0, field);
  EXPECT_LT(focused.right - focused.left, 3);  // the caret at most: the hint has gone
  e->SetTextHintHideInKey(true);
  // Ink reaching past x 20 is wider than a caret, so the hint is painted again while focused.
  EXPECT_GT(FindInk(e->PaintBody(), 0xF0, field).right, 20);
  desktop_.Type(u"a");
  const Ink typed = FindInk(e->PaintBody(), 0xF0, field);
  // The ink ends within the 4-pixel text origin plus the width of "a" and 3 spare pixels, so the
  // hint has gone.
  EXPECT_LT(typed.right, 4 + TextWidth(e->Font(), u"a") + 3);
}

// With Space inactive the text starts about 8 pixels in and is centred in the 40-pixel height;
// with Space active it starts about 4 pixels in.
TEST_F(EditItems, WithoutActiveSpaceTheTextIsCentredEightPixelsIn) {
  auto* e = AddEdit<TProbeEdit>(10, false);
  e->SetBorderVisible(false);
  e->SetHeight(40);
  e->Space()->SetActive(false);
  e->SetText(u"HHHH");
  // Limit 0x80 counts only dark pixels, the text itself.
  const Ink ink = FindInk(e->PaintBody(), 0x80, Rect(0, 0, 200, 40));
  EXPECT_NEAR(ink.left, 8, 1);
  // The middle of the inked rows must lie within 3 pixels of 20, half of the 40-pixel height.
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 3);
  e->Space()->SetActive(true);
  EXPECT_NEAR(FindInk(e->PaintBody(), 0x80, Rect(0, 0, 200, 40)).left, 4, 1);
}

TEST_F(EditItems, LongTextScrollsToKeepTheCaretInView) {
  auto* e = AddEdit<TProbeEdit>();
  desktop_.Type(u"the quick brown fox jumps over the lazy dog again and again");
  // FirstDisplayChar counts from 1, so a value above 1 means the view has scrolled off the start.
  EXPECT_GT(e->FirstDisplayChar(), 1);
  e->PaintBody();
  // The caret must stay at least 4 pixels inside the 200-pixel width.
  EXPECT_LE(e->CursorXPos(), 200 - 4);
  desktop_.PressKey(VK_HOME);
  EXPECT_EQ(e->FirstDisplayChar(), 1);
}

}  // namespace
}  // namespace kv::test
