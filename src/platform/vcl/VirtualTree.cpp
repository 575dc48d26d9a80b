// The virtual trees as controls: construction, published properties, options, colours, the
// header and its columns, the window and the messages the tree answers itself.
#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/VirtualTreesImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TVirtualTreeOptions)
KV_IMPLEMENT_CLASS(TVTColors)
KV_IMPLEMENT_CLASS(TVirtualTreeColumn)
KV_IMPLEMENT_CLASS(TVirtualTreeColumns)
KV_IMPLEMENT_CLASS(TVTHeader)
KV_IMPLEMENT_CLASS(TBaseVirtualTree)
KV_IMPLEMENT_CLASS(TCustomVirtualStringTree)
KV_IMPLEMENT_CLASS(TVirtualStringTree)
KV_IMPLEMENT_CLASS(TVirtualDrawTree)

namespace {
// Of the tree classes, only the two concrete trees are registered here; the comma expression runs
// both registrations during static initialisation and stores true.
const bool kRegistered = (RegisterClass<TVirtualStringTree>(), RegisterClass<TVirtualDrawTree>(), true);

const TEnumNames kPaintOptionNames = {"toShowButtons", "toShowRoot", "toShowTreeLines", "toShowHorzGridLines",
                                      "toShowVertGridLines", "toHideFocusRect", "toHideSelection", "toHotTrack"};
const TEnumNames kMiscOptionNames = {"toCheckSupport", "toToggleOnDblClick", "toReadOnly", "toWheelPanning"};
const TEnumNames kSelectionOptionNames = {"toFullRowSelect", "toMultiSelect", "toAlwaysSelectNode"};
const TEnumNames kHeaderOptionNames = {"hoVisible"};
const TEnumNames kBorderStyleNames = {"bsNone", "bsSingle"};
const TEnumNames kHintModeNames = {"hmDefault", "hmHint", "hmHintAndDefault", "hmTooltip"};
// Indexed by TVTColors::Index: PublishColors reads kColorNames[I] next to Get<I> and Set<I>, so
// this order must match the slot order used by kDefaults in DefaultColor.
const char* const kColorNames[TVTColors::Count] = {
    "FocusedSelectionColor", "FocusedSelectionBorderColor", "UnfocusedSelectionColor",
    "UnfocusedSelectionBorderColor", "SelectionTextColor", "GridLineColor", "TreeLineColor", "HotColor"};
}  // namespace

// --- options

void TVirtualTreeOptions::Publish(TPublisher& p) {
  using O = TVirtualTreeOptions;
  p.Set("PaintOptions", &O::PaintOptions, &O::SetPaintOptions, kPaintOptionNames).Default(kDefaultPaintOptions);
  p.Set("MiscOptions", &O::MiscOptions, &O::SetMiscOptions, kMiscOptionNames).Default(kDefaultMiscOptions);
  p.Set("SelectionOptions", &O::SelectionOptions, &O::SetSelectionOptions, kSelectionOptionNames).Default(0);
}

// Copies the three sets straight into the fields, bypassing the setters and their per-field
// checks, and notifies the tree once for all of them; any other source goes to the base Assign.
void TVirtualTreeOptions::Assign(const TPersistent* source) {
  if (const auto* o = dynamic_cast<const TVirtualTreeOptions*>(source)) {
    FPaintOptions = o->FPaintOptions;
    FMiscOptions = o->FMiscOptions;
    FSelectionOptions = o->FSelectionOptions;
    FOwner->OptionsChanged();
    return;
  }
  TPersistent::Assign(source);
}

TPersistent* TVirtualTreeOptions::GetOwner() const { return FOwner; }

// The setters return early on an equal value, so writing the current value never triggers a layout
// pass or repaint.
void TVirtualTreeOptions::SetPaintOptions(TVTPaintOptions value) {
  if (value == FPaintOptions) return;
  FPaintOptions = value;
  FOwner->OptionsChanged();
}

void TVirtualTreeOptions::SetMiscOptions(TVTMiscOptions value) {
  if (value == FMiscOptions) return;
  FMiscOptions = value;
  FOwner->OptionsChanged();
}

void TVirtualTreeOptions::SetSelectionOptions(TVTSelectionOptions value) {
  if (value == FSelectionOptions) return;
  FSelectionOptions = value;
  // A tree that stops selecting many keeps only its first selected node.
  if ((value & toMultiSelect) == 0 && FOwner->SelectedCount() > 1) {
    // GetFirstSelected picks the earliest node in tree order, not the earliest selected; it has to
    // be read before ClearSelection empties the list.
    PVirtualNode keep = FOwner->GetFirstSelected();
    FOwner->ClearSelection();
    // This fires OnChange twice: once with nullptr from ClearSelection, then once with keep from
    // SetSelected.
    FOwner->SetSelected(keep, true);
  }
  FOwner->OptionsChanged();
}

// --- colours

template <int... I>
void TVTColors::PublishColors(TPublisher& p, std::integer_sequence<int, I...>) {
  (p.Integer(kColorNames[I], &TVTColors::Get<I>, &TVTColors::Set<I>)
       .Idents(ColorIdents())
       .Stored(&TVTColors::IsStored<I>),
   ...);
}

// make_integer_sequence<int, Count> expands to 0 .. Count-1, so one Integer property is published
// per colour slot, each with its own compile-time Get<I>, Set<I> and IsStored<I>.
void TVTColors::Publish(TPublisher& p) { PublishColors(p, std::make_integer_sequence<int, Count>{}); }

TVTColors::TVTColors(TBaseVirtualTree* owner) : FOwner(owner) {
  // Every slot starts at its default, so a slot whose value equals its default can be left out of
  // the stream.
  for (int i = 0; i < Count; ++i) FColors[i] = DefaultColor(static_cast<Index>(i));
}

TColor TVTColors::DefaultColor(Index i) {
  static constexpr TColor kDefaults[Count] = {clHighlight, clHighlight, clBtnFace, clBtnFace,
                                              clHighlightText, clBtnFace, clBtnShadow, clHighlight};
  // Indexed without a range check, so callers must pass 0 .. Count-1; SetColor does check its
  // index.
  return kDefaults[i];
}

void TVTColors::SetColor(Index i, TColor value) {
  // An out-of-range index is ignored silently, and an equal value causes no repaint.
  if (i < 0 || i >= Count || FColors[i] == value) return;
  FColors[i] = value;
  FOwner->OptionsChanged();
}

void TVTColors::Assign(const TPersistent* source) {
  if (const auto* c = dynamic_cast<const TVTColors*>(source)) {
    // The whole array is copied and the tree is notified once, not once per colour.
    std::copy(std::begin(c->FColors), std::end(c->FColors), std::begin(FColors));
    FOwner->OptionsChanged();
    return;
  }
  TPersistent::Assign(source);
}

TPersistent* TVTColors::GetOwner() const { return FOwner; }

// --- columns and header

void TVirtualTreeColumn::Publish(TPublisher& p) {
  p.Str("Text", &TVirtualTreeColumn::Text, &TVirtualTreeColumn::SetText);
  p.Integer("Width", &TVirtualTreeColumn::Width, &TVirtualTreeColumn::SetWidth).Default(50);
}

TVirtualTreeColumn::TVirtualTreeColumn(TCollection* collection) : TCollectionItem(collection) {}

void TVirtualTreeColumn::Assign(const TPersistent* source) {
  if (const auto* c = dynamic_cast<const TVirtualTreeColumn*>(source)) {
    FText = c->FText;
    FWidth = c->FWidth;
    // Changed(true) here and in SetWidth, where the width shifts the Left of every later column;
    // SetText passes false.
    Changed(true);
    return;
  }
  TCollectionItem::Assign(source);
}

// A column with empty text falls back to the collection item's own display name.
String TVirtualTreeColumn::DisplayName() const { return FText.empty() ? TCollectionItem::DisplayName() : FText; }

void TVirtualTreeColumn::SetText(const String& value) {
  if (value == FText) return;
  FText = value;
  Changed(false);
}

void TVirtualTreeColumn::SetWidth(int value) {
  // The value is clamped before the comparison, so for example -5 becomes 0 and causes no change
  // on a column that is already 0 wide.
  value = std::clamp(value, 0, kMaxCoord);
  if (value == FWidth) return;
  FWidth = value;
  Changed(true);
}

// Sums the widths of the items before this one: with widths 50, 80 and 30, the third column starts
// at 130; a column without a collection starts at 0.
int TVirtualTreeColumn::Left() const {
  int left = 0;
  const TCollection* c = Collection();
  for (int i = 0; c != nullptr && i < Index(); ++i)
    left += static_cast<const TVirtualTreeColumn*>(c->Items(i))->Width();
  return left;
}

TVirtualTreeColumns::TVirtualTreeColumns(TPersistent* header, TBaseVirtualTree* tree)
    : TOwnedCollection(header, TVirtualTreeColumn::StaticClassInfo()), FTree(tree) {}

int TVirtualTreeColumns::TotalWidth() const {
  int w = 0;
  for (int i = 0; i < Count(); ++i) w += Items(i)->Width();
  return w;
}

// Columns cover half-open ranges [left, right): with widths 50 and 80, x = 50 is column 1, x = 130
// is NoColumn, and so is any negative x; a column of width 0 is never hit.
TColumnIndex TVirtualTreeColumns::ColumnAt(int x) const {
  if (Count() == 0) return NoColumn;
  int left = 0;
  for (int i = 0; i < Count(); ++i) {
    const int right = left + Items(i)->Width();
    if (x >= left && x < right) return i;
    left = right;
  }
  return NoColumn;
}

// Runs also while a new column is still being made (its width not yet set), so the widths are
// read later: at the next paint, or whenever the range is asked for.
void TVirtualTreeColumns::Update(TCollectionItem*) { FTree->ColumnsChanged(); }

void TVTHeader::Publish(TPublisher& p) {
  p.Object("Columns", &TVTHeader::Columns);
  p.Set("Options", &TVTHeader::Options, &TVTHeader::SetOptions, kHeaderOptionNames).Default(0);
  p.Integer("Height", &TVTHeader::Height, &TVTHeader::SetHeight).Default(19);
}

// The header owns the column collection; the tree is passed in so that column changes reach
// ColumnsChanged.
TVTHeader::TVTHeader(TBaseVirtualTree* owner)
    : FOwner(owner), FColumns(std::make_unique<TVirtualTreeColumns>(this, owner)) {}

TVTHeader::~TVTHeader() = default;

// The columns are copied through the collection's own Assign, and the tree is notified once after
// the plain fields.
void TVTHeader::Assign(const TPersistent* source) {
  if (const auto* h = dynamic_cast<const TVTHeader*>(source)) {
    FColumns->Assign(h->FColumns.get());
    FOptions = h->FOptions;
    FHeight = h->FHeight;
    FOwner->OptionsChanged();
    return;
  }
  TPersistent::Assign(source);
}

TPersistent* TVTHeader::GetOwner() const { return FOwner; }

void TVTHeader::SetOptions(TVTHeaderOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  FOwner->OptionsChanged();
}

// The height is limited to 0 .. 1000, and the clamped value is what gets compared and stored.
void TVTHeader::SetHeight(int value) {
  value = std::clamp(value, 0, 1000);
  if (value == FHeight) return;
  FHeight = value;
  FOwner->OptionsChanged();
}

// --- the tree

void TBaseVirtualTree::Publish(TPublisher& p) {
  using T = TBaseVirtualTree;
  // The data size and the row height come before the nodes they shape.
  p.Integer("NodeDataSize", &T::NodeDataSize, &T::SetNodeDataSize).Default(0).Range(0, 1 << 16);
  p.Integer("DefaultNodeHeight", &T::DefaultNodeHeight, &T::SetDefaultNodeHeight).Default(18);
  // A form file cannot ask for more nodes than memory sensibly holds (code may).
  p.Integer("RootNodeCount", &T::RootNodeCount, &T::SetRootNodeCount).Default(0).Range(0, kMaxStreamedNodes);
  p.Integer("Indent", &T::Indent, &T::SetIndent).Default(18);
  p.Integer("Margin", &T::Margin, &T::SetMargin).Default(4);
  p.Integer("TextMargin", &T::TextMargin, &T::SetTextMargin).Default(4);
  p.Enum("BorderStyle", &T::BorderStyle, &T::SetBorderStyle, kBorderStyleNames).Default(bsSingle);
  p.Enum("HintMode", &T::HintMode, &T::SetHintMode, kHintModeNames).Default(hmDefault);
  p.Bool("TabStop", &T::TabStop, &T::SetTabStop).Default(1);
  p.Object("TreeOptions", &T::TreeOptions);
  p.Object("Colors", &T::Colors);
  p.Object("Header", &T::Header);
  p.Event("OnChange", &T::OnChange);
  p.Event("OnFocusChanged", &T::OnFocusChanged);
  p.Event("OnChecked", &T::OnChecked);
  p.Event("OnExpanded", &T::OnExpanded);
  p.Event("OnCollapsed", &T::OnCollapsed);
  p.Event("OnInitNode", &T::OnInitNode);
  p.Event("OnInitChildren", &T::OnInitChildren);
  p.Event("OnFreeNode", &T::OnFreeNode);
  p.Event("OnScroll", &T::OnScroll);
  p.Event("OnEnter", &T::OnEnter);
  p.Event("OnExit", &T::OnExit);
  p.Event("OnKeyDown", &T::OnKeyDown);
  p.Event("OnKeyUp", &T::OnKeyUp);
  p.Event("OnKeyPress", &T::OnKeyPress);
}

// The pool starts with a data size of 0, matching the default NodeDataSize; SetNodeDataSize
// replaces it while the tree is empty.
TBaseVirtualTree::TBaseVirtualTree(TComponent* owner)
    : TCustomControl(owner),
      FPool(std::make_unique<TNodePool>(0)),
      FOptions(std::make_unique<TVirtualTreeOptions>(this)),
      FColors(std::make_unique<TVTColors>(this)),
      FHeader(std::make_unique<TVTHeader>(this)) {
  // The root is always initialised, expanded and visible, so its children count as shown.
  // TotalCount 1 counts the root itself, the same value Clear restores.
  FRootNode.States = vsInitialized | vsHasChildren | vsExpanded | vsVisible;
  FRootNode.TotalCount = 1;
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  FControlStyle |= csOpaque;
  SetBounds(0, 0, 200, 100);
}

TBaseVirtualTree::~TBaseVirtualTree() = default;

void TBaseVirtualTree::BeforeDestruction() {
  // The application finalises node data in OnFreeNode while the tree is still whole.
  FDestroying = true;
  // Clear runs with FDestroying already set, so it frees every node (with OnFreeNode) but fires no
  // focus, change or scroll-bar work.
  Clear();
  TCustomControl::BeforeDestruction();
}

void TBaseVirtualTree::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // The vertical and horizontal scroll bar styles are part of the window from the start;
  // UpdateScrollBars sets their ranges afterwards.
  params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  // CS_DBLCLKS is needed for the double-click messages that MouseDown (ssDouble) and DblClick rely
  // on. Dropping CS_HREDRAW and CS_VREDRAW keeps a resize from repainting the whole window.
  params.WindowClass.style = (params.WindowClass.style | CS_DBLCLKS) & ~(CS_HREDRAW | CS_VREDRAW);
}

void TBaseVirtualTree::CreateWnd() {
  TCustomControl::CreateWnd();
  // Scroll bars can only be set once a handle exists, so they are set right after the window is
  // made.
  UpdateScrollBars(false);
}

void TBaseVirtualTree::Resize() {
  // While an update is running or a paint is in progress, the scroll bars are only marked pending;
  // FlushAfterPaint or the later update applies them. Each step after a call that may run
  // application code checks *alive first.
  auto alive = FAlive.Watch();
  if (FUpdateCount == 0 && !FPainting) {
    ClampOffsets();
    if (*alive) UpdateScrollBars(true);
  } else {
    FScrollBarsPending = true;
  }
  if (*alive) TCustomControl::Resize();
}

void TBaseVirtualTree::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Asking for arrows and characters keeps dialog navigation from taking those keys, so KeyDown
    // receives them.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_VSCROLL: WMScroll(m, true); return;
    case WM_HSCROLL: WMScroll(m, false); return;
    // Reports the background as erased so Windows does not clear it before Paint draws.
    case WM_ERASEBKGND: m.Result = 1; return;  // Paint covers the whole client area
    case CM_HINTSHOW: CMHintShow(m); return;
    case CM_MOUSELEAVE:
      if (m.LParam == 0) TrackHot(nullptr);
      break;
    case WM_TIMER:
      // Only the tree's own hint timer is handled here; any other WM_TIMER goes on to the base
      // Dispatch.
      if (m.WParam == kHintTimer) {
        HintTimer();
        return;
      }
      break;
    case WM_PAINT: {
      auto alive = FAlive.Watch();
      // While FPainting is set, OptionsChanged, Structure and Resize only mark work as pending. If
      // the tree is freed during the paint, the return comes before any field is touched.
      FPainting = true;
      TCustomControl::Dispatch(m);
      if (!*alive) return;
      FPainting = false;
      FlushAfterPaint();
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(m);
}

// What painting found but could not act on while it painted: rows that changed when they were
// initialised, and a wider content.
void TBaseVirtualTree::FlushAfterPaint() {
  auto alive = FAlive.Watch();
  // The full pass includes the horizontal range, so both flags are cleared; neither runs while an
  // update is still open.
  if (FScrollBarsPending && FUpdateCount == 0) {
    FScrollBarsPending = false;
    FRangeXPending = false;
    ClampOffsets();
    if (*alive) UpdateScrollBars(false);
    // ClampOffsets may have moved the view, so the paint that just finished may show stale rows.
    if (*alive) Invalidate();
  } else if (FRangeXPending && FUpdateCount == 0) {
    FRangeXPending = false;
    UpdateHorizontalScrollBar(false);
  }
}

void TBaseVirtualTree::InvalidateNode(PVirtualNode node) {
  // Nothing is invalidated for the root, without a window, during an update, or for a node that is
  // not displayed.
  if (node == nullptr || node == FRoot || !HandleAllocated() || FUpdateCount > 0 || !Displayed(node)) return;
  const TRect rows = RowsRect();
  // NodeTop is the row's offset within the content. For example, content 180 with FOffsetY -100
  // and rows.Top 19 gives a window y of 99.
  const int64_t top = NodeTop(node) + FOffsetY + rows.Top;
  // A row lying wholly above or below the row area is skipped, so the int casts below only see
  // values near the visible range.
  if (top >= rows.Bottom || top + node->NodeHeight <= rows.Top) return;
  const TRect r = Rect(0, static_cast<int>(top), rows.Right, static_cast<int>(top + node->NodeHeight));
  InvalidateRect(WindowHandle(), &r, false);
}

void TBaseVirtualTree::ColumnsChanged() {
  FScrollBarsPending = true;
  Invalidate();
}

// Inside an update or a paint, the layout work is deferred through FScrollBarsPending instead of
// being done now.
void TBaseVirtualTree::OptionsChanged() {
  if (FUpdateCount > 0 || FPainting) {
    FScrollBarsPending = true;
    return;
  }
  auto alive = FAlive.Watch();
  ClampOffsets();
  if (*alive) UpdateScrollBars(true);
  if (*alive) Invalidate();
}

void TBaseVirtualTree::SetBorderStyle(TFormBorderStyle value) {
  // Any value other than bsNone is stored as bsSingle.
  value = value == bsNone ? bsNone : bsSingle;
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  // The border is WS_EX_CLIENTEDGE, set in CreateParams, so the window has to be rebuilt for the
  // change to take effect.
  if (HandleAllocated()) RecreateWnd();
}

void TBaseVirtualTree::SetIndent(int value) {
  // Indent, Margin and TextMargin are all limited to 0 .. 1000, and each change redoes the layout
  // through OptionsChanged.
  value = std::clamp(value, 0, 1000);
  if (value == FIndent) return;
  FIndent = value;
  OptionsChanged();
}

void TBaseVirtualTree::SetMargin(int value) {
  value = std::clamp(value, 0, 1000);
  if (value == FMargin) return;
  FMargin = value;
  OptionsChanged();
}

void TBaseVirtualTree::SetTextMargin(int value) {
  value = std::clamp(value, 0, 1000);
  if (value == FTextMargin) return;
  FTextMargin = value;
  OptionsChanged();
}

// --- the string and draw trees

void TCustomVirtualStringTree::Publish(TPublisher& p) {
  p.Str("DefaultText", &TCustomVirtualStringTree::DefaultText, &TCustomVirtualStringTree::SetDefaultText)
      .Stored(&TCustomVirtualStringTree::IsDefaultTextStored);
  p.Event("OnGetText", &TCustomVirtualStringTree::OnGetText);
  p.Event("OnPaintText", &TCustomVirtualStringTree::OnPaintText);
}

TCustomVirtualStringTree::TCustomVirtualStringTree(TComponent* owner) : TBaseVirtualTree(owner) {}

// The default text changes only what is drawn, not the layout, so a repaint is enough.
void TCustomVirtualStringTree::SetDefaultText(const String& value) {
  if (value == FDefaultText) return;
  FDefaultText = value;
  Invalidate();
}

void TVirtualDrawTree::Publish(TPublisher& p) { p.Event("OnDrawNode", &TVirtualDrawTree::OnDrawNode); }

}  // namespace kv
