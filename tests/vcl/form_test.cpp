// A form with nested controls loaded from a text form file, driven by injected input.
#include "ControlFixture.h"

#include <filesystem>

#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv::test {

// Event names in the form text resolve against the methods published here. Each handler only
// appends its tag to log, so tests can compare the order of events.
class TTestForm : public TForm {
  KV_CLASS(TTestForm, TForm)
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher& p) {
    p.Method("ShapeClick", &TTestForm::ShapeClick);
    p.Method("ShapeDblClick", &TTestForm::ShapeDblClick);
    p.Method("OKClick", &TTestForm::OKClick);
    p.Method("CancelClick", &TTestForm::CancelClick);
    p.Method("ShapeEnter", &TTestForm::ShapeEnter);
    p.Method("ShapeLeave", &TTestForm::ShapeLeave);
  }
  void ShapeClick(TObject*) { log.push_back("click"); }
  void ShapeDblClick(TObject*) { log.push_back("dblclick"); }
  void OKClick(TObject*) { log.push_back("ok"); }
  void CancelClick(TObject*) { log.push_back("cancel"); }
  void ShapeEnter(TObject*) { log.push_back("enter"); }
  void ShapeLeave(TObject*) { log.push_back("leave"); }
  std::vector<std::string> log;
};

KV_IMPLEMENT_CLASS(TTestForm)

namespace {

// TopPanel spans the whole client width at 40 pixels high, and ClientPanel fills the rest, so
// their Left, Top and Width give way to alignment. Shape sits on TopPanel and the three
// tab-ordered controls on ClientPanel. CancelButton is anchored to the right and bottom edges.
const char kForm[] = R"(object TestForm: TTestForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  BorderStyle = bsSingle
  Caption = 'Test form'
  Color = clWhite
  object TopPanel: TTestPanel
    Left = 0
    Top = 0
    Width = 100
    Height = 40
    Align = alTop
    Color = clRed
    object Shape: TTestShape
      Left = 10
      Top = 5
      Width = 30
      Height = 30
      Color = clBlue
      Hint = 'A blue square'
      ShowHint = True
      OnClick = ShapeClick
      OnDblClick = ShapeDblClick
      OnMouseEnter = ShapeEnter
      OnMouseLeave = ShapeLeave
    end
  end
  object ClientPanel: TTestPanel
    Left = 0
    Top = 40
    Width = 100
    Height = 100
    Align = alClient
    Color = clLime
    object Box: TTestBox
      Left = 10
      Top = 10
      TabOrder = 0
    end
    object OK: TTestButton
      Left = 10
      Top = 50
      TabOrder = 1
      Default = True
      ModalResult = 1
      OnClick = OKClick
    end
    object CancelButton: TTestButton
      Left = 200
      Top = 180
      Anchors = [akRight, akBottom]
      TabOrder = 2
      Cancel = True
      ModalResult = 2
      OnClick = CancelClick
    end
  end
end
)";

class FormTest : public ControlTest {
 protected:
  FormTest() {
    // The class is registered before LoadFromStream reads the text, which names TTestForm as the
    // form's class.
    RegisterClass<TTestForm>();
    form = new TTestForm(&Application());
    TMemoryStream s;
    // sizeof kForm - 1 keeps the closing NUL out of the stream.
    s.WriteBuffer(kForm, sizeof kForm - 1);
    s.SetPosition(0);
    form->LoadFromStream(s);
  }
  template <class T>
  T* Find(const char16_t* name) {
    return dynamic_cast<T*>(form->FindComponent(name));
  }
  TPoint Center(TControl* c) {
    // Gives the middle of the control in screen coordinates; for the 30 x 30 shape that is client
    // point 15,15.
    return c->ClientToScreen({c->Width() / 2, c->Height() / 2});
  }
  void MoveTo(TPoint p) { desktop_.MoveMouse(p.X, p.Y); }
  TTestForm* form = nullptr;
};

TEST_F(FormTest, LoadsAlignsAndPaints) {
  form->Show();
  desktop_.Pump();
  auto* top = Find<TTestPanel>(u"TopPanel");
  auto* client = Find<TTestPanel>(u"ClientPanel");
  auto* shape = Find<TTestShape>(u"Shape");
  auto* cancel = Find<TTestButton>(u"CancelButton");
  ASSERT_TRUE(top && client && shape && cancel);
  EXPECT_EQ(form->Caption(), u"Test form");
  EXPECT_EQ(shape->Parent(), top);
  // bsSingle: a 3-pixel dialog frame and a 23-pixel caption around a 394 x 271 client area.
  EXPECT_EQ(form->ClientWidth(), 394);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 394, 40));
  // alClient fills what alTop leaves, from y 40 down to the client height of 271.
  EXPECT_EQ(client->BoundsRect(), Rect(0, 40, 394, 271));
  // Saved next to the test binary for a look.
  desktop_.SaveScreenshot((std::filesystem::read_symlink("/proc/self/exe").parent_path() / "form_test.png").string());
  TBitmap32 shot = desktop_.Screenshot();
  // Client point 200,20 on TopPanel lies to the right of the shape, which ends at x 40, so the
  // panel's own colour shows there.
  const TPoint topPx = top->ClientToScreen({200, 20});
  const TPoint shapePx = Center(shape);
  const TPoint clientPx = client->ClientToScreen({300, 100});
  // Pixels compare as opaque 0xAARRGGBB values: red for TopPanel, blue for the shape and lime for
  // ClientPanel.
  EXPECT_EQ(shot.Pixel(topPx.X, topPx.Y), 0xFFFF0000u);
  EXPECT_EQ(shot.Pixel(shapePx.X, shapePx.Y), 0xFF0000FFu);
  EXPECT_EQ(shot.Pixel(clientPx.X, clientPx.Y), 0xFF00FF00u);

  // Anchored right and bottom: the button keeps its distance to those edges.
  const TRect before = cancel->BoundsRect();
  // Growing the form by 100 x 50 must move the anchored button by the same 100 to the right and 50
  // down.
  form->SetBounds(form->Left(), form->Top(), 500, 350);
  desktop_.Pump();
  EXPECT_EQ(cancel->Left(), before.Left + 100);
  EXPECT_EQ(cancel->Top(), before.Top + 50);
}

TEST_F(FormTest, HoverClickDragAndDoubleClick) {
  form->Show();
  desktop_.Pump();
  auto* shape = Find<TTestShape>(u"Shape");
  MoveTo(Center(shape));
  MoveTo(form->ClientToScreen({300, 200}));
  // Passing over the shape and then off it fires one enter and one leave, and no click.
  EXPECT_EQ(form->log, (std::vector<std::string>{"enter", "leave"}));
  form->log.clear();

  // The pointer had left, so the click first re-enters the shape and only then clicks.
  desktop_.Click(Center(shape).X, Center(shape).Y);
  EXPECT_EQ(form->log, (std::vector<std::string>{"enter", "click"}));
  form->log.clear();

  // Pressed, dragged out and released outside: the shape keeps the mouse, no click.
  int movesOutside = 0;
  // Counts moves reported past the shape's right edge in its own coordinates. These arrive only
  // because the shape keeps the mouse after the press.
  shape->OnMouseMove = [&](TObject*, TShiftState, int x, int) { movesOutside += x > shape->Width(); };
  desktop_.Press();
  MoveTo(form->ClientToScreen({300, 200}));
  desktop_.Release();
  EXPECT_GT(movesOutside, 0);
  EXPECT_EQ(std::count(form->log.begin(), form->log.end(), "click"), 0);
  form->log.clear();

  // A second's pause keeps the earlier click from pairing with the double click.
  desktop_.Advance(1000);
  desktop_.DoubleClick(Center(shape).X, Center(shape).Y);
  EXPECT_NE(std::find(form->log.begin(), form->log.end(), "dblclick"), form->log.end());
}

TEST_F(FormTest, TabCyclesFocusAndDialogKeysReachTheButtons) {
  form->Show();
  desktop_.Pump();
  auto* box = Find<TTestBox>(u"Box");
  auto* ok = Find<TTestButton>(u"OK");
  auto* cancel = Find<TTestButton>(u"CancelButton");
  // The first control in tab order took the focus when the form became active.
  EXPECT_TRUE(box->Focused());
  // Tab follows TabOrder 0, 1, 2 and wraps back to Box. Shift+Tab steps backward, from Box to
  // CancelButton.
  desktop_.PressKey(VK_TAB);
  EXPECT_TRUE(ok->Focused());
  desktop_.PressKey(VK_TAB);
  EXPECT_TRUE(cancel->Focused());
  desktop_.PressKey(VK_TAB);
  EXPECT_TRUE(box->Focused());
  desktop_.KeyDown(VK_SHIFT);
  desktop_.PressKey(VK_TAB);
  desktop_.KeyUp(VK_SHIFT);
  EXPECT_TRUE(cancel->Focused());
  EXPECT_EQ(form->ActiveControl(), cancel);

  // The box wants characters: typing reaches it, Enter and Esc go to the buttons.
  box->SetFocus();
  desktop_.Type(u"ab");
  EXPECT_EQ(box->typed, u"ab");
  // Enter reaches the Default button OK and Esc reaches the Cancel button, even while Box has the
  // focus.
  desktop_.PressKey(VK_RETURN);
  desktop_.PressKey(VK_ESCAPE);
  EXPECT_EQ(form->log, (std::vector<std::string>{"ok", "cancel"}));
}

TEST_F(FormTest, TextSentToAControlsWindowBecomesItsCaption) {
  form->Show();
  desktop_.Pump();
  auto* ok = Find<TTestButton>(u"OK");
  ASSERT_TRUE(ok->HandleAllocated());
  SetWindowText(ok->WindowHandle(), u"Fine");
  EXPECT_EQ(ok->Caption(), u"Fine");
  EXPECT_EQ(GetWindowText(ok->WindowHandle()), u"Fine");
  ok->SetCaption(u"OK");
  EXPECT_EQ(GetWindowText(ok->WindowHandle()), u"OK");
}

TEST_F(FormTest, ModalFormEndsByModalResult) {
  form->SetModalResult(mrNone);
  // WhenIdle runs the key press once the modal loop is waiting. ShowModal then returns when the
  // Cancel button sets its ModalResult of 2.
  desktop_.WhenIdle([&] { desktop_.PressKey(VK_ESCAPE); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(form->Visible());
  // The same form shows modally again, and clicking OK, whose ModalResult is 1, returns mrOk.
  desktop_.WhenIdle([&] {
    auto* ok = Find<TTestButton>(u"OK");
    desktop_.Click(Center(ok).X, Center(ok).Y);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(FormTest, HintAppearsAfterThePause) {
  form->Show();
  desktop_.Pump();
  auto* shape = Find<TTestShape>(u"Shape");
  MoveTo(Center(shape));
  // At 10 ms short of HintPause no hint window is shown yet. Twenty ms later, 10 ms past the
  // pause, it is shown.
  desktop_.Advance(Application().HintPause() - 10);
  EXPECT_TRUE(Application().HintWindow() == nullptr || !Application().HintWindow()->HandleAllocated());
  desktop_.Advance(20);
  ASSERT_NE(Application().HintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Application().HintWindow()->WindowHandle()));
  EXPECT_EQ(Application().HintWindow()->Caption(), u"A blue square");
  // Leaving the control takes the hint away.
  MoveTo(form->ClientToScreen({300, 200}));
  // Moving off the shape frees the hint window's handle, while the hint window object stays.
  EXPECT_FALSE(Application().HintWindow()->HandleAllocated());
}

}  // namespace
}  // namespace kv::test
