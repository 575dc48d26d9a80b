// The edit's defaults, typing and the window text messages.
#include "EditFixture.h"

namespace kv::test {
namespace {

using EditBasics = EditFormTest;

// Constructed directly, never shown or focused, so only the constructor's defaults are checked:
// 120 x 26, white, I-beam cursor, named borders and the default space.
TEST_F(EditBasics, DefaultsFollowTheComponent) {
  auto* e = new TKvSkinEdit(form);
  EXPECT_EQ(e->Width(), 120);
  EXPECT_EQ(e->Height(), 26);
  EXPECT_EQ(e->Color(), clWhite);
  EXPECT_EQ(e->Cursor(), crIBeam);
  EXPECT_TRUE(e->TabStop());
  EXPECT_TRUE(e->AutoSelect());
  EXPECT_EQ(e->BorderNormal(), u"KvSkinBorderNormal");
  EXPECT_EQ(e->BorderHot(), u"KvSkinBorderHot");
  EXPECT_EQ(e->FontHint()->Color(), static_cast<TColor>(0xB2B2B2));
  EXPECT_TRUE(e->Space()->Active());
  EXPECT_EQ(e->Space()->Left(), 4);
  EXPECT_EQ(e->Space()->Top(), 6);
  EXPECT_EQ(e->FirstDisplayChar(), 1);
  EXPECT_FALSE(e->CanUndo());
  EXPECT_FALSE(e->Modified());
}

// AddEdit gives the edit focus, so the five typed characters go in at the caret, leaving it at 5
// and Modified set.
TEST_F(EditBasics, TypedTextGoesInAtTheCaret) {
  auto* e = AddEdit();
  desktop_.Type(u"hello");
  EXPECT_EQ(e->Text(), u"hello");
  EXPECT_EQ(e->CursorPos(), 5);
  EXPECT_TRUE(e->Modified());
}

}  // namespace
}  // namespace kv::test
