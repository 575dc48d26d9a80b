// THintWindow: a topmost, non-activating pop-up showing one hint.
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Window.h"

namespace kv {

// A pop-up that shows one hint. CreateParams makes it a bordered, topmost, unowned tool window
// that does not take activation. CalcHintRect measures the word-wrapped text at a given width and
// adds room for the frame. ActivateHint stores the text as the caption, sizes the window and shows
// it without activating it. Paint draws that caption. The rect that CalcHintRect returns starts at
// 0,0, so it must be moved to the hint's position before it is passed to ActivateHint.
KV_IMPLEMENT_CLASS(THintWindow)

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  FColor = clInfoBk;
  // With parent colour and font off, the info colours set here are kept instead of being taken
  // from a parent.
  FParentColor = false;
  FParentFont = false;
  FFont->SetColor(clInfoText);
  FVisible = false;
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const String& hint, void*) {
  TRect r = Rect(0, 0, maxWidth, 0);
  TBitmap32 scratch;
  DrawText(scratch, hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, Font(), 0);
  // Room for the frame and a little air around the text.
  r.Right += 6 + 2;
  r.Bottom += 2 + 2;
  return r;
}

void THintWindow::ActivateHint(TRect rect, const String& hint) {
  SetCaption(hint);
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  // The window handle must exist before FHandle is given to SetWindowPos.
  HandleNeeded();
  // SetBounds alone does not show the window. SWP_NOACTIVATE shows it topmost while the focused
  // window keeps focus.
  SetWindowPos(FHandle, HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FShowing = true;
  Invalidate();
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas().Brush()->SetColor(Color());
  Canvas().FillRect(r);
  r.Left += 3;
  r.Top += 1;
  // A clear brush keeps TextRect from painting over the background that was just filled.
  Canvas().Brush()->SetStyle(bsClear);
  String text = Caption();
  Canvas().TextRect(r, text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace kv
