// TKvSkinForm: construction, properties and the operations the rest of the library calls.
// Messages are in uKvSkinFormMessages.cpp, painting in uKvSkinFormPaint.cpp, window states
// and the shadow in uKvSkinFormStates.cpp.
#include "forms/uKvSkinForm.h"

#include <algorithm>

#include "controls/uKvMessages.h"
#include "controls/uKvSkinCtrls.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinFormShadow.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"
#include "skin/uKvComm.h"
#include "skin/uKvSkinGraphics.h"
#include "skin/uKvSkinRes.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinFormOptions)
KV_IMPLEMENT_CLASS(TKvSkinForm)

namespace {
const TEnumNames kDragFullWindowsNames = {"wkSystem", "wkActive", "wkDisable"};
}  // namespace

void KvShadowLog(const String&) {}

namespace {

// Transparent controls on a skinned form take their background from the form's picture
// instead of asking the form to paint. Installed once, in front of the lookups before it.
void EnsureFormBackgroundLookup() {
  // The static local's initializer runs once per process, so the lookup is added on the first
  // skinned form made at run time and later calls do nothing.
  static const bool installed = [] {
    AddKvParentBackgroundLookup([](TWinControl* parent, bool, TKvParentBackground& out) {
      auto* form = dynamic_cast<TCustomForm*>(parent);
      // rec is null when the parent is not a form or the form has no skin component registered in
      // the helper; with no active skin object the lookup returns false.
      const PFormSkinHelperData rec = form != nullptr ? TKvFormSkinHelperObj().Get(form) : nullptr;
      if (rec == nullptr || rec->KvSkinObj == nullptr || !rec->KvSkinObj->Active()) return false;
      out.Picture = rec->KvSkinObj->GetBackgroundPicture();
      out.Shift = rec->KvSkinObj->BackgroundShift();
      // An empty background picture also returns false, the same answer as a form with no skin.
      return !out.Picture->Empty();
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

// --- options

void TKvSkinFormOptions::Publish(TPublisher& p) {
  using O = TKvSkinFormOptions;
  p.Bool("MinimizeToTaskbar", &O::MinimizeToTaskbar, &O::SetMinimizeToTaskbar).Default(0);
  p.Bool("HideInTaskbar", &O::HideInTaskbar, &O::SetHideInTaskbar).Default(0);
  p.Enum("DragFullWindows", &O::DragFullWindows, &O::SetDragFullWindows, kDragFullWindowsNames).Default(wkSystem);
}

// The three fields are copied directly, so the option setters do not run; a source of any other
// type goes to the base Assign.
void TKvSkinFormOptions::Assign(const TPersistent* source) {
  const auto* o = dynamic_cast<const TKvSkinFormOptions*>(source);
  if (o == nullptr) return TPersistent::Assign(source);
  FMinimizeToTaskbar = o->FMinimizeToTaskbar;
  FHideInTaskbar = o->FHideInTaskbar;
  FDragFullWindows = o->FDragFullWindows;
}

// --- the component

void TKvSkinForm::Publish(TPublisher& p) {
  using F = TKvSkinForm;
  p.Bool("FlatFrame", &F::FlatFrame, &F::SetFlatFrame).Default(0);
  p.Integer("TitleHeight", &F::TitleHeight, &F::SetTitleHeight).Default(27);
  p.Integer("TitlerColor", &F::TitlerColor, &F::SetTitlerColor).Idents(ColorIdents()).Default(16761926);
  p.Integer("Color", &F::Color, &F::SetColor).Idents(ColorIdents()).Default(15920353);
  p.Object("Options", &F::Options);
  p.Bool("RoundWindow", &F::RoundWindow, &F::SetRoundWindow).Default(1);
  p.Integer("FramWidth", &F::FramWidth, &F::SetFramWidth).Default(2);
  p.Integer("FrameColor", &F::FrameColor, &F::SetFrameColor).Idents(ColorIdents()).Default(0);
  p.Enum("FillStyle", &F::FillStyle, &F::SetFillStyle, kFillStyleNames).Default(mfsBlur);
  p.Integer("HitTestWidth", &F::HitTestWidth, &F::SetHitTestWidth).Default(5);
  p.Bool("EraseBackGround", &F::EraseBackGround, &F::SetEraseBackGround).Default(0);
  p.Integer("GradientHeight", &F::GradientHeight, &F::SetGradientHeight).Default(168);
  p.Str("CustomPicture", &F::CustomPicture, &F::SetCustomPicture).Default(0);
  p.Enum("Style", &F::Style, &F::SetStyle, kSkinStyleNames).Default(ssColor);
  p.Bool("ActiveGradient", &F::ActiveGradient, &F::SetActiveGradient).Default(1);
  p.Component("SkinRes", &F::SkinRes, &F::SetSkinRes);
  p.Event("Changed", &F::Changed);
  p.Component("ImageBorder", &F::ImageBorder, &F::SetImageBorder);
  p.Bool("DoubleFrame", &F::DoubleFrame, &F::SetDoubleFrame).Default(1);
  p.Bool("KeepTitlerColor", &F::KeepTitlerColor, &F::SetKeepTitlerColor).Default(0);
  p.Bool("KeepFrameColor", &F::KeepFrameColor, &F::SetKeepFrameColor).Default(0);
  p.Bool("ShadowEnabled", &F::ShadowEnabled, &F::SetShadowEnabled).Default(0);
  p.Integer("ShadowColor", &F::ShadowColor, &F::SetShadowColor).Idents(ColorIdents()).Default(0);
  p.Integer("ShadowSize", &F::ShadowSize, &F::SetShadowSize).Default(20);
  p.Integer("ShadowAlpha", &F::ShadowAlpha, &F::SetShadowAlpha).Default(150);
}

TKvSkinForm::TKvSkinForm(TComponent* owner)
    : TKvHookWindowProc(owner), FOptions(std::make_unique<TKvSkinFormOptions>()) {
  // The starting frame width and colours become the working values: FrameNow reads FOldFramWidth,
  // and the non-client and client painting colours start from the published colours.
  FOldFramWidth = FFramWidth;
  FNCBkColor = FTitlerColor;
  FClientBkColor = FColor;
  // The owner form is registered whether or not FDestForm is set, and kept in FHelperForm so
  // BeforeDestruction can remove exactly this entry.
  FHelperForm = dynamic_cast<TCustomForm*>(owner);
  if (FHelperForm != nullptr) TKvFormSkinHelperObj().Add(FHelperForm, this);
  if (FDestForm == nullptr) return;  // designing, or not on a form: an inert property holder
  FActive = true;
  EnsureFormBackgroundLookup();
  FOldBorderIcons = FDestForm->BorderIcons();
  FOldWS = FDestForm->WindowState();
  if (!AppIsHighDPIMode()) FDestForm->SetScaled(false);
  // The hook is keyed by this component; FHookedMain records it so BeforeDestruction unhooks only
  // a hook that was made.
  Application().HookMainWindow([this](TMessage& m) { return MainWindowHook(m); }, this);
  FHookedMain = true;
}

TKvSkinForm::~TKvSkinForm() = default;

void TKvSkinForm::BeforeDestruction() {
  ReleaseClassBrush();
  if (FHookedMain) Application().UnhookMainWindow(this);
  FHookedMain = false;
  // The owner link is already cut when the owner frees its components: the form registered
  // under is kept for this.
  if (FHelperForm != nullptr) TKvFormSkinHelperObj().Remove(FHelperForm);
  FHelperForm = nullptr;
  // The controls belong to the form and may outlive this component: they must not call back.
  for (TKvSkinNCCtrlBase* c : FNCCtrlList)
    if (TKvSkinNCCtrlBase::IsAlive(c) && c->ParentObject() == this) c->SetParentObject(nullptr);
  FNCCtrlList.clear();
  // The four timer ids are killed on the form's window only while its handle exists, so no handle
  // is created during teardown.
  if (FDestForm != nullptr && FDestForm->HandleAllocated()) {
    const HWND h = FDestForm->WindowHandle();
    for (uintptr_t id : {kTimerNCPaint, kTimerMenuHandOver, kTimerBorderIconic, kTimerShadow}) KillTimer(h, id);
  }
  // The shadow goes before the base BeforeDestruction runs.
  FShadow.reset();
  TKvHookWindowProc::BeforeDestruction();
}

bool TKvSkinForm::Designing() const { return InState(csDesigning); }

// --- properties

void TKvSkinForm::SetTitleHeight(int v) { FTitleHeight = v; }

void TKvSkinForm::SetTitlerColor(TColor v) {
  FTitlerColor = v;
  // A new titler colour also becomes the non-client background colour.
  FNCBkColor = v;
}

void TKvSkinForm::SetFramWidth(int v) {
  // Negative or unchanged widths are ignored. Width 0 turns FlatFrame on, but a later nonzero
  // width does not turn it off; for example, SetFramWidth(0) followed by SetFramWidth(3) leaves
  // FFlatFrame true and FrameNow returning 3 when not zoomed.
  if (v < 0 || v == FFramWidth) return;
  FFramWidth = v;
  if (v == 0) FFlatFrame = true;
  FOldFramWidth = v;
  // Marks the window region for rebuilding with the new width.
  FRgnChanged = true;
}

void TKvSkinForm::SetFillStyle(TKvFillStyle v) {
  FFillStyle = v;
  // -1 matches no real size, so the next stretch rebuilds the background whatever the form's size.
  FStretchBuiltW = FStretchBuiltH = -1;
}

void TKvSkinForm::SetHitTestWidth(int v) { FHitTestWidth = v; }
void TKvSkinForm::SetGradientHeight(int v) { FGradientHeight = v; }

void TKvSkinForm::SetCustomPicture(const TKvResID& v) {
  // An unchanged picture is skipped, so the shared style is not touched.
  if (FCustomPicture == v) return;
  FCustomPicture = v;
  PictureChanged();
}

void TKvSkinForm::SetStyle(TKvSkinStyle v) {
  FStyle = v;
  FStretchBuiltW = FStretchBuiltH = -1;
}

void TKvSkinForm::SetSkinRes(TKvSkinRes* v) {
  if (FSkinRes == v) return;
  // The free notification moves with the pointer, so Notification clears FSkinRes if the resource
  // is freed. UseMainSkin returns early when the new value is null.
  if (FSkinRes != nullptr) FSkinRes->RemoveFreeNotification(this);
  FSkinRes = v;
  if (v != nullptr) v->FreeNotification(this);
  UseMainSkin();
}

void TKvSkinForm::SetImageBorder(TKvFormLayerBorder* v) {
  if (FImageBorder == v) return;
  if (FImageBorder != nullptr) FImageBorder->RemoveFreeNotification(this);
  FImageBorder = v;
  // Attaching happens only at run time, on a visible form, with the shadow off; otherwise the
  // border is only stored. InitFrame comes first because the alpha check and the show work on the
  // form it records. The border gets the address of FNCCtrlList, not a copy, so it sees later
  // additions and removals.
  if (v == nullptr) return;
  v->FreeNotification(this);
  if (Designing() || FDestForm == nullptr || !FDestForm->Visible() || FShadowEnabled) return;
  v->InitFrame(FDestForm);
  v->CheckFormAlpha(true);
  v->ShowWithForm(&FNCCtrlList);
}

void TKvSkinForm::SetShadowEnabled(bool v) {
  if (FShadowEnabled == v) return;
  FShadowEnabled = v;
  UpdateFormShadow(true);
}

// A form file may hold any number; the shadow's bitmap grows with it.
void TKvSkinForm::SetShadowSize(int v) { FShadowSize = std::clamp(v, 0, kMaxShadowSize); }

// Freed skin resources and borders are cleared here so neither pointer dangles.
void TKvSkinForm::Notification(TComponent* component, TOperation operation) {
  TKvHookWindowProc::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FSkinRes) FSkinRes = nullptr;
  if (component == FImageBorder) FImageBorder = nullptr;
}

void TKvSkinForm::PictureChanged() {
  if (gKvFormStyle != nullptr) gKvFormStyle->SetCustomPicture(FCustomPicture);
}

// The six setters are bracketed by BeginUpdate and EndUpdate, and they push this form's values
// into the shared style object.
void TKvSkinForm::ResetGKvFormStyle() {
  if (gKvFormStyle == nullptr) return;
  gKvFormStyle->BeginUpdate();
  gKvFormStyle->SetColor(FColor);
  gKvFormStyle->SetCustomPicture(FCustomPicture);
  gKvFormStyle->SetFramWidth(FFramWidth);
  gKvFormStyle->SetHitTestWidth(FHitTestWidth);
  gKvFormStyle->SetStyle(FStyle);
  gKvFormStyle->SetTitlerColor(FTitlerColor);
  gKvFormStyle->EndUpdate();
}

// --- operations

void TKvSkinForm::BeginChange() { ++FChangeCount; }

void TKvSkinForm::EndChange() {
  // Unmatched EndChange calls are ignored. Begin, Begin, End leaves the count at 1 with no redraw;
  // the second End brings it to 0 and runs DoChanged.
  if (FChangeCount <= 0) return;
  if (--FChangeCount == 0) DoChanged(false);
}

void TKvSkinForm::DoChanged(bool) {
  // Skipped while designing, inside a Begin/End pair, or while already running, which stops
  // Changed handlers from re-entering it.
  if (Designing() || FChangeCount > 0 || FDoChanging) return;
  FDoChanging = true;
  // The guard's destructor clears FDoChanging and fires Changed on every way out of the steps
  // below, including an exception.
  struct TDone {
    TKvSkinForm* self;
    ~TDone() {
      self->FDoChanging = false;
      if (self->Changed) self->Changed(self);
    }
  } done{this};
  DrawNCRect();
  if (FDestForm != nullptr && FDestForm->HandleAllocated())
    RedrawWindow(FDestForm->WindowHandle(), nullptr, nullptr, RDW_INVALIDATE);
  // A component whose Tag is 99999 leaves the shared style as it is.
  if (Tag() != 99999) ResetGKvFormStyle();
  // A copy: invalidating a control may run code that adds or removes others.
  const std::vector<TControl*> controls = TKvWinControlHelperObj().Items();
  for (TControl* c : controls) {
    // Controls dropped from the helper since the copy was taken are skipped before any cast or
    // call.
    if (TKvWinControlHelperObj().IndexOf(c) < 0) continue;
    if (auto* s = dynamic_cast<TKvSkinCustomControl*>(c)) {
      s->InvalidateNC();
      s->Invalidate();
    }
  }
}

void TKvSkinForm::InvalidateNC() {
  // Perform sends the message straight to the form's window procedure and returns after it is
  // handled.
  if (FDestForm != nullptr && FDestForm->HandleAllocated()) FDestForm->Perform(MM_NCINVALIDATE, 0, 0);
}

void TKvSkinForm::RefreshSkin() {
  if (FDestForm != nullptr) FDestForm->Perform(MM_HSBCHANGED, 0, 0);
}

void TKvSkinForm::BroadcastMsg(UINT msg) {
  if (FDestForm == nullptr) return;
  // Only the form's direct child windowed controls that already have handles get the message; it
  // is posted, so this returns before any of them handles it.
  for (int i = 0; i < FDestForm->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(FDestForm->Controls(i)); w != nullptr && w->HandleAllocated())
      PostMessage(w->WindowHandle(), msg, 0, 0);
}

void TKvSkinForm::UseMainSkin() {
  if (Designing() || FSkinRes == nullptr) return;
  const TKvFormSkinRes* s = FSkinRes->Form();
  // FColor and FGradientHeight are set directly, while the other values go through setters so the
  // picture is pushed to the shared style and the stretch cache is reset. The background is
  // rebuilt only after all values are in place.
  FColor = s->Color();
  SetCustomPicture(s->CustomPicture());
  FGradientHeight = s->GradientHeight();
  SetStyle(s->Style());
  SetTitlerColor(s->TitlerColor());
  RebuildBackground();
  ResetGKvFormStyle();
  DoChanged(true);
}

void TKvSkinForm::RemoveNCCtrl(TKvSkinNCCtrlBase* ctrl) {
  // Searching from the end removes only the last occurrence; std::next(it).base() is the forward
  // iterator to that element.
  for (auto it = FNCCtrlList.rbegin(); it != FNCCtrlList.rend(); ++it) {
    if (*it != ctrl) continue;
    FNCCtrlList.erase(std::next(it).base());
    if (TKvSkinNCCtrlBase::IsAlive(ctrl)) {
      // The parent link is cut before Free, so the dying control does not call back into this
      // component.
      ctrl->SetParentObject(nullptr);
      ctrl->Free();
    }
    return;
  }
}

void TKvSkinForm::UnlistNCCtrl(TKvSkinNCCtrlBase* ctrl) {
  // Every occurrence is removed and the control is not freed.
  std::erase(FNCCtrlList, ctrl);
}

int TKvSkinForm::GetMaxWidth() const {
  // These return the size of the work area of the form's monitor, or 0 when there is no form or
  // monitor.
  TMonitor* m = FDestForm != nullptr ? FDestForm->Monitor() : nullptr;
  return m != nullptr ? m->WorkareaRect().Width() : 0;
}

int TKvSkinForm::GetMaxHeight() const {
  TMonitor* m = FDestForm != nullptr ? FDestForm->Monitor() : nullptr;
  return m != nullptr ? m->WorkareaRect().Height() : 0;
}

int TKvSkinForm::GetSysBorderWidth() const {
  if (FDestForm == nullptr || !FDestForm->HandleAllocated()) return 0;
  // This is the dialog-frame width only when the window style has WS_BORDER; otherwise, or without
  // a handle, it is 0.
  return (GetWindowLong(FDestForm->WindowHandle(), GWL_STYLE) & WS_BORDER) != 0 ? GetSystemMetrics(SM_CXDLGFRAME) : 0;
}

void TKvSkinForm::DisableWindowAnimate() { SystemParametersInfo(SPI_SETANIMATION, 0, nullptr, 0); }

void TKvSkinForm::DoCoverFormClick(TObject* sender) {
  // Any sender that is not a form is ignored.
  if (auto* f = dynamic_cast<TCustomForm*>(sender)) f->Close();
}

int TKvSkinForm::ScaledTitleHeight() const {
  // The title height is scaled for the DPI of the form, or of this component when there is no
  // form, then clamped to 0..kMaxCoordForCaption.
  return std::clamp(GetDPIScaledPixels(FDestForm != nullptr ? static_cast<const TComponent*>(FDestForm) : this, FTitleHeight), 0,
                    kMaxCoordForCaption);
}

bool TKvSkinForm::IsZoomed() const {
  // Without a form or an allocated handle this is false, and no handle is created to answer.
  return FDestForm != nullptr && FDestForm->HandleAllocated() && kv::IsZoomed(FDestForm->WindowHandle());
}

bool TKvSkinForm::IsIconic() const {
  return FDestForm != nullptr && FDestForm->HandleAllocated() && kv::IsIconic(FDestForm->WindowHandle());
}

// Sizes in use are kept within kMaxCoordForCaption, whatever a form file says, so geometry
// sums cannot overflow.
int TKvSkinForm::FrameNow() const { return IsZoomed() ? 0 : std::clamp(FOldFramWidth, 0, kMaxCoordForCaption); }

// This is true only when a border is attached and it is not transparent, which means the border
// windows replace the form's own frame.
bool TKvSkinForm::HasOpaqueBorder() const { return FImageBorder != nullptr && !FImageBorder->Transparent(); }

}  // namespace kv
