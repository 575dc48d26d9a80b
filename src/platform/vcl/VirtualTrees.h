// The virtual trees of the control framework: TBaseVirtualTree keeps a tree of nodes that the
// application describes on demand (OnInitNode, OnInitChildren) and draws only the rows that
// show; TCustomVirtualStringTree / TVirtualStringTree ask for each cell's text (OnGetText),
// TVirtualDrawTree lets the application draw each cell (OnDrawNode).
//
// Nodes are fixed-size records with the application's data area (NodeDataSize bytes) right
// behind them, carved from large blocks; they link to parent, siblings and children, so no node
// holds a container of its own. Each node keeps the number of rows and the pixels its subtree
// shows (TotalCount, TotalHeight), kept up to date along the parent chain on every change, so
// the tree's height and visible count are always at hand. The tree remembers one shown node and
// its top (the position anchor) and finds the node at an offset by stepping from the nearest
// of that anchor, the first and the last row: a scroll by a page costs the rows it passes.
//
// Scrolling writes the tree's own scroll information (SetScrollInfo on its window), vertical
// in pixels (0 .. total height - 1, page = row area height, position = -OffsetY), horizontal
// likewise with the range width; descendants show it through bars of their own by overriding
// UpdateVerticalScrollBar / UpdateHorizontalScrollBar and DoScroll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace kv {

class TBaseVirtualTree;

enum TCheckType : uint8_t { ctNone, ctCheckBox };
enum TCheckState : uint8_t {
  csUncheckedNormal, csUncheckedPressed, csCheckedNormal, csCheckedPressed, csMixedNormal, csMixedPressed
};
inline bool IsChecked(TCheckState s) { return s == csCheckedNormal || s == csCheckedPressed; }

// Node states.
enum TVirtualNodeStateFlag : uint16_t {
  vsInitialized = 1u << 0,
  vsHasChildren = 1u << 1,  // children exist or OnInitChildren will tell how many
  vsExpanded = 1u << 2,
  vsVisible = 1u << 3,  // not hidden (IsVisible)
  vsSelected = 1u << 4,
  vsDisabled = 1u << 5,
  vsDeleting = 1u << 6,
  vsOnFreeNodeCallRequired = 1u << 7,  // initialised or its data handed out: OnFreeNode runs
};
// What OnInitNode may ask for.
enum TVirtualNodeInitStateFlag : uint8_t {
  ivsHasChildren = 1u << 0, ivsExpanded = 1u << 1, ivsSelected = 1u << 2, ivsDisabled = 1u << 3,
  ivsHidden = 1u << 4,
};
using TVirtualNodeInitStates = uint8_t;

// One node. The application's data area follows the record (GetNodeData).
struct TVirtualNode {
  uint32_t Index = 0;       // place among its siblings
  uint32_t ChildCount = 0;
  uint16_t NodeHeight = 0;
  uint16_t States = vsVisible;
  TCheckType CheckType = ctNone;
  TCheckState CheckState = csUncheckedNormal;
  uint32_t TotalCount = 1;   // rows of this node and, when expanded, of its shown children
  uint32_t TotalHeight = 0;  // pixels of the same rows
  TVirtualNode* Parent = nullptr;
  TVirtualNode* PrevSibling = nullptr;
  TVirtualNode* NextSibling = nullptr;
  TVirtualNode* FirstChild = nullptr;
  TVirtualNode* LastChild = nullptr;
  bool Has(uint16_t flag) const { return (States & flag) != 0; }
};
using PVirtualNode = TVirtualNode*;

using TColumnIndex = int;
inline constexpr TColumnIndex NoColumn = -1;

// Option sets (TreeOptions).
enum TVTPaintOption : uint32_t {
  toShowButtons = 1u << 0, toShowRoot = 1u << 1, toShowTreeLines = 1u << 2,
  toShowHorzGridLines = 1u << 3, toShowVertGridLines = 1u << 4, toHideFocusRect = 1u << 5,
  toHideSelection = 1u << 6, toHotTrack = 1u << 7,
};
enum TVTMiscOption : uint32_t {
  toCheckSupport = 1u << 0, toToggleOnDblClick = 1u << 1, toReadOnly = 1u << 2,
  toWheelPanning = 1u << 3,
};
enum TVTSelectionOption : uint32_t {
  toFullRowSelect = 1u << 0, toMultiSelect = 1u << 1, toAlwaysSelectNode = 1u << 2,
};
using TVTPaintOptions = uint32_t;
using TVTMiscOptions = uint32_t;
using TVTSelectionOptions = uint32_t;

class TVirtualTreeOptions : public TPersistent {
  KV_CLASS(TVirtualTreeOptions, TPersistent)
 public:
  explicit TVirtualTreeOptions(TBaseVirtualTree* owner) : FOwner(owner) {}
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  TPersistent* GetOwner() const override;

  TVTPaintOptions PaintOptions() const { return FPaintOptions; }
  void SetPaintOptions(TVTPaintOptions value);
  TVTMiscOptions MiscOptions() const { return FMiscOptions; }
  void SetMiscOptions(TVTMiscOptions value);
  TVTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
  void SetSelectionOptions(TVTSelectionOptions value);

  static constexpr TVTPaintOptions kDefaultPaintOptions = toShowButtons | toShowRoot | toShowTreeLines;
  static constexpr TVTMiscOptions kDefaultMiscOptions = toToggleOnDblClick | toWheelPanning;

 private:
  TBaseVirtualTree* FOwner;
  TVTPaintOptions FPaintOptions = kDefaultPaintOptions;
  TVTMiscOptions FMiscOptions = kDefaultMiscOptions;
  TVTSelectionOptions FSelectionOptions = 0;
};

// The colours rows are painted with.
class TVTColors : public TPersistent {
  KV_CLASS(TVTColors, TPersistent)
 public:
  explicit TVTColors(TBaseVirtualTree* owner);
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  TPersistent* GetOwner() const override;

  enum Index {
    FocusedSelectionColor, FocusedSelectionBorderColor, UnfocusedSelectionColor,
    UnfocusedSelectionBorderColor, SelectionTextColor, GridLineColor, TreeLineColor, HotColor,
    Count
  };
  TColor Color(Index i) const { return FColors[i]; }
  void SetColor(Index i, TColor value);
  static TColor DefaultColor(Index i);

 private:
  template <int I>
  TColor Get() const { return FColors[I]; }
  template <int I>
  void Set(TColor v) { SetColor(static_cast<Index>(I), v); }
  template <int I>
  bool IsStored() const { return FColors[I] != DefaultColor(static_cast<Index>(I)); }
  template <int... I>
  static void PublishColors(TPublisher& p, std::integer_sequence<int, I...>);
  TBaseVirtualTree* FOwner;
  TColor FColors[Count];
};

class TVirtualTreeColumn : public TCollectionItem {
  KV_CLASS(TVirtualTreeColumn, TCollectionItem)
 public:
  explicit TVirtualTreeColumn(TCollection* collection);
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  String DisplayName() const override;

  const String& Text() const { return FText; }
  void SetText(const String& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);  // at least 0
  // Left edge in the tree's content (before the horizontal offset).
  int Left() const;

 private:
  String FText;
  int FWidth = 50;
};

class TVirtualTreeColumns : public TOwnedCollection {
  KV_CLASS(TVirtualTreeColumns, TOwnedCollection)
 public:
  explicit TVirtualTreeColumns(TPersistent* header, TBaseVirtualTree* tree);
  TVirtualTreeColumn* Add() { return static_cast<TVirtualTreeColumn*>(TCollection::Add()); }
  TVirtualTreeColumn* Items(int index) const { return ItemAs<TVirtualTreeColumn>(index); }
  int TotalWidth() const;
  // The column at a content x (before the horizontal offset), NoColumn when none.
  TColumnIndex ColumnAt(int x) const;
  TBaseVirtualTree* Tree() const { return FTree; }

 protected:
  void Update(TCollectionItem* item) override;

 private:
  TBaseVirtualTree* FTree;
};

enum TVTHeaderOption : uint32_t { hoVisible = 1u << 0 };
using TVTHeaderOptions = uint32_t;

// A strip of column captions over the rows (shown with hoVisible).
class TVTHeader : public TPersistent {
  KV_CLASS(TVTHeader, TPersistent)
 public:
  explicit TVTHeader(TBaseVirtualTree* owner);
  ~TVTHeader() override;
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  TPersistent* GetOwner() const override;

  TVirtualTreeColumns* Columns() const { return FColumns.get(); }
  TVTHeaderOptions Options() const { return FOptions; }
  void SetOptions(TVTHeaderOptions value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  // Height taken from the client area: Height while hoVisible, else 0.
  int ShownHeight() const { return (FOptions & hoVisible) != 0 ? FHeight : 0; }

 private:
  TBaseVirtualTree* FOwner;
  std::unique_ptr<TVirtualTreeColumns> FColumns;
  TVTHeaderOptions FOptions = 0;
  int FHeight = 19;
};

enum THintMode { hmDefault, hmHint, hmHintAndDefault, hmTooltip };

// What OnDrawNode gets: the canvas, the node, the column and its rectangles (client
// coordinates; ContentRect is CellRect less the indentation, button and check box).
struct TVTPaintInfo {
  TCanvas* Canvas = nullptr;
  PVirtualNode Node = nullptr;
  TColumnIndex Column = NoColumn;
  TRect CellRect;
  TRect ContentRect;
  bool Selected = false;
  bool Focused = false;
};

using TVTChangeEvent = TEvent<TBaseVirtualTree*, PVirtualNode>;
using TVTFocusChangeEvent = TEvent<TBaseVirtualTree*, PVirtualNode, TColumnIndex>;
using TVTInitNodeEvent = TEvent<TBaseVirtualTree*, PVirtualNode, PVirtualNode, TVirtualNodeInitStates&>;
using TVTInitChildrenEvent = TEvent<TBaseVirtualTree*, PVirtualNode, uint32_t&>;
using TVTFreeNodeEvent = TEvent<TBaseVirtualTree*, PVirtualNode>;
using TVTScrollEvent = TEvent<TBaseVirtualTree*, int, int>;

class TBaseVirtualTree : public TCustomControl {
  KV_CLASS(TBaseVirtualTree, TCustomControl)
 public:
  explicit TBaseVirtualTree(TComponent* owner);
  ~TBaseVirtualTree() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  // --- nodes (VirtualTreeNodes.cpp)
  PVirtualNode RootNode() const { return FRoot; }
  uint32_t RootNodeCount() const { return FRoot->ChildCount; }
  void SetRootNodeCount(uint32_t value) { SetChildCount(nullptr, value); }
  // Children of node (nullptr: the root). Growing appends uninitialised nodes, shrinking
  // deletes the last ones.
  uint32_t ChildCount(PVirtualNode node) const { return (node ? node : FRoot)->ChildCount; }
  void SetChildCount(PVirtualNode node, uint32_t value);
  // Bytes of the application's data behind each node; only while the tree has no nodes
  // (EInvalidOperation otherwise).
  int NodeDataSize() const { return FNodeDataSize; }
  void SetNodeDataSize(int value);
  // The node's data area (zeroed when the node is made), nullptr without one. Handing it out
  // makes OnFreeNode run for the node, so data placed there can be finalised.
  void* GetNodeData(PVirtualNode node);
  template <class T>
  T* GetNodeData(PVirtualNode node) { return static_cast<T*>(GetNodeData(node)); }
  PVirtualNode AddChild(PVirtualNode parent);
  void DeleteNode(PVirtualNode node);
  void DeleteChildren(PVirtualNode node);
  void Clear();
  // Initialises the node when it is not yet: OnInitNode says whether it has children, is
  // expanded, selected or hidden.
  void InitNode(PVirtualNode node);
  bool HasChildren(PVirtualNode node) const;
  void SetHasChildren(PVirtualNode node, bool value);
  uint32_t TotalCount() const { return FTotalNodes; }
  // Rows shown (nodes whose parents are all expanded and shown, and which are not hidden).
  uint32_t VisibleCount() const { return FRoot->TotalCount - 1; }
  int GetNodeLevel(PVirtualNode node) const;

  // --- node states
  bool Expanded(PVirtualNode node) const { return node && node->Has(vsExpanded); }
  void SetExpanded(PVirtualNode node, bool value);
  void ToggleNode(PVirtualNode node) { SetExpanded(node, !Expanded(node)); }
  void FullExpand(PVirtualNode node = nullptr);
  void FullCollapse(PVirtualNode node = nullptr);
  bool IsVisible(PVirtualNode node) const { return node && node->Has(vsVisible); }
  void SetIsVisible(PVirtualNode node, bool value);
  // Shown: not hidden, and every parent expanded and not hidden.
  bool FullyVisible(PVirtualNode node) const;
  int NodeHeight(PVirtualNode node) const { return node ? node->NodeHeight : 0; }
  void SetNodeHeight(PVirtualNode node, int value);
  int DefaultNodeHeight() const { return FDefaultNodeHeight; }
  // New nodes take it; nodes that still have the old default follow.
  void SetDefaultNodeHeight(int value);
  bool Selected(PVirtualNode node) const { return node && node->Has(vsSelected); }
  void SetSelected(PVirtualNode node, bool value);
  void ClearSelection();
  uint32_t SelectedCount() const { return static_cast<uint32_t>(FSelection.size()); }
  PVirtualNode GetFirstSelected() const;
  PVirtualNode FocusedNode() const { return FFocusedNode; }
  // The row under the pointer while toHotTrack is on (painted in Colors' HotColor, underlined).
  PVirtualNode HotNode() const { return FHotNode; }
  void SetFocusedNode(PVirtualNode node);
  TColumnIndex FocusedColumn() const { return FFocusedColumn; }
  TCheckType CheckType(PVirtualNode node) const { return node ? node->CheckType : ctNone; }
  void SetCheckType(PVirtualNode node, TCheckType value);
  TCheckState CheckState(PVirtualNode node) const { return node ? node->CheckState : csUncheckedNormal; }
  // Raises OnChecked when the state changes.
  void SetCheckState(PVirtualNode node, TCheckState value);
  uint32_t CheckedCount() const { return FCheckedCount; }

  // --- navigation; these initialise the nodes they hand out
  PVirtualNode GetFirst();
  PVirtualNode GetNext(PVirtualNode node);
  PVirtualNode GetLast();
  PVirtualNode GetFirstChild(PVirtualNode node);
  PVirtualNode GetNextSibling(PVirtualNode node);
  PVirtualNode GetFirstVisible();
  PVirtualNode GetNextVisible(PVirtualNode node);
  PVirtualNode GetPreviousVisible(PVirtualNode node);
  PVirtualNode GetLastVisible();
  PVirtualNode GetNextVisibleSibling(PVirtualNode node);
  PVirtualNode GetPreviousVisibleSibling(PVirtualNode node);
  // The shown node at a client point (nullptr below the last row or over the header).
  PVirtualNode GetNodeAt(int x, int y);
  PVirtualNode GetNodeAt(int x, int y, int& nodeTop);
  // <0, 0, >0: a comes before, is, comes after b in tree order.
  int CompareNodePositions(PVirtualNode a, PVirtualNode b) const;
  // The node's row in client coordinates (empty when not shown).
  TRect GetDisplayRect(PVirtualNode node);
  // Scrolls the least needed (centred when center) to show the row; false when not shown.
  bool ScrollIntoView(PVirtualNode node, bool center = false);

  // --- scrolling (VirtualTreeScroll.cpp)
  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }
  // Both are <= 0 and clamped so the content does not leave the view.
  void SetOffsetX(int value) { SetOffsetXY(value, FOffsetY); }
  void SetOffsetY(int value) { SetOffsetXY(FOffsetX, value); }
  void SetOffsetXY(int x, int y);
  // Height of all shown rows, and the width of the content.
  int RangeY() const { return static_cast<int>(FRoot->TotalHeight); }
  int RangeX() const;
  // The client area the rows show in (below the header).
  TRect RowsRect() const;
  // Copies range, page and position into the window's scroll information.
  virtual void UpdateVerticalScrollBar(bool doRepaint);
  virtual void UpdateHorizontalScrollBar(bool doRepaint);
  void UpdateScrollBars(bool doRepaint);
  int VerticalIncrement() const { return FVerticalIncrement; }
  void SetVerticalIncrement(int value) { FVerticalIncrement = value > 0 ? value : 1; }
  int HorizontalIncrement() const { return FHorizontalIncrement; }
  void SetHorizontalIncrement(int value) { FHorizontalIncrement = value > 0 ? value : 1; }

  // --- updates
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  void InvalidateNode(PVirtualNode node);

  // --- appearance
  TVirtualTreeOptions* TreeOptions() const { return FOptions.get(); }
  TVTColors* Colors() const { return FColors.get(); }
  TVTHeader* Header() const { return FHeader.get(); }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  int Indent() const { return FIndent; }
  void SetIndent(int value);
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  int TextMargin() const { return FTextMargin; }
  void SetTextMargin(int value);
  THintMode HintMode() const { return FHintMode; }
  void SetHintMode(THintMode value) { FHintMode = value; }
  bool Has(TVTPaintOption o) const { return (FOptions->PaintOptions() & o) != 0; }
  bool Has(TVTMiscOption o) const { return (FOptions->MiscOptions() & o) != 0; }
  bool Has(TVTSelectionOption o) const { return (FOptions->SelectionOptions() & o) != 0; }
  // Options, colours or the header changed.
  void OptionsChanged();
  // Columns were added, removed or changed (scroll information follows at the next paint).
  void ColumnsChanged();

  // Bytes the node blocks take (records and data areas), for measurements.
  size_t NodeMemory() const;
  // Rows painted since made (a measuring aid: painting is limited to the rows that show).
  uint64_t PaintedRows() const { return FPaintedRows; }

  TVTChangeEvent OnChange;
  TVTFocusChangeEvent OnFocusChanged;
  TVTChangeEvent OnChecked;
  TVTChangeEvent OnExpanded, OnCollapsed;
  TVTInitNodeEvent OnInitNode;
  TVTInitChildrenEvent OnInitChildren;
  TVTFreeNodeEvent OnFreeNode;
  TVTScrollEvent OnScroll;

 protected:
  // Called after the offsets changed (deltas in pixels, content moved by them).
  virtual void DoScroll(int deltaX, int deltaY);
  virtual void DoChange(PVirtualNode node);
  virtual void DoFocusChange(PVirtualNode node, TColumnIndex column);
  virtual void DoChecked(PVirtualNode node);
  virtual void DoInitNode(PVirtualNode parent, PVirtualNode node, TVirtualNodeInitStates& states);
  virtual uint32_t DoInitChildren(PVirtualNode node);
  virtual void DoFreeNode(PVirtualNode node);
  // Paints one cell's content (text or the application's drawing).
  virtual void DoPaintNode(TVTPaintInfo& info) = 0;
  // Width the node's content needs in a column (for the horizontal range and cut-off hints).
  virtual int DoGetNodeWidth(PVirtualNode node, TColumnIndex column) = 0;
  // The text a tool tip shows for a cut-off cell ("" for none).
  virtual String DoGetCellHint(PVirtualNode, TColumnIndex) { return String(); }

  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;

  // Geometry of a row: where the button, check box and content of a node lie (content x,
  // before the horizontal offset).
  struct TRowLayout {
    int Level = 0;
    int ButtonLeft = -1;  // -1: no button
    int CheckLeft = -1;   // -1: no check box
    int ContentLeft = 0;
  };
  TRowLayout LayoutRow(PVirtualNode node) const;
  // The cell of a column in content coordinates (whole row width without columns).
  void ColumnBounds(TColumnIndex column, int& left, int& right) const;
  int MainColumn() const { return FHeader->Columns()->Count() > 0 ? 0 : NoColumn; }
  // The widest content measured while painting grows the range of a tree without columns.
  void NoteContentWidth(int right);

  static constexpr int kCheckSize = 13;
  static constexpr int64_t kMaxStreamedNodes = 1 << 24;
  static constexpr int kButtonSize = 9;

 private:
  friend class TVTHeader;
  friend class TVirtualTreeColumns;
  // Nodes (VirtualTreeNodes.cpp).
  class TNodePool;
  PVirtualNode MakeNode(PVirtualNode parent);
  void FreeSubtree(PVirtualNode node);
  void UnlinkNode(PVirtualNode node);
  void InitChildren(PVirtualNode node);
  void ChangeTotals(PVirtualNode node, int64_t dHeight, int64_t dCount);
  int64_t ChildrenHeight(PVirtualNode node, int64_t& count) const;
  void NoteDisplayChange(PVirtualNode node, int64_t dHeight, bool rowRemains);
  // The rows changed: offsets clamp, scroll information and view follow (later while updating
  // or painting).
  void Structure();
  bool Displayed(PVirtualNode node) const { return node != FRoot && FullyVisible(node); }
  // Tree order without initialising (geometry walks).
  PVirtualNode NextShown(PVirtualNode node) const;
  PVirtualNode PrevShown(PVirtualNode node) const;
  PVirtualNode LastShownIn(PVirtualNode node) const;
  PVirtualNode FirstShownChild(PVirtualNode node) const;
  PVirtualNode LastShownChild(PVirtualNode node) const;
  PVirtualNode NextInSubtree(PVirtualNode node, PVirtualNode start) const;
  static PVirtualNode StepShown(const TBaseVirtualTree& tree, PVirtualNode node, bool forward);
  // Scrolling (VirtualTreeScroll.cpp).
  PVirtualNode NodeAtOffset(int64_t y, int64_t& top);
  int64_t NodeTop(PVirtualNode node);
  void ClampOffsets();
  void WMScroll(TMessage& m, bool vertical);
  // Input (VirtualTreeInput.cpp).
  void MoveFocus(PVirtualNode node, TShiftState shift);
  void ToggleCheck(PVirtualNode node);
  PVirtualNode SettleFirstChild(PVirtualNode node);
  void InvalidateSelection();
  void CMHintShow(TMessage& m);
  void TrackHint(int x, int y);
  void TrackHot(PVirtualNode node);
  void HintTimer();
  void FlushAfterPaint();
  static constexpr uintptr_t kHintTimer = 0x5654;  // the tool tip's pause
  // Painting (VirtualTreePaint.cpp).
  void PaintRow(TCanvas& canvas, PVirtualNode node, int top, const TRect& clip);
  void PaintHeader(TCanvas& canvas);
  void PaintTreeParts(TCanvas& canvas, PVirtualNode node, const TRowLayout& row, int top);

  std::unique_ptr<TNodePool> FPool;
  TVirtualNode FRootNode;
  PVirtualNode FRoot = &FRootNode;
  int FNodeDataSize = 0;
  uint32_t FTotalNodes = 0;
  uint32_t FCheckedCount = 0;
  int FDefaultNodeHeight = 18;
  int FIndent = 18;
  int FMargin = 4;
  int FTextMargin = 4;
  int FOffsetX = 0, FOffsetY = 0;
  int FVerticalIncrement = 20, FHorizontalIncrement = 20;
  int FMeasuredWidth = 0;  // widest content painted (trees without columns)
  bool FRangeXPending = false;
  // The position anchor: a shown node and the top of its row in content pixels.
  PVirtualNode FAnchor = nullptr;
  int64_t FAnchorTop = 0;
  PVirtualNode FFocusedNode = nullptr;
  TColumnIndex FFocusedColumn = NoColumn;
  std::vector<PVirtualNode> FSelection;
  int FUpdateCount = 0;
  bool FScrollBarsPending = false;
  bool FPainting = false;
  bool FDestroying = false;
  TFormBorderStyle FBorderStyle = bsSingle;
  THintMode FHintMode = hmDefault;
  PVirtualNode FHintNode = nullptr;
  PVirtualNode FHotNode = nullptr;
  TColumnIndex FHintColumn = NoColumn;
  uint64_t FPaintedRows = 0;
  std::unique_ptr<TVirtualTreeOptions> FOptions;
  std::unique_ptr<TVTColors> FColors;
  std::unique_ptr<TVTHeader> FHeader;
  TAliveFlag FAlive;  // handlers may free the tree
};

enum TVSTTextType { ttNormal, ttStatic };
using TVSTGetTextEvent = TEvent<TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, String&>;
// (tree, canvas, node, column, text type): the canvas's font may be changed before the text.
using TVTPaintText = TEvent<TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, TVSTTextType>;
using TVTDrawNodeEvent = TEvent<TBaseVirtualTree*, const TVTPaintInfo&>;

class TCustomVirtualStringTree : public TBaseVirtualTree {
  KV_CLASS(TCustomVirtualStringTree, TBaseVirtualTree)
 public:
  explicit TCustomVirtualStringTree(TComponent* owner);
  static void Publish(TPublisher& p);

  // The cell's text: OnGetText's answer, DefaultText without a handler.
  String Text(PVirtualNode node, TColumnIndex column);
  const String& DefaultText() const { return FDefaultText; }
  void SetDefaultText(const String& value);

  TVSTGetTextEvent OnGetText;
  TVTPaintText OnPaintText;

 protected:
  bool IsDefaultTextStored() const { return FDefaultText != u"Node"; }
  void DoPaintNode(TVTPaintInfo& info) override;
  int DoGetNodeWidth(PVirtualNode node, TColumnIndex column) override;
  String DoGetCellHint(PVirtualNode node, TColumnIndex column) override;

 private:
  String FDefaultText = u"Node";
};

class TVirtualStringTree : public TCustomVirtualStringTree {
  KV_CLASS(TVirtualStringTree, TCustomVirtualStringTree)
 public:
  explicit TVirtualStringTree(TComponent* owner) : TCustomVirtualStringTree(owner) {}
  static void Publish(TPublisher&) {}
};

class TVirtualDrawTree : public TBaseVirtualTree {
  KV_CLASS(TVirtualDrawTree, TBaseVirtualTree)
 public:
  explicit TVirtualDrawTree(TComponent* owner) : TBaseVirtualTree(owner) {}
  static void Publish(TPublisher& p);

  TVTDrawNodeEvent OnDrawNode;

 protected:
  void DoPaintNode(TVTPaintInfo& info) override;
  // The draw tree's content fills its cell: it adds no width of its own.
  int DoGetNodeWidth(PVirtualNode, TColumnIndex) override { return 0; }
};

}  // namespace kv
