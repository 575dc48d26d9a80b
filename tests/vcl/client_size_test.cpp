// A form file's ClientWidth / ClientHeight give the client size once the window and its
// frame exist, whatever frame the form's window procedure answers WM_NCCALCSIZE with.
#include "ControlFixture.h"

#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Window.h"

namespace kv::test {

// A form that draws its own frame: 2 pixels left, right and bottom, a 27-pixel caption.
class TInsetForm : public TForm {
  KV_CLASS(TInsetForm, TForm)
 public:
  explicit TInsetForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher&) {}

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_NCCALCSIZE && m.WParam != 0) {
      TRect& r = LParamToPtr<NCCALCSIZE_PARAMS>(m.LParam)->rgrc[0];
      r = Rect(r.Left + 2, r.Top + 27, r.Right - 2, r.Bottom - 2);
      m.Result = 0;
      return;
    }
    if (m.Msg == WM_NCCALCSIZE) {
      TRect& r = *LParamToPtr<TRect>(m.LParam);
      r = Rect(r.Left + 2, r.Top + 27, r.Right - 2, r.Bottom - 2);
      m.Result = 0;
      return;
    }
    TForm::WndProc(m);
  }
};

KV_IMPLEMENT_CLASS(TInsetForm)

namespace {

template <class TFormClass>
TFormClass* LoadForm(const std::string& text) {
  RegisterClass<TFormClass>();
  RegisterClass<TTestPanel>();
  auto* form = new TFormClass(&Application());
  TMemoryStream s;
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  s.SetPosition(0);
  form->LoadFromStream(s);
  return form;
}

std::string FormText(const char* cls, const char* extra = "") {
  return std::string("object F: ") + cls + "\n  Left = 50\n  Top = 60\n  ClientWidth = 320\n  ClientHeight = 200\n" +
         extra +
         "  object P: TTestPanel\n    Left = 0\n    Top = 0\n    Width = 10\n    Height = 10\n"
         "    Align = alClient\n  end\nend\n";
}

TEST_F(ControlTest, StreamedClientSizeIsTheClientSizeOnceShown) {
  struct TCase {
    const char* what;
    bool inset;
    const char* extra;
    TSize window;  // 0: only the client size is checked
  };
  const TCase cases[] = {
      {"own frame", true, "", TSize{324, 229}},
      {"own frame, sizeable", true, "  BorderStyle = bsSizeable\n", TSize{324, 229}},
      {"default frame", false, "  BorderStyle = bsSingle\n", TSize{0, 0}},
      {"no frame", false, "  BorderStyle = bsNone\n", TSize{320, 200}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TForm* form = c.inset ? static_cast<TForm*>(LoadForm<TInsetForm>(FormText("TInsetForm", c.extra)))
                          : LoadForm<TForm>(FormText("TForm", c.extra));
    form->Show();
    desktop_.Pump();
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->ClientHeight(), 200);
    if (c.window.cx != 0) {
      EXPECT_EQ(form->Width(), c.window.cx);
      EXPECT_EQ(form->Height(), c.window.cy);
    }
    EXPECT_EQ(form->Left(), 50);
    EXPECT_EQ(form->Top(), 60);
    // The children were laid out in the final client area.
    auto* panel = dynamic_cast<TControl*>(form->FindComponent(u"P"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 320, 200));
    form->Free();
  }
}

TEST_F(ControlTest, OuterSizeSetAfterLoadingWinsOverTheStreamedClientSize) {
  auto* form = LoadForm<TInsetForm>(FormText("TInsetForm"));
  EXPECT_EQ(form->ClientWidth(), 320);  // before the window exists: what the stream said
  form->SetWidth(500);
  form->Show();
  desktop_.Pump();
  EXPECT_EQ(form->Width(), 500);
  EXPECT_EQ(form->ClientWidth(), 496);
  EXPECT_EQ(form->ClientHeight(), 200);
  form->Free();
}

}  // namespace
}  // namespace kv::test
