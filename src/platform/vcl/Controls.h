// The control framework's visual classes: TControl (bounds, parent, visibility, text, font,
// colour, mouse handling), TWinControl (a window made on demand, children, focus, dialog
// keys, alignment, painting of its graphic children), TGraphicControl (painted by its parent)
// and TCustomControl (a window with a canvas).
//
// Messages reach a control through its WindowProc (replaceable; WndProc by default), which
// ends in Dispatch: each class answers the messages it handles in its Dispatch override and
// passes the rest to its base class's Dispatch, down to DefaultHandler. A handler that wants
// the inherited behaviour calls Base::Dispatch(message) itself.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/vcl/Cursors.h"
#include "platform/win/Messages.h"
#include "platform/win/WinConsts.h"
#include "platform/win/WinTypes.h"

namespace kv {

class TWinControl;
class TCanvas;
class TPopupMenu;
class TBasicAction;
class TDragObject;
class TDragImageList;
namespace vcl {
class TDragSession;
}

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// Horizontal placement of text (memo lines, list view columns ...).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TMouseButtonKind { mbLeft, mbRight, mbMiddle };
using TShiftState = uint16_t;
enum TShiftFlag : uint16_t {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64,
};

enum TControlStyleFlag : uint32_t {
  csAcceptsControls = 1u << 0, csCaptureMouse = 1u << 1, csDesignInteractive = 1u << 2,
  csClickEvents = 1u << 3, csFramed = 1u << 4, csSetCaption = 1u << 5, csOpaque = 1u << 6,
  csDoubleClicks = 1u << 7, csFixedWidth = 1u << 8, csFixedHeight = 1u << 9,
  csNoDesignVisible = 1u << 10, csReplicatable = 1u << 11, csNoStdEvents = 1u << 12,
  csDisplayDragImage = 1u << 13, csReflector = 1u << 14, csActionClient = 1u << 15,
  csMenuEvents = 1u << 16, csNeedsBorderPaint = 1u << 17, csParentBackground = 1u << 18,
  csPannable = 1u << 19, csAlignWithMargins = 1u << 20, csGestures = 1u << 21,
};
using TControlStyle = uint32_t;
enum TControlStateFlag : uint32_t {
  csLButtonDown = 1u << 0, csClicked = 1u << 1, csPalette = 1u << 2, csReadingState = 1u << 3,
  csAlignmentNeeded = 1u << 4, csFocusing = 1u << 5, csCreating = 1u << 6, csPaintCopy = 1u << 7,
  csCustomPaint = 1u << 8, csDestroyingHandle = 1u << 9, csDocking = 1u << 10,
  csDesignerHide = 1u << 11, csPanning = 1u << 12, csRecreating = 1u << 13,
  csAligning = 1u << 14, csGlassPaint = 1u << 15, csPrintClient = 1u << 16,
};
using TControlState = uint32_t;
// Which parts of a control a visual style may draw; kept for streams only.
enum TStyleElement : uint8_t { seFont = 1, seClient = 2, seBorder = 4 };
using TStyleElements = uint8_t;

using TMouseEvent = TEvent<TObject*, TMouseButtonKind, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, uint16_t&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char16_t&>;
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;

// Drag and drop (DragDrop.h holds the drag objects and the drag image list).
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Sender, Source, X, Y, State, Accept
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
// Sender, Source, X, Y
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
// Sender, Target (null when nothing took the drop), X, Y
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;
// Sender, DragObject (leave null for the framework's own)
using TStartDragEvent = TEvent<TObject*, TDragObject*&>;

// Space around a control kept free when it is aligned with AlignWithMargins.
class TMargins : public TPersistent {
  KV_CLASS(TMargins, TPersistent)
 public:
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int v) { Change(FLeft, v); }
  void SetTop(int v) { Change(FTop, v); }
  void SetRight(int v) { Change(FRight, v); }
  void SetBottom(int v) { Change(FBottom, v); }
  void Assign(const TPersistent* source) override;
  std::function<void()> OnChange;
  static void Publish(TPublisher& p);

 private:
  void Change(int& field, int v);
  int FLeft = 3, FTop = 3, FRight = 3, FBottom = 3;
};

// Limits on a control's size; 0 means no limit.
class TSizeConstraints : public TPersistent {
  KV_CLASS(TSizeConstraints, TPersistent)
 public:
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int v) { Change(FMinWidth, v); }
  void SetMinHeight(int v) { Change(FMinHeight, v); }
  void SetMaxWidth(int v) { Change(FMaxWidth, v); }
  void SetMaxHeight(int v) { Change(FMaxHeight, v); }
  void Assign(const TPersistent* source) override;
  // Applies the limits to a proposed size.
  void Constrain(int& width, int& height) const;
  std::function<void()> OnChange;
  static void Publish(TPublisher& p);

 private:
  void Change(int& field, int v);
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// Control coordinates and sizes stay within +-2^27, as the platform's drawing coordinates do,
// so sums of a position and a size never overflow (form files may hold any value).
inline constexpr int kMaxCoord = 1 << 27;

class TControl : public TComponent {
  KV_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // For the streaming metadata.
  TFont* FontObject() const { return FFont.get(); }
  TMargins* MarginsObject() const { return const_cast<TMargins*>(&FMargins); }
  TSizeConstraints* ConstraintsObject() const { return const_cast<TSizeConstraints*>(&FConstraints); }

  // --- messages
  TWndMethod WindowProc;  // WndProc unless replaced
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // --- geometry (parent client coordinates)
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  void SetClientSize(int width, int height);
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TPoint ClientToParent(TPoint p, TWinControl* parent = nullptr) const;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent visible and showing.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);

  // --- text, font, colour
  const String& Caption() const { return GetTextValue(); }
  void SetCaption(const String& v) { SetText(v); }
  const String& Text() const { return GetTextValue(); }
  void SetText(const String& value);
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(const TFont* value) { FFont->Assign(value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& v) { FHint = v; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements v) { FStyleElements = v; }

  // --- alignment
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value);
  TMargins& Margins() { return FMargins; }
  void SetMargins(const TMargins* v) { FMargins.Assign(v); }
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool value);
  TSizeConstraints& Constraints() { return FConstraints; }
  void SetConstraints(const TSizeConstraints* v) { FConstraints.Assign(v); }

  // --- style and state
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle v) { FControlStyle = v; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState v) { FControlState = v; }

  // --- painting
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // --- DPI: the pixels per inch the control was laid out for
  int CurrentPPI() const;
  virtual void ScaleControlsForDpi(int newPPI);
  virtual void ChangeScale(int m, int d);

  // --- actions
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* action);
  // The linked action changed: take its caption, enabled, visible, hint.
  virtual void ActionChanged();

  // --- mouse
  bool MouseCapture() const;
  void SetMouseCapture(bool value);
  virtual void Click();
  virtual void DblClick();

  // --- drag and drop (DragDrop.cpp)
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor value) { FDragCursor = value; }
  // Immediate: the drag starts now. Otherwise it starts once the pointer has moved more than
  // threshold pixels (Mouse().DragThreshold() when negative) with the left button held; a
  // release before that leaves an ordinary click.
  void BeginDrag(bool immediate, int threshold = -1);
  // From BeginDrag until the drag has ended.
  bool Dragging() const;
  // Drop: on the target under the pointer if it accepts; otherwise the drag is cancelled.
  void EndDrag(bool drop);
  // What the target does with a drop; fires OnDragDrop.
  virtual void DragDrop(TObject* source, int x, int y);

  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;

 protected:
  virtual void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y);
  virtual bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos);
  // Drag and drop: whether a drag over this control may drop here (refused unless OnDragOver
  // accepts), the start of a drag from it (a control may supply its own drag object), its
  // end (target null when cancelled) and the pictures shown while dragging from it.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DoStartDrag(TDragObject*& dragObject);
  virtual void DoEndDrag(TObject* target, int x, int y);
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual void Resize();
  virtual void Changed();
  virtual void VisibleChanging() {}
  virtual void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void SetParentBiDiMode(bool) {}
  // Text is stored here for controls without a window; TWinControl keeps it in the window.
  virtual const String& GetTextValue() const { return FText; }
  virtual void SetTextValue(const String& value) { FText = value; }
  virtual bool CanResize(int& newWidth, int& newHeight);
  // The bounds the control may take (coordinates within kMaxCoord, then CanResize and the
  // constraints); whether they change.
  bool AdjustNewBounds(int& left, int& top, int& width, int& height);
  void RequestAlign();
  void SendCancelMode(TControl* sender);
  // What streams store: a colour, font or hint flag only when not taken from the parent.
  bool IsCaptionStored() const { return !GetTextValue().empty(); }
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsShowHintStored() const { return !FParentShowHint; }

  // Messages handled by TControl.
  void WMMouseButton(TMessage& m, TMouseButtonKind button, bool down, bool dbl);
  void WMMouseWheel(TMessage& m);
  void WMMouseMove(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMVisibleChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMParentFontChanged(TMessage& m);
  void CMParentColorChanged(TMessage& m);
  void CMParentShowHintChanged(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMHitTest(TMessage& m);
  void CMDrag(TMessage& m);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  String FText;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = 0;
  TPopupMenu* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TStyleElements FStyleElements = seFont | seClient | seBorder;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  TMargins FMargins;
  bool FAlignWithMargins = false;
  TSizeConstraints FConstraints;
  TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  TControlState FControlState = 0;
  // Set while the parent moves this control by its alignment or anchors, which must not
  // change the anchor rules they follow.
  bool FAnchorMove = false;
  int FCurrentPPI = 96;
  // Anchor distances to the parent's right and bottom, taken when anchored or re-parented.
  TPoint FAnchorOrigin;
  TSize FOriginalParentSize;
  TBasicAction* FAction = nullptr;
  bool FFontChanging = false;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;

 private:
  friend class TWinControl;
  friend class TBaseDragControlObject;
  friend class TDragControlObject;
  friend class vcl::TDragSession;
  void FontChanged(TObject*);
  void UpdateAnchorRules();
};

struct TCreateParams {
  String Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASS WindowClass;
  String WinClassName;
};

class TWinControl : public TControl {
  KV_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void WndProc(TMessage& message) override;

  // --- the window
  HWND Handle();  // made on demand
  HWND WindowHandle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void RecreateWnd();
  // Parent window for a control without a TWinControl parent (embedding).
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND value);

  // --- children: every control whose Parent is this one, in z-order (bottom first)
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  // Whether any child is a control without a window (those paint into this control).
  bool HasNonWindowedControls() const { return FNonWindowedCount > 0; }
  TControl* Controls(int index) const { return FControls[static_cast<size_t>(index)]; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(TControl* control) const;
  // The child (a graphic control or a window) at a client point; with allowDisabled, disabled
  // ones count; with allLevels, the search goes down into windowed children.
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = false,
                         bool allLevels = false) const;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return nullptr; }
  TComponent* GetChildParent() override { return this; }
  void SetChildOrder(TComponent* child, int order) override;

  // --- focus and tabbing
  virtual bool CanFocus() const;
  virtual void SetFocus();
  bool Focused() const;
  int TabOrder() const;
  void SetTabOrder(int value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // The tab-ordered list of focusable descendants.
  void GetTabOrderList(std::vector<TWinControl*>& list);
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                               bool checkParent);
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // --- layout
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  // Moves every child by (deltaX, deltaY) without asking them to re-align (windows through
  // ScrollWindow, graphic controls by their position alone), then re-aligns once.
  void ScrollBy(int deltaX, int deltaY);
  virtual void AlignControls(TControl* control, TRect& rect);
  virtual void AdjustClientRect(TRect& rect);
  TRect ClientRect() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  TPoint ClientOrigin() const override;
  void SetBounds(int left, int top, int width, int height) override;
  // Scales this control and then its children, aligning once at the end.
  void ScaleControlsForDpi(int newPPI) override;

  // --- painting
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void PaintTo(HDC dc, int x, int y);
  // Paints the visible graphic children (from `first` on, all when null) into dc at their
  // places; public as on the platform, for parents that paint their own background.
  void PaintControls(HDC dc, TControl* first);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
  bool ParentBackground() const { return (FControlStyle & csParentBackground) != 0; }
  void SetParentBackground(bool value);
  TColor BrushColor() const { return FColor; }

  bool Showing() const override { return FShowing; }
  void SetEnabled(bool value) override;

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void CreateHandle();
  virtual void DestroyHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void PaintWindow(HDC dc);
  void PaintHandler(TMessage& m);
  virtual bool DoKeyDown(TMessage& m);
  virtual bool DoKeyPress(TMessage& m);
  virtual bool DoKeyUp(TMessage& m);
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);
  virtual void DoEnter();
  virtual void DoExit();
  void UpdateShowing();
  void UpdateControlState();
  // True for windows shown on the desktop by themselves (forms, hint windows).
  virtual bool IsTopLevel() const { return false; }
  void UpdateBounds();
  void SetZOrder(bool topMost);
  void AlignControl(TControl* control);
  bool IsControlMouseMsg(TMessage& m);
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  const String& GetTextValue() const override;
  void SetTextValue(const String& value) override;

  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;  // every child, bottom of the z-order first
  int FNonWindowedCount = 0;
  int FTabOrder = -1;
  bool FTabStop = false;
  bool FShowing = false;
  bool FDoubleBuffered = false;
  int FAlignLevel = 0;
  mutable String FTextCache;

 private:
  friend class TControl;
  friend LRESULT ControlWndProc(HWND, UINT, WPARAM, LPARAM);
  void WMPaint(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMSetFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMWindowPosChanged(TMessage& m);
  void WMSize(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMKeyMessage(TMessage& m);
  void WMGetDlgCode(TMessage& m) { m.Result = 0; }
  void CMShowingChanged(TMessage& m);
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMChildKey(TMessage& m) { m.Result = 0; }
  void CNKeyDown(TMessage& m);
  void CNChar(TMessage& m);
  void CMEnter(TMessage& m);
  void CMExit(TMessage& m);
  void UpdateTabOrder(int value);
  int TabOrderCount() const;  // windowed children, the range of their tab orders
  void DoAlign(TAlign align, TRect& rect);
};

class TGraphicControl : public TControl {
  KV_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  void Dispatch(TMessage& message) override;
  TCanvas& Canvas() { return *FCanvas; }

 protected:
  virtual void Paint() {}
  std::unique_ptr<TCanvas> FCanvas;
};

class TCustomControl : public TWinControl {
  KV_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas& Canvas() { return *FCanvas; }

 protected:
  void PaintWindow(HDC dc) override;
  virtual void Paint() {}
  std::unique_ptr<TCanvas> FCanvas;
};

// The control with mouse capture when it is not a window (its parent window holds the
// capture); nullptr when none.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// The control a window handle belongs to.
TWinControl* FindControl(HWND hwnd);
// The deepest control (windowed or graphic) under a screen point.
TControl* FindDragTarget(TPoint screen, bool allowDisabled);
TShiftState KeysToShiftState(WPARAM keys);
TShiftState KeyDataToShiftState(LPARAM keyData);

}  // namespace kv
