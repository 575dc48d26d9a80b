// The window text messages, the default context menu, the input method and streaming.
#include <cstdlib>

#include "EditFixture.h"

#include "edits/uKvSkinEditsRegister.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/System.h"

namespace kv::test {
namespace {

using EditMessages = EditFormTest;

TEST_F(EditMessages, WindowTextMessagesReadAndWriteTheText) {
  auto* e = AddEdit<TProbeEdit>();
  const HWND h = e->Handle();
  String in = u"hello";
  // WM_SETTEXT and WM_GETTEXT carry a String through the LPARAM here.
  SendMessage(h, WM_SETTEXT, 0, PtrToLParam(&in));
  EXPECT_EQ(e->Text(), u"hello");
  EXPECT_EQ(GetWindowText(h), u"hello");
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 5);
  struct Case {
    WPARAM room;
    const char16_t* want;
  } const cases[] = {{0, u""}, {1, u""}, {3, u"he"}, {6, u"hello"}, {100, u"hello"}};
  for (const Case& c : cases) {
    String out = u"untouched";
    const LRESULT n = SendMessage(h, WM_GETTEXT, c.room, PtrToLParam(&out));
    EXPECT_EQ(n, static_cast<LRESULT>(std::u16string_view(c.want).size())) << c.room;
    // With room 0 the buffer is left exactly as it was.
    if (c.room > 0) EXPECT_EQ(out, c.want);
    else EXPECT_EQ(out, u"untouched");
  }
  // While window messages are blocked, WM_SETTEXT is ignored and WM_GETTEXTLENGTH reports 0.
  e->SetBlockWinMsg(true);
  String other = u"other";
  SendMessage(h, WM_SETTEXT, 0, PtrToLParam(&other));
  EXPECT_EQ(e->Text(), u"hello");
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
}

// One locale name and its expected menu captions joined by "|", with "-" standing for the
// separator.
struct MenuCase {
  const char* lang;
  const char* captions;
};

TEST_F(EditMessages, DefaultMenuFollowsTheSystemLocaleAndTheState) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"abc");
  // German gets the English captions, matching the SystemLocale test below, where only the zh_CN
  // locales give Chinese.
  const MenuCase cases[] = {{"zh_CN.UTF-8", "剪切|复制|粘贴|删除|-|全选"}, {"de_DE.UTF-8", "Cut|Copy|Paste|Delete|-|Select All"}};
  // The value is copied into a std::string because setenv may invalidate the pointer that getenv
  // returned.
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved != nullptr ? saved : "";
  for (const MenuCase& c : cases) {
    setenv("LC_ALL", c.lang, 1);
    TPopupMenu* menu = e->GetPopupMenu();
    // With no menu of the edit's own, the menu in use is the default one.
    ASSERT_EQ(menu, e->DefaultPopupMenu());
    menu->Popup(0, 0);
    std::string captions;
    // Captions and enabled states are read after each Popup call.
    for (int i = 0; i < menu->Items()->Count(); ++i) captions += (i ? "|" : "") + StringToUtf8(menu->Items()->Items(i)->Caption());
    EXPECT_EQ(captions, c.captions);
  }
  // LC_ALL is restored, or removed if it was unset, so later tests see the original locale.
  if (saved != nullptr) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
  TPopupMenu* menu = e->DefaultPopupMenu();
  SetClipboard(u"x");
  e->SetSelStart(0);
  menu->Popup(0, 0);
  auto item = [&](int i) { return menu->Items()->Items(i); };
  EXPECT_TRUE(item(0)->Enabled());   // cut: not read-only
  EXPECT_FALSE(item(1)->Enabled());  // copy: no selection
  EXPECT_TRUE(item(2)->Enabled());   // paste: the clipboard has text
  EXPECT_FALSE(item(4)->Enabled());  // the separator
  item(5)->Click();                  // select all
  EXPECT_EQ(e->SelLength(), 3);
  menu->Popup(0, 0);
  item(3)->Click();                  // delete
  EXPECT_EQ(e->Text(), u"");
  // The delete item is tagged with cMenuDelete.
  EXPECT_EQ(item(3)->Tag(), cMenuDelete);
}

// The locale the menu follows: the first of LC_ALL, LC_MESSAGES and LANG that is set.
TEST(SystemLocale, FirstSetVariableNamesIt) {
  // Each case sets or unsets the three variables; a set LC_MESSAGES of en_GB beats LANG, zh_TW
  // gives English, and the suffix after zh_CN (UTF-8, GBK or none) does not matter.
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    DWORD want;
  } const cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", LOCALE_ZH_CN}, {nullptr, "en_GB", "zh_CN.UTF-8", LOCALE_EN_US},
      {"zh_CN", "en_GB", "en_US", LOCALE_ZH_CN},       {"", nullptr, "zh_CN.GBK", LOCALE_ZH_CN},
      {nullptr, nullptr, "zh_TW.UTF-8", LOCALE_EN_US}, {nullptr, nullptr, nullptr, LOCALE_EN_US},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // All three variables are saved first and restored at the end, removing those that were unset.
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v != nullptr ? v : "";
  }
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.messages, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    EXPECT_EQ(GetSystemDefaultLCID(), c.want) << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST_F(EditMessages, ContextMenuMessageOpensTheMenuInUse) {
  auto* e = AddEdit<TProbeEdit>();
  TPopupMenu* shown = nullptr;
  // The popup loop is replaced by a lambda that only records which menu was asked for, so no real
  // menu opens.
  TPopupMenu::SetPopupMenuLoop([&](TPopupMenu& menu, TPoint) { shown = &menu; });
  SendMessage(e->Handle(), WM_CONTEXTMENU, 0, PointToLParam(TPoint{50, 50}));
  EXPECT_EQ(shown, e->DefaultPopupMenu());
  auto* own = new TPopupMenu(form);
  e->SetPopupMenu(own);
  SendMessage(e->Handle(), WM_CONTEXTMENU, 0, PointToLParam(TPoint{50, 50}));
  // A menu set on the edit takes precedence over the default one.
  EXPECT_EQ(shown, own);
}

TEST_F(EditMessages, InputMethodResultsGoInAsTypedText) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"ab");
  e->SetSelStart(1);
  ImeStartComposition();
  ImeUpdateComposition(u"zhong");
  // The commit goes in at caret 1 like typed text, giving "a中文b" with the caret after the two
  // characters at 3.
  ImeCommit(u"中文");
  desktop_.Pump();
  EXPECT_EQ(e->Text(), u"a中文b");
  EXPECT_EQ(e->CursorPos(), 3);
  EXPECT_TRUE(e->Modified());
  // The composition window sits at the caret.
  COMPOSITIONFORM form_{};
  ImeStartComposition();
  ASSERT_TRUE(ImmGetCompositionWindow(ImmGetContext(e->Handle()), form_));
  EXPECT_EQ(form_.dwStyle, CFS_RECT);
  // The composition window's position must equal the caret's X.
  EXPECT_EQ(form_.ptCurrentPos.X, e->CursorXPos());
  // Committing an empty string ends the composition that was just started.
  ImeCommit(u"");
}

TEST_F(EditMessages, DisableImeDetachesAndRestoresTheContext) {
  auto* e = AddEdit<TProbeEdit>();
  const HIMC before = ImmGetContext(e->Handle());
  ASSERT_NE(before, nullptr);
  e->SetDisableIME(true);
  EXPECT_EQ(ImmGetContext(e->Handle()), nullptr);
  // The detached context is kept by the edit so it can be put back.
  EXPECT_EQ(e->KeptContext(), before);
  // Composition messages are swallowed meanwhile; the keyboard's characters still type.
  SendMessage(e->Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
  // Even a result-string composition message inserts nothing while the IME is disabled.
  SendMessage(e->Handle(), WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  EXPECT_EQ(e->Text(), u"");
  ImeCommit(u"x");
  desktop_.Pump();
  EXPECT_EQ(e->Text(), u"x");
  e->SetDisableIME(false);
  // Enabling again restores the very same context and forgets the kept one.
  EXPECT_EQ(ImmGetContext(e->Handle()), before);
  EXPECT_EQ(e->KeptContext(), nullptr);
}

TEST_F(EditMessages, StreamsRoundTripThePublishedProperties) {
  RegisterKvSkinEdits();
  auto* e = Place<TKvSkinEdit>(form, 10, 10, 200, 26);
  e->SetName(u"E");
  e->SetText(u"3.5");
  e->SetTextKind(tkNumReal);
  e->SetTextHint(u"weight");
  e->SetMaxLength(8);
  e->Space()->SetActive(false);
  TKvEditItem* unit = e->EdItems()->Add();
  unit->SetKind(ikText);
  unit->SetText(u"kg");
  unit->Pos()->SetAlign(agRight);
  TMemoryStream stream;
  // Writing in text form lets the test search the stream for property names.
  WriteComponentText(stream, e);
  const std::string text(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  // Caption and BorderNormal must not be written to the stream.
  EXPECT_EQ(text.find("Caption"), std::string::npos);
  EXPECT_EQ(text.find("BorderNormal"), std::string::npos);
  auto* copy = new TKvSkinEdit(nullptr);
  stream.SetPosition(0);
  ReadComponent(stream, copy);
  EXPECT_EQ(copy->Text(), u"3.5");
  EXPECT_EQ(copy->TextKind(), tkNumReal);
  EXPECT_EQ(copy->TextHint(), u"weight");
  EXPECT_EQ(copy->MaxLength(), 8);
  EXPECT_FALSE(copy->Space()->Active());
  ASSERT_EQ(copy->EdItems()->Count(), 1);
  // The text item is read back with its text.
  EXPECT_EQ(copy->EdItems()->Items(0)->Text(), u"kg");
  copy->Free();
}

}  // namespace
}  // namespace kv::test
