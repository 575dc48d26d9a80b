// TKvSkinForm: takes over its form's non-client area. The standard caption and border go;
// the form gets a caption bar and frame painted from its own bitmaps, a rounded window
// region, its own hit testing (caption, eight sizing edges, client), maximising to the work
// area, the caption-bar controls, and optionally a drop shadow or a layered picture border.
// At design time it only holds its properties.
#pragma once

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "controls/uKvSkinHelper.h"
#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TCustomForm;
class TKvSkinRes;
class TKvFormShadow;
class TKvFormLayerBorder;

enum TDragFullWindowsKind { wkSystem, wkActive, wkDisable };

struct TKvAlphaBlend {
  bool Enabled = false;
  uint8_t Value = 255;
};

class TKvSkinFormOptions : public TPersistent {
  KV_CLASS(TKvSkinFormOptions, TPersistent)
 public:
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  bool MinimizeToTaskbar() const { return FMinimizeToTaskbar; }
  void SetMinimizeToTaskbar(bool v) { FMinimizeToTaskbar = v; }
  bool HideInTaskbar() const { return FHideInTaskbar; }
  void SetHideInTaskbar(bool v) { FHideInTaskbar = v; }
  TDragFullWindowsKind DragFullWindows() const { return FDragFullWindows; }
  void SetDragFullWindows(TDragFullWindowsKind v) { FDragFullWindows = v; }

 private:
  bool FMinimizeToTaskbar = false;
  bool FHideInTaskbar = false;
  TDragFullWindowsKind FDragFullWindows = wkSystem;
};

// Timer identifiers on the form's window.
constexpr uintptr_t KvTimerID = 3330;
constexpr uintptr_t kTimerNCPaint = KvTimerID + 2;      // 50 ms after the last WM_SIZE
constexpr uintptr_t kTimerMenuHandOver = KvTimerID + 4;  // the next caption menu opens
constexpr uintptr_t kTimerBorderIconic = KvTimerID + 5;  // first showing with an image border
constexpr uintptr_t kTimerShadow = KvTimerID + 6;        // coalesced shadow rebuild

// Window-state bits of FFormState.
constexpr int FS_ANIMMINIMIZING = 256;
constexpr int FS_ANIMRESTORING = 512;

// WINDOWPOS flag patterns of minimising and of hiding the main form.
constexpr UINT Hide1 = 368;  // SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOCOPYBITS
constexpr UINT Hide2 = 151;  // SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW

// Shadow sizes read from form files are kept within this.
constexpr int kMaxShadowSize = 200;
// The caption height in use is kept within this, whatever a form file says.
constexpr int kMaxCoordForCaption = 4096;

class TKvSkinForm : public TKvHookWindowProc, public TKvNCCtrlHost {
  KV_CLASS(TKvSkinForm, TKvHookWindowProc)
 public:
  explicit TKvSkinForm(TComponent* owner);
  ~TKvSkinForm() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // --- published properties
  bool FlatFrame() const { return FFlatFrame; }
  void SetFlatFrame(bool v) { FFlatFrame = v; }
  int TitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(int v);
  TColor TitlerColor() const { return FTitlerColor; }
  void SetTitlerColor(TColor v);
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TKvSkinFormOptions* Options() const { return FOptions.get(); }
  void SetOptions(const TKvSkinFormOptions& v) { FOptions->Assign(&v); }
  bool RoundWindow() const { return FRoundWindow; }
  void SetRoundWindow(bool v) { FRoundWindow = v; }
  int FramWidth() const { return FFramWidth; }
  void SetFramWidth(int v);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor v) { FFrameColor = v; }
  TKvFillStyle FillStyle() const { return FFillStyle; }
  void SetFillStyle(TKvFillStyle v);
  int HitTestWidth() const { return FHitTestWidth; }
  void SetHitTestWidth(int v);
  bool EraseBackGround() const { return FEraseBackGround; }
  void SetEraseBackGround(bool v) { FEraseBackGround = v; }
  int GradientHeight() const { return FGradientHeight; }
  void SetGradientHeight(int v);
  const TKvResID& CustomPicture() const { return FCustomPicture; }
  void SetCustomPicture(const TKvResID& v);
  TKvSkinStyle Style() const { return FStyle; }
  void SetStyle(TKvSkinStyle v);
  bool ActiveGradient() const { return FActiveGradient; }
  void SetActiveGradient(bool v) { FActiveGradient = v; }
  TKvSkinRes* SkinRes() const { return FSkinRes; }
  void SetSkinRes(TKvSkinRes* v);
  TKvFormLayerBorder* ImageBorder() const { return FImageBorder; }
  void SetImageBorder(TKvFormLayerBorder* v);
  bool DoubleFrame() const { return FDoubleFrame; }
  void SetDoubleFrame(bool v) { FDoubleFrame = v; }
  bool KeepTitlerColor() const { return FKeepTitlerColor; }
  void SetKeepTitlerColor(bool v) { FKeepTitlerColor = v; }
  bool KeepFrameColor() const { return FKeepFrameColor; }
  void SetKeepFrameColor(bool v) { FKeepFrameColor = v; }
  bool ShadowEnabled() const { return FShadowEnabled; }
  void SetShadowEnabled(bool v);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor v) { FShadowColor = v; }
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int v);
  uint8_t ShadowAlpha() const { return FShadowAlpha; }
  void SetShadowAlpha(uint8_t v) { FShadowAlpha = v; }
  TNotifyEvent Changed;

  // --- run-time state
  bool Active() const { return FActive; }
  void SetActive(bool v) { FActive = v; }
  // The frame width to restore after maximising.
  int OldFramWidth() const { return FOldFramWidth; }
  TKvFormShadow* Shadow() const { return FShadow.get(); }
  int FormState() const { return FFormState; }
  bool Masking() const { return FMasking; }
  TCustomForm* Form() const { return FDestForm; }

  // --- operations
  void BeginChange();
  void EndChange();
  void DoChanged(bool changeSkin);
  void Repaint() { DoChanged(false); }
  void Invalidate() { DoChanged(false); }
  void InvalidateNC();
  void RefreshSkin();
  void BroadcastMsg(UINT msg);
  void UseMainSkin();
  void ResetBkColor();
  void ResetBkGraphic();
  TBitmap32* GetBackgroundPicture();
  // Where the client's (0, 0) lies in GetBackgroundPicture.
  TPoint BackgroundShift() const;
  int GetMaxWidth() const;
  int GetMaxHeight() const;
  int GetSysBorderWidth() const;
  // Switches the system's minimise / maximise animation off.
  void DisableWindowAnimate();
  void StartMinimizing();
  void StartRestoring();
  void Restoring() { StartRestoring(); }
  void RemoveNCCtrl(TKvSkinNCCtrlBase* ctrl);
  void UpdateFormShadow(bool aFinal);
  void DoCoverFormClick(TObject* sender);
  bool MainWindowHook(TMessage& message);

  // The scaled caption height of the form (T).
  int ScaledTitleHeight() const;

  // TKvNCCtrlHost
  void UnlistNCCtrl(TKvSkinNCCtrlBase* ctrl) override;
  const std::vector<TKvSkinNCCtrlBase*>& NCCtrlList() const override { return FNCCtrlList; }

 protected:
  void NewWndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void PictureChanged();
  virtual void ResetGKvFormStyle();

 private:
  // Message handlers (uKvSkinFormMessages.cpp).
  void WMNCHitTest(TMessage& m);
  void WMNCCalcSize(TMessage& m);
  void WMGetMinMaxInfo(TMessage& m);
  void WMWindowPosChanging(TMessage& m);
  void WMWindowPosChanged(TMessage& m);
  void WMSysCommand(TMessage& m);
  void WMNCLButtonDown(TMessage& m);
  void WMNCLButtonDblClk(TMessage& m);
  void WMTimer(TMessage& m);
  void CMShowingChanged(TMessage& m);
  void MMShowInitBorder();
  void MMInsertNCCtrl(TMessage& m);
  bool RegisterNCCtrl(TKvSkinNCCtrlBase* ctrl);
  void AdoptNCCtrls();
  bool DoNCLButton(bool down);
  void Inherited(TMessage& m) { TKvHookWindowProc::NewWndProc(m); }

  // Frame and background (uKvSkinFormPaint.cpp).
  void CreateNewRegion();
  void DrawNCRect();
  void DrawNCColor(HDC dc, int w, int h, int t, int f);
  void DrawNCPicture(HDC dc, int w, int h, int t, int f);
  void DrawNCBoderSide(TBitmap32& bitmap, TNCBoderSideKind kind);
  void DrawClient(HDC dc);
  void DrawCaptionControls();
  void DrawNCSides(HDC dc, int w, int h, int t, int f, const TBitmap32& source, TPoint left, TPoint right,
                   TPoint bottom);
  void RebuildBackground();
  int ScaledGradientHeight() const;
  void RegrowColorGraphic(int w, int h);
  void BuildPictureGraphic(int w, int h, bool fast);
  TBitmap32& ClientSource();
  void ReleaseClassBrush();
  bool IsZoomed() const;
  bool IsIconic() const;
  bool Designing() const;
  // The frame width in force now: 0 while maximised, else the designed width. Geometry uses
  // it rather than FramWidth, which follows the window state a message later.
  int FrameNow() const;
  HWND FormHandle() const;
  // Window size (W, H) of the form.
  TSize WindowSize() const;
  // Whether the component is still alive after code that may free it ran.
  TAliveFlag FAlive;
  TRect WindowRectOf() const;
  bool HasOpaqueBorder() const;

  // Mask alpha while the form paints its first frames, is minimised or restored.
  void SaveAlpha();
  void RestoredFromMinimise();
  void PutAlphaBack();

  bool FFlatFrame = false;
  int FTitleHeight = 27;
  TColor FTitlerColor = static_cast<TColor>(16761926);
  TColor FColor = static_cast<TColor>(15920353);
  std::unique_ptr<TKvSkinFormOptions> FOptions;
  bool FRoundWindow = true;
  int FFramWidth = 2;
  TColor FFrameColor = static_cast<TColor>(0);
  TKvFillStyle FFillStyle = mfsBlur;
  int FHitTestWidth = 5;
  bool FEraseBackGround = false;
  int FGradientHeight = 168;
  TKvResID FCustomPicture;
  TKvSkinStyle FStyle = ssColor;
  bool FActiveGradient = true;
  TKvSkinRes* FSkinRes = nullptr;
  TKvFormLayerBorder* FImageBorder = nullptr;
  bool FDoubleFrame = true;
  bool FKeepTitlerColor = false;
  bool FKeepFrameColor = false;
  bool FShadowEnabled = false;
  TColor FShadowColor = static_cast<TColor>(0);
  int FShadowSize = 20;
  uint8_t FShadowAlpha = 150;

  bool FActive = false;
  std::vector<TKvSkinNCCtrlBase*> FNCCtrlList;
  TColor FNCBkColor = static_cast<TColor>(0), FClientBkColor = static_cast<TColor>(0);
  TColor FPictureBgColor = static_cast<TColor>(0xFFFFFF);
  TBitmap32 FColorBgBitmap, FColorBkGraphic, FPictureBgBitmap, FPictureBkGraphic, FNCBuf,
      FNCBorderBuf;
  int FStretchBuiltW = -1, FStretchBuiltH = -1;
  int FChangeCount = 0;
  bool FDoChanging = false;
  bool FRgnChanged = true;
  bool FRgnChanging = false;
  std::array<int, 4> FRgnKey{};  // size and shape the region was made for
  HBRUSH FBgDefBrush = nullptr;
  HBRUSH FOriginalClassBrush = nullptr;  // the class's brush before the first replacement
  int FOldFramWidth = 2;
  uint8_t FOldBorderIcons = 0;
  int FOldWS = 0;
  int FFormState = 0;
  bool FMasking = false;
  bool FFixedStartFlash = false;
  bool FWasHidden = false;
  bool FAlphaSaved = false;  // FOldAlphaBlend holds the form's own values
  TKvAlphaBlend FOldAlphaBlend;
  bool FIgnoreNCHit = false;
  bool FInSizeMove = false;
  bool FMM_SKINRESCHANGED = false;
  bool FHookedMain = false;
  TCustomForm* FHelperForm = nullptr;  // the form this component is registered under
  std::unique_ptr<TKvFormShadow> FShadow;
  int FShadowLastW = -1, FShadowLastH = -1;
  uint32_t FShadowLastBuild = 0;
};

// Discards the trace lines the skinned form and the shadow build. A line made of values is
// passed as the function that would make it, so the discarding sink never spends the time.
void KvShadowLog(const String& s);
template <class F, std::enable_if_t<std::is_invocable_r_v<String, F>, int> = 0>
void KvShadowLog(F&&) {}

}  // namespace kv
