// The message box: button sets, keys, the check box, Ctrl+C, icons, layout, and the style
// component with its lifetime.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MessageBoxFixture.h"
#include "controls/uKvSkinCheckBox.h"
#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinNCButton.h"
#include "notify/uKvSkinMessageBoxStyle.h"
#include "notify/uKvSkinNotifyRegister.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "skin/uKvSkinIntf.h"
#include "text/uKvSkinLabel.h"

namespace kv::test {
namespace {

// One row of the button-set table: the set asked for and what the box must show, with indices
// counted from the left.
struct ButtonSetCase {
  TKvMsgBoxButtons buttons;
  std::vector<String> captions;  // left to right
  int defaultIndex;              // -1: none
  int cancelIndex;               // -1: none
};

class MessageBoxButtonSets : public MessageBoxFixture, public ::testing::WithParamInterface<ButtonSetCase> {};

// Whatever buttons it has, each box is closed by CloseWith(mrIgnore), so every case expects
// mrIgnore as the result.
TEST_P(MessageBoxButtonSets, ShowCaptionsDefaultAndCancelInEnumerationOrder) {
  const ButtonSetCase& c = GetParam();
  std::vector<String> captions;
  // defaults and cancels keep the last index found; the counts catch a second default or cancel
  // button.
  int defaults = -1, cancels = -1, defaultCount = 0, cancelCount = 0;
  std::vector<int> lefts;
  WhenShown([&] {
    for (size_t i = 0; i < box->Buttons().size(); ++i) {
      TKvSkinButton* b = box->Buttons()[i];
      captions.push_back(b->Caption());
      lefts.push_back(b->Left());
      if (b->Default()) defaults = static_cast<int>(i), ++defaultCount;
      if (b->Cancel()) cancels = static_cast<int>(i), ++cancelCount;
    }
    CloseWith(mrIgnore);
  });
  EXPECT_EQ(KvMessageBox(u"Title", u"Text", biNone, c.buttons), mrIgnore);
  EXPECT_EQ(captions, c.captions);
  EXPECT_EQ(defaults, c.defaultIndex);
  EXPECT_EQ(cancels, c.cancelIndex);
  EXPECT_LE(defaultCount, 1);
  EXPECT_LE(cancelCount, 1);
  // Buttons stand 80 pixels apart from left edge to left edge.
  for (size_t i = 1; i < lefts.size(); ++i) EXPECT_EQ(lefts[i] - lefts[i - 1], 80);
}

// An empty set (0) still shows one button, which is both default and cancel; the order in which
// buttons are named does not change their order on screen; the abort, retry, ignore set makes the
// middle button the default and has no cancel button.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxButtonSets,
    ::testing::Values(ButtonSetCase{0, {u"确定"}, 0, 0},
                      ButtonSetCase{MsgButtons({mbOK}), {u"确定"}, 0, 0},
                      ButtonSetCase{MsgButtons({mbYes, mbNo, mbCancel}), {u"是", u"否", u"取消"}, 0, 2},
                      ButtonSetCase{MsgButtons({mbCancel, mbNo, mbYes}), {u"是", u"否", u"取消"}, 0, 2},
                      ButtonSetCase{MsgButtons({mbYes, mbNo}), {u"是", u"否"}, 0, 1},
                      ButtonSetCase{MsgButtons({mbOK, mbCancel}), {u"确定", u"取消"}, 0, 1},
                      ButtonSetCase{MsgButtons({mbAbort, mbRetry, mbIgnore}), {u"中止", u"重试", u"忽略"}, 1, -1}));

TEST_F(MessageBoxFixture, OneButtonIsCentredAndAClickReturnsOk) {
  WhenShown([&] {
    TKvSkinButton* ok = box->Buttons().at(0);
    // A single button is centred in the bottom panel, using integer division.
    EXPECT_EQ(ok->Left(), (box->BottomPanel()->Width() - ok->Width()) / 2);
    ClickOn(ok);
  });
  EXPECT_EQ(KvMessageBox(u"Hi", u"Short", biNone, 0), mrOk);
  // The queued step was used up while the box was open.
  EXPECT_EQ(desktop.PendingSteps(), 0u);
}

TEST_F(MessageBoxFixture, EnterPressesTheDefaultAndEscTheCancelButton) {
  const TKvMsgBoxButtons ync = MsgButtons({mbYes, mbNo, mbCancel});
  WhenShown([&] { desktop.PressKey(VK_RETURN); });
  // Enter presses the default button (Yes) and Esc the cancel button (Cancel); with only Yes and
  // No, the cancel button is No.
  EXPECT_EQ(KvMessageBox(u"Q", u"Save?", biConfirmation, ync), mrYes);
  WhenShown([&] { desktop.PressKey(VK_ESCAPE); });
  EXPECT_EQ(KvMessageBox(u"Q", u"Save?", biConfirmation, ync), mrCancel);
  WhenShown([&] { desktop.PressKey(VK_ESCAPE); });
  EXPECT_EQ(KvMessageBox(u"Q", u"Go on?", biConfirmation, MsgButtons({mbYes, mbNo})), mrNo);
}

TEST_F(MessageBoxFixture, CloseButtonInTheCaptionBarCancels) {
  WhenShown([&] {
    const TRect r = box->CloseNCButton()->ClientRect();  // window coordinates
    // Its left edge sits 22 pixels in from the box's right edge, and its top is 4.
    EXPECT_EQ(r.Right, box->Width() - 22 + r.Width());
    EXPECT_EQ(r.Top, 4);
    // The rectangle is in window coordinates, so the box's own position is added to get the screen
    // point.
    desktop.Click(box->Left() + (r.Left + r.Right) / 2, box->Top() + (r.Top + r.Bottom) / 2);
  });
  // The result is mrCancel even though neither Yes nor No is a cancel button.
  EXPECT_EQ(KvMessageBox(u"Q", u"Text", biNone, MsgButtons({mbYes, mbNo})), mrCancel);
}

TEST_F(MessageBoxFixture, CtrlCCopiesCaptionAndMessageAsTwoLines) {
  WhenShown([&] {
    PressCtrl('C');
    desktop.PressKey(VK_RETURN);
  });
  EXPECT_EQ(KvMessageBox(u"Caption", u"The message", biError, 0), mrOk);
  // Each line ends with CR LF, the last one included; value_or makes an empty clipboard fail the
  // comparison.
  EXPECT_EQ(desktop.ClipboardText().value_or(u""), String(u"Caption\r\nThe message\r\n"));
}

TEST_F(MessageBoxFixture, CheckBoxStartsFromTheFlagAndWritesItsStateBack) {
  for (bool start : {false, true}) {
    bool flag = start;
    // Starts opposite to start, so the check at 808 fails if the step never ran.
    bool seen = !start;
    WhenShown([&] {
      ASSERT_NE(box->CheckBox(), nullptr);
      seen = box->CheckBox()->Checked();
      EXPECT_EQ(box->CheckBox()->Caption(), String(u"下次不再显示"));
      ClickOn(box->CheckBox());
      desktop.PressKey(VK_RETURN);
    });
    EXPECT_EQ(KvMessageBox(u"Note", u"Text", biInformation, 0, true, flag), mrOk);
    EXPECT_EQ(seen, start);
    // The click toggled the box, and its final state was written back into flag.
    EXPECT_EQ(flag, !start);
  }
  bool untouched = true;
  WhenShown([&] {
    EXPECT_EQ(box->CheckBox(), nullptr);
    desktop.PressKey(VK_RETURN);
  });
  // With the check box turned off, the box has none and flag is left alone.
  KvMessageBox(u"Note", u"Text", biInformation, 0, false, untouched);
  EXPECT_TRUE(untouched);
}

TEST_F(MessageBoxFixture, LongCheckBoxCaptionKeepsTheButtonsRightOfIt) {
  TKvSkinMessageBoxStyle style(nullptr);
  style.SetDefineDonotShowAgainText(u"Never ever show this particular message to me again, please");
  bool flag = false;
  WhenShown([&] {
    TKvSkinCheckBox* check = box->CheckBox();
    const TKvSkinButton* first = box->Buttons().front();
    const TKvSkinButton* last = box->Buttons().back();
    // The buttons start at or right of the check box's right edge and still end inside the bottom
    // panel.
    EXPECT_GE(first->Left(), check->Left() + check->Width());
    EXPECT_LE(last->Left() + last->Width(), box->BottomPanel()->Width());
    CloseWith(mrOk);
  });
  KvMessageBox(u"T", u"x", biNone, MsgButtons({mbOK, mbCancel}), true, flag);
}

struct IconCase {
  TKvMsgBoxIcon icon;
  const char16_t* image;  // nullptr: no icon
};

class MessageBoxIcons : public MessageBoxFixture, public ::testing::WithParamInterface<IconCase> {};

// Each kind has its own picture, and the skin has it.
TEST_P(MessageBoxIcons, EachKindShowsItsOwnImage) {
  const IconCase& c = GetParam();
  WhenShown([&] {
    if (c.image == nullptr) {
      EXPECT_EQ(box->IconPanel(), nullptr);
      // With no icon, the message starts at x 10; with one, it starts at x 65, right of the icon
      // panel.
      EXPECT_EQ(box->MessageLabel()->Left(), 10);
    } else {
      ASSERT_NE(box->IconPanel(), nullptr);
      EXPECT_EQ(box->IconPanel()->BackgroundImage(), String(c.image));
      EXPECT_NE(KvGetImageByName(c.image, false), nullptr);
      EXPECT_EQ(box->IconPanel()->BoundsRect(), Bounds(10, 15, 40, 40));
      EXPECT_EQ(box->MessageLabel()->Left(), 65);
    }
    // A one-line message sits at y 25, lower than the icon's top of 15; the multi-line test below
    // expects 15.
    EXPECT_EQ(box->MessageLabel()->Top(), 25);
    CloseWith(mrOk);
  });
  KvMessageBox(u"T", u"One line", c.icon, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxIcons,
                         ::testing::Values(IconCase{biNone, nullptr}, IconCase{biWarning, u"KvSkinMsgIcon_Warn"},
                                           IconCase{biError, u"KvSkinMsgIcon_Error"},
                                           IconCase{biInformation, u"KvSkinMsgIcon_Info"},
                                           IconCase{biConfirmation, u"KvSkinMsgIcon_Question"}));

TEST_F(MessageBoxFixture, MultiLineMessageStartsLevelWithTheIcon) {
  WhenShown([&] {
    // With more than one line, the message starts at y 15, level with the icon's top.
    EXPECT_EQ(box->MessageLabel()->Top(), 15);
    EXPECT_GT(box->ClientHeight(), 60 + 27);
    CloseWith(mrOk);
  });
  KvMessageBox(u"T", u"First line\r\nSecond line", biWarning, 0);
}

TEST_F(MessageBoxFixture, StyleTextsReplaceTheDefaultCaptionsUntilEmptied) {
  TKvSkinMessageBoxStyle style(nullptr);
  EXPECT_EQ(style.DefineOKButtonText(), String(u"确定"));
  style.SetDefineOKButtonText(u"OK");
  EXPECT_EQ(GetButtonCaption(mbOK), String(u"OK"));
  // An empty text restores the built-in caption rather than showing an empty button.
  style.SetDefineOKButtonText(u"");
  EXPECT_EQ(GetButtonCaption(mbOK), String(u"确定"));
  style.SetDefineOKButtonText(u"OK");
  String caption;
  WhenShown([&] {
    caption = box->Buttons().at(0)->Caption();
    CloseWith(mrOk);
  });
  KvMessageBox(u"T", u"x", biNone, 0);
  EXPECT_EQ(caption, String(u"OK"));
}

TEST_F(MessageBoxFixture, StyleInForceSharesItsObjectsAndHideLine) {
  TKvSkinMessageBoxStyle style(nullptr);
  EXPECT_EQ(TKvSkinMessageBoxStyle::Current(), &style);
  // The style in force shares its objects with the module's lMB_ globals, so the box reads them
  // from there.
  EXPECT_EQ(lMB_ButtonPictures, style.ButtonPictures());
  EXPECT_EQ(style.ButtonPictures()->Image(), String(u"KvSkinButton"));
  EXPECT_TRUE(style.CaptionFont()->Style() & fsBold);
  style.SetHideLine(true);
  style.MessageFont()->SetSize(14);
  WhenShown([&] {
    // HideLine turns the bottom panel's alpha to 0 and removes its border sides.
    EXPECT_EQ(box->BottomPanel()->Alpha(), 0);
    EXPECT_EQ(box->BottomPanel()->BorderSides(), 0);
    EXPECT_EQ(box->MessageLabel()->Font().Size(), 14);
    CloseWith(mrOk);
  });
  KvMessageBox(u"T", u"x", biNone, 0);
}

// A box made after the style is freed must not reach the style's freed objects (ASan build):
// it falls back to the built-in looks and captions.
TEST_F(MessageBoxFixture, BoxAfterTheStyleIsFreedUsesTheBuiltInDefaults) {
  auto* style = new TKvSkinMessageBoxStyle(nullptr);
  style->SetDefineOKButtonText(u"OK");
  style->SetDefineDonotShowAgainText(u"Quiet");
  style->SetHideLine(true);
  style->ButtonFont()->SetSize(20);
  // Freeing the style in force resets Current and the shared globals to nullptr, so a later box
  // uses its own defaults.
  style->Free();
  EXPECT_EQ(TKvSkinMessageBoxStyle::Current(), nullptr);
  EXPECT_EQ(lMB_ButtonFont, nullptr);
  EXPECT_EQ(lMB_Form, nullptr);
  bool flag = false;
  WhenShown([&] {
    EXPECT_EQ(box->Buttons().at(0)->Caption(), String(u"确定"));
    // The freed style's font size 20 must not reach the new box.
    EXPECT_NE(box->Buttons().at(0)->Font().Size(), 20);
    EXPECT_EQ(box->CheckBox()->Caption(), String(u"下次不再显示"));
    EXPECT_NE(box->BottomPanel()->Alpha(), 0);
    CloseWith(mrOk);
  });
  EXPECT_EQ(KvMessageBox(u"T", u"x", biNone, 0, true, flag), mrOk);
}

TEST_F(MessageBoxFixture, FreeingAnOlderStyleLeavesTheNewerInForce) {
  auto* older = new TKvSkinMessageBoxStyle(nullptr);
  TKvSkinMessageBoxStyle newer(nullptr);
  newer.SetDefineYesButtonText(u"Yes");
  older->SetDefineYesButtonText(u"Older");  // not in force: the shared text stays
  older->Free();
  // Freeing an older style leaves Current and the shared font with the newer one.
  EXPECT_EQ(TKvSkinMessageBoxStyle::Current(), &newer);
  EXPECT_EQ(lMB_ButtonFont, newer.ButtonFont());
  EXPECT_EQ(GetButtonCaption(mbYes), String(u"Yes"));
}

// The screen around the open box, with a margin for its shadow.
void SaveBoxPicture(const THeadlessDesktop& desktop, const TKvSkinMessageForm& box, const char* name) {
  // The margin is 12 pixels on each side.
  const TRect r = box.BoundsRect();
  desktop.Screenshot(TRect{r.Left - 12, r.Top - 12, r.Right + 12, r.Bottom + 12})
      .SaveToFile(Utf8ToString(std::string(KV_PICTURE_DIR "/") + name));
}

TEST_F(MessageBoxFixture, StyleFromAFormFileSetsTheSharedStyle) {
  // Registers the notify classes so the form reader can create TKvSkinMessageBoxStyle by its class
  // name.
  RegisterKvSkinNotify();
  const std::string text =
      "object F: TForm\n"
      "  object S: TKvSkinMessageBoxStyle\n"
      "    HideLine = True\n"
      "    DefineOKButtonText = 'OK'\n"
      "    ButtonFont.Size = 11\n"
      "  end\n"
      "end\n";
  auto* form = new TForm(&Application());
  TMemoryStream in(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(in, form);
  // The style is the form's first component; reading it puts it in force and copies its streamed
  // properties into the shared globals.
  auto* style = dynamic_cast<TKvSkinMessageBoxStyle*>(form->Components(0));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(TKvSkinMessageBoxStyle::Current(), style);
  EXPECT_TRUE(lMB_HideLine);
  EXPECT_EQ(GetButtonCaption(mbOK), String(u"OK"));
  EXPECT_EQ(lMB_ButtonFont->Size(), 11);
  // With the style freed, captions go back to the built-in ones.
  form->Free();  // frees the style with it
  EXPECT_EQ(TKvSkinMessageBoxStyle::Current(), nullptr);
  EXPECT_EQ(GetButtonCaption(mbOK), String(u"确定"));
}

// Pictures of open boxes for people to look at (and the way to take one of any box).
TEST_F(MessageBoxFixture, PicturesOfOpenBoxes) {
  std::filesystem::create_directories(KV_PICTURE_DIR);
  bool flag = false;
  WhenShown([&] {
    SaveBoxPicture(desktop, *box, "message_box_confirmation.png");
    // Esc ends the box through its cancel button.
    desktop.PressKey(VK_ESCAPE);
  });
  KvMessageBox(u"保存", u"Save the changes to the document\r\nbefore closing?", biConfirmation,
               MsgButtons({mbYes, mbNo, mbCancel}), true, flag);
  const struct {
    const char* file;
    const char16_t* caption;
    const char16_t* message;
    TKvMsgBoxIcon icon;
    TKvMsgBoxButtons buttons;
  } kinds[] = {
      {"message_box_warning.png", u"Warning", u"The disk is almost full.", biWarning, 0},
      {"message_box_error.png", u"错误", u"The skin file could not be read.", biError,
       MsgButtons({mbAbort, mbRetry, mbIgnore})},
      {"message_box_information.png", u"提示", u"The skin was applied to every open form.", biInformation,
       MsgButtons({mbOK})},
  };
  for (const auto& kind : kinds) {
    // kind is captured by reference; it stays valid because KvMessageBox returns before the loop
    // moves on.
    WhenShown([&] {
      SaveBoxPicture(desktop, *box, kind.file);
      // Enter presses the default button, so every box of the table closes.
      desktop.PressKey(VK_RETURN);
    });
    KvMessageBox(kind.caption, kind.message, kind.icon, kind.buttons);
  }
}

}  // namespace
}  // namespace kv::test
