// TKvSkinForm: showing, minimising, maximising and restoring without flashes, and the
// decisions about the drop shadow.
//
// While a form paints its first frames, or is minimised or restored, it is made fully
// transparent and made opaque again once it has painted. The form's own alpha settings are
// saved once, when the mask goes on, and put back once, when it comes off: masking an
// already masked form (shown, hidden and shown again before it painted; minimised twice)
// never mistakes the mask for the form's own settings.
#include "controls/uKvMessages.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinFormShadow.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"

namespace kv {

void TKvSkinForm::SaveAlpha() {
  if (!FAlphaSaved) {
    FOldAlphaBlend = {FDestForm->AlphaBlend(), FDestForm->AlphaBlendValue()};
    FAlphaSaved = true;
  }
  FDestForm->SetAlphaBlend(true);
  FDestForm->SetAlphaBlendValue(0);
}

// A saved value of 0 would leave the form invisible for good: it comes back as 255.
void TKvSkinForm::PutAlphaBack() {
  if (!FAlphaSaved) return;
  FAlphaSaved = false;
  FDestForm->SetAlphaBlendValue(FOldAlphaBlend.Value == 0 ? 255 : FOldAlphaBlend.Value);
  FDestForm->SetAlphaBlend(FOldAlphaBlend.Enabled);
}

void TKvSkinForm::CMShowingChanged(TMessage& m) {
  if (!FDestForm->Showing()) {
    FWasHidden = true;
    Inherited(m);
    if (FImageBorder != nullptr) FImageBorder->Hide();
    return;
  }
  HWND h = FormHandle();
  TCustomForm* mainForm = Application().MainForm();
  if (h != nullptr && FOptions->MinimizeToTaskbar() && mainForm != nullptr && mainForm != FDestForm)
    SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  if (h != nullptr && FOptions->HideInTaskbar() && mainForm != nullptr)
    SetWindowLong(h, GWL_EXSTYLE, (GetWindowLong(h, GWL_EXSTYLE) & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  if (h != nullptr && (GetWindowLong(h, GWL_STYLE) & WS_SYSMENU) != 0)
    SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~WS_SYSMENU);
  if (FImageBorder != nullptr && !FShadowEnabled) {
    FImageBorder->InitFrame(FDestForm);
    FImageBorder->Show();
  }
  if (FSkinRes == nullptr) RebuildBackground();
  AdoptNCCtrls();
  if (!FFixedStartFlash || FWasHidden) {
    FFixedStartFlash = true;
    FWasHidden = false;
    SaveAlpha();
    FMasking = true;
    KvShadowLog(u"CM_SHOWINGCHANGED mask alpha=0");
    if (FImageBorder != nullptr && h != nullptr) SetTimer(h, kTimerBorderIconic, 500, nullptr);
  }
  const auto alive = FAlive.Watch();
  Inherited(m);
  if (!*alive || !FDestForm->Visible()) return;
  if (HWND shown = FormHandle()) PostMessage(shown, MM_SHOWINITBORDER, 0, 0);
  if (FOldWS == wsMaximized && FDestForm->WindowState() == wsMaximized) {
    FOldWS = wsNormal;
    FFramWidth = 0;
  }
}

void TKvSkinForm::MMShowInitBorder() {
  HWND h = FormHandle();
  if (h == nullptr) return;
  UpdateWindow(h);
  if (FImageBorder != nullptr && !FShadowEnabled) {
    FImageBorder->CheckFormAlpha(false);
    FImageBorder->ShowWithForm(&FNCCtrlList);
  }
  if (FFixedStartFlash && FMasking) {
    FDestForm->SetAlphaBlendValue(255);
    UpdateWindow(h);
    PutAlphaBack();
    FMasking = false;
  }
  KvShadowLog(u"MM_SHOWINITBORDER sync");
  UpdateFormShadow(true);
  // A maximised form lays its controls out again for its final client size (without
  // changing its size, which would grow it a pixel on every showing).
  if (FDestForm->WindowState() == wsMaximized) FDestForm->Realign();
}

void TKvSkinForm::StartMinimizing() {
  const auto alive = FAlive.Watch();
  Application().ProcessMessages();
  if (!*alive || FDestForm == nullptr) return;
  FFormState = (FFormState & ~(FS_ANIMMINIMIZING | FS_ANIMRESTORING)) | FS_ANIMMINIMIZING;
  if (!FMasking) SaveAlpha();
  if (FImageBorder != nullptr) FImageBorder->Minimizing();
}

void TKvSkinForm::StartRestoring() {
  if ((FFormState & FS_ANIMRESTORING) != 0 || FDestForm == nullptr) return;
  const auto alive = FAlive.Watch();
  Application().ProcessMessages();
  if (!*alive) return;
  FFormState = (FFormState & ~FS_ANIMMINIMIZING) | FS_ANIMRESTORING;
  if (!FMasking) PutAlphaBack();
  if (FDestForm->CanFocus())
    if (HWND h = FormHandle()) SetFocus(h);
  if (FImageBorder != nullptr) FImageBorder->Restoring();
}

void TKvSkinForm::WMSysCommand(TMessage& m) {
  const auto alive = FAlive.Watch();
  switch (m.WParam & 0xFFF0) {
    case SC_MINIMIZE:
      Inherited(m);
      if (*alive) StartMinimizing();
      return;
    case SC_MAXIMIZE:
      FFramWidth = 0;
      FRgnChanged = true;
      Inherited(m);
      if (*alive && FImageBorder != nullptr) FImageBorder->ReAlign();
      return;
    case SC_RESTORE:
      Inherited(m);
      if (!*alive) return;
      if (FOldFramWidth != 0 && !IsIconic()) FFramWidth = FOldFramWidth;
      RestoredFromMinimise();
      StartRestoring();
      if (*alive && FImageBorder != nullptr) {
        FImageBorder->ReAlign();
        FImageBorder->MoveWithForm(FDestForm->Left(), FDestForm->Top());
      }
      return;
    default: return Inherited(m);
  }
}

// The form came back from the task bar: it appears again only once it has painted. Also when
// it was restored by other means than the system command (ShowWindow, the window manager),
// which would otherwise leave the minimising mask on and the form invisible.
void TKvSkinForm::RestoredFromMinimise() {
  if ((FFormState & FS_ANIMMINIMIZING) == 0 || IsIconic()) return;
  HWND h = FormHandle();
  if (h == nullptr || !IsWindowVisible(h)) return;
  SaveAlpha();
  FMasking = true;
  PostMessage(h, MM_SHOWINITBORDER, 0, 0);
  StartRestoring();
}

void TKvSkinForm::WMWindowPosChanging(TMessage& m) {
  const auto* wp = LParamToPtr<WINDOWPOS>(m.LParam);
  const bool isMain = Application().MainForm() == FDestForm;
  const auto alive = FAlive.Watch();
  if ((wp->flags & Hide1) == Hide1 || ((wp->flags & Hide2) == Hide2 && isMain)) {
    if (FDestForm->Visible()) StartMinimizing();
  } else if (!isMain && FImageBorder != nullptr) {
    if ((wp->flags & SWP_HIDEWINDOW) != 0) FImageBorder->Minimizing();
    else if ((wp->flags & SWP_SHOWWINDOW) != 0 && !IsIconic()) FImageBorder->Restoring();
  }
  if (!*alive) return;
  if (FImageBorder != nullptr && (wp->flags & (SWP_NOMOVE | SWP_HIDEWINDOW)) == 0 && !IsZoomed() && !IsIconic())
    FImageBorder->MoveWithForm(wp->x, wp->y);
  Inherited(m);
}

// The frame follows the window state; FramWidth is written directly, never through its
// setter, so the designed width survives maximising.
void TKvSkinForm::WMWindowPosChanged(TMessage& m) {
  const auto* wp = LParamToPtr<WINDOWPOS>(m.LParam);
  if (IsZoomed()) {
    if (FFramWidth != 0) FRgnChanged = true;
    FFramWidth = 0;
    if (FImageBorder != nullptr) FImageBorder->Hide();
  } else if (IsIconic()) {
    if (FImageBorder != nullptr) FImageBorder->Hide();
  } else {
    if (FFramWidth != FOldFramWidth) FRgnChanged = true;
    FFramWidth = FOldFramWidth;
    if (FImageBorder != nullptr) FImageBorder->MoveWithForm(wp->x, wp->y);
  }
  const auto alive = FAlive.Watch();
  Inherited(m);
  if (!*alive) return;
  RestoredFromMinimise();
  if (!*alive) return;
  KvShadowLog(u"WM_WINDOWPOSCHANGED");
  UpdateFormShadow(false);
}

void TKvSkinForm::WMTimer(TMessage& m) {
  HWND h = FormHandle();
  switch (m.WParam) {
    case kTimerNCPaint:
      KillTimer(h, kTimerNCPaint);
      SendMessage(h, WM_NCPAINT, 1, 0);
      return;
    case kTimerMenuHandOver:
      KillTimer(h, kTimerMenuHandOver);
      return;
    case kTimerBorderIconic:
      KillTimer(h, kTimerBorderIconic);
      if (IsIconic() && FImageBorder != nullptr) FImageBorder->Minimizing();
      return;
    case kTimerShadow:
      KillTimer(h, kTimerShadow);
      UpdateFormShadow(true);
      return;
    default: Inherited(m);
  }
}

// --- the drop shadow

void TKvSkinForm::UpdateFormShadow(bool aFinal) {
  if (Designing() || FDestForm == nullptr) return;
  HWND h = FormHandle();
  KvShadowLog([&] {
    return Format(u"UFS final=%d en=%d ab=%d av=%d zoom=%d icon=%d",
                  {int{aFinal}, int{FShadowEnabled}, int{FDestForm->AlphaBlend()}, int{FDestForm->AlphaBlendValue()},
                   int{IsZoomed()}, int{IsIconic()}});
  });
  if (!FShadowEnabled || h == nullptr || !IsWindowVisible(h) || IsIconic() || IsZoomed()) {
    if (FShadow) FShadow->Hide();
    return;
  }
  TRect r;
  GetWindowRect(h, r);
  const int w = r.Width(), hgt = r.Height();
  if (w <= 0 || hgt <= 0) return;
  if (FImageBorder != nullptr) FImageBorder->Hide();
  if (!FShadow) FShadow = std::make_unique<TKvFormShadow>();
  // The shadow's margin sizes only forms the user may size.
  const TFormBorderStyle bs = FDestForm->BorderStyle();
  FShadow->SetResizable(bs == bsSizeable || bs == bsSizeToolWin);
  const bool sameSize = w == FShadowLastW && hgt == FShadowLastH;
  if (FInSizeMove && !sameSize) {
    FShadow->StretchTo(r.Left, r.Top, w, hgt);
    return;
  }
  auto configure = [&] {
    FShadow->SetColor(Color32(FShadowColor));
    FShadow->SetSize(FShadowSize);
    FShadow->SetAlpha(FShadowAlpha);
  };
  const int radius = FRoundWindow ? 4 : 0;  // the shape of the form's mask
  if (FDestForm->AlphaBlend() && FDestForm->AlphaBlendValue() == 0) {
    if (sameSize) return;
    FShadowLastW = w, FShadowLastH = hgt, FShadowLastBuild = GetTickCount();
    configure();
    FShadow->PrebuildRoundRect(h, w, hgt, radius);
    KvShadowLog([&] { return Format(u"UFS prebuilt %dx%d", {w, hgt}); });
    return;
  }
  KvShadowLog([&] {
    return Format(u"UFS decide w=%d h=%d lw=%d lh=%d fin=%d", {w, hgt, FShadowLastW, FShadowLastH, int{aFinal}});
  });
  if (sameSize) {
    FShadow->Visible() ? FShadow->Reposition(r.Left, r.Top) : FShadow->ShowAt(r.Left, r.Top);
    return;
  }
  const uint32_t now = GetTickCount();
  if (!aFinal && FShadowLastBuild != 0 && now - FShadowLastBuild < 50) {
    KvShadowLog(u"UFS throttle-coalesce");
    SetTimer(h, kTimerShadow, 60, nullptr);
    return;
  }
  KillTimer(h, kTimerShadow);
  FShadowLastW = w, FShadowLastH = hgt, FShadowLastBuild = now;
  configure();
  FShadow->UpdateRoundRect(h, r.Left, r.Top, w, hgt, radius);
  KvShadowLog([&] { return Format(u"UFS rebuilt %dx%d", {w, hgt}); });
}

}  // namespace kv
