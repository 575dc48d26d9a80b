// Painting the virtual trees: only the rows inside the clip are visited, found from the
// position anchor; each row gets its tree lines, expand button, check box, selection and
// the content the tree class paints (text, or the application's drawing).
//
// The plain look (the platform draws themed pictures): one-pixel solid tree lines, a 9-pixel
// square button with a minus or plus, a 13-pixel check box with a tick, a dotted focus frame.
#include <algorithm>

#include "platform/gfx/DrawText.h"
#include "platform/vcl/VirtualTrees.h"

namespace kv {

// Places the parts of a row in pixels from the left of the main column. Each level takes one
// indent slot, and level 0 takes a slot only with toShowRoot. The button sits in the last slot, a
// check box takes one more indent after it, and the content starts one margin further on. Example:
// FIndent 18, level 2, toShowRoot on, the node has children and a check type: slots = 3,
// ButtonLeft = 36, CheckLeft = 54, ContentLeft = 72 + FMargin.
TBaseVirtualTree::TRowLayout TBaseVirtualTree::LayoutRow(PVirtualNode node) const {
  TRowLayout r;
  r.Level = GetNodeLevel(node);
  const int slots = r.Level + (Has(toShowRoot) ? 1 : 0);
  if (slots > 0 && Has(toShowButtons) && HasChildren(node)) r.ButtonLeft = (slots - 1) * FIndent;
  int x = slots * FIndent;
  if (Has(toCheckSupport) && node->CheckType != ctNone) {
    r.CheckLeft = x;
    x += FIndent;
  }
  r.ContentLeft = x + FMargin;
  return r;
}

// A column index outside the header's list, NoColumn included, gets one cell from 0 to the wider
// of the content range and the view width minus FOffsetX. FOffsetX is zero or negative, so a
// narrow content still fills the visible area.
void TBaseVirtualTree::ColumnBounds(TColumnIndex column, int& left, int& right) const {
  const TVirtualTreeColumns* columns = FHeader->Columns();
  if (column < 0 || column >= columns->Count()) {
    left = 0;
    right = std::max(RangeX(), RowsRect().Width() - FOffsetX);
    return;
  }
  left = columns->Items(column)->Left();
  right = left + columns->Items(column)->Width();
}

void TBaseVirtualTree::Paint() {
  TCanvas& c = Canvas();
  const TRect clip = c.ClipRect();
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(Color());
  // Clears the whole clip first, so rows that paint nothing and the area below the last row show
  // the control colour.
  c.FillRect(clip);
  if (FHeader->ShownHeight() > 0) PaintHeader(c);
  const TRect rows = RowsRect();
  TRect rowClip;
  if (!IntersectRect(rowClip, clip, rows)) return;
  int64_t top = 0;
  PVirtualNode n = NodeAtOffset(static_cast<int64_t>(rowClip.Top) - rows.Top - FOffsetY, top);
  while (n != nullptr) {
    const int64_t rowTop = top + FOffsetY + rows.Top;
    if (rowTop >= rowClip.Bottom) break;
    // Nodes are initialised at their first paint. If InitNode hides the node, the lookup is
    // repeated at the same content top without advancing. If nothing shows there any more, n
    // becomes null and the loop ends.
    if (!n->Has(vsInitialized)) {
      InitNode(n);
      if (!Displayed(n)) {  // it hid itself: find what shows there now
        n = NodeAtOffset(top, top);
        continue;
      }
    }
    PaintRow(c, n, static_cast<int>(rowTop), rowClip);
    // top stays in content coordinates and grows by each painted row, so it always matches the row
    // of the next shown node.
    top += n->NodeHeight;
    n = NextShown(n);
  }
}

// Paints one cell per header column, or a single NoColumn cell when the header has no columns.
// Cells wholly outside the clip horizontally are skipped.
void TBaseVirtualTree::PaintRow(TCanvas& canvas, PVirtualNode node, int top, const TRect& clip) {
  ++FPaintedRows;
  const TRowLayout row = LayoutRow(node);
  const TVirtualTreeColumns* columns = FHeader->Columns();
  const int count = std::max(columns->Count(), 1);
  const bool treeFocused = Focused();
  // With toHideSelection the selection is drawn only while the tree has focus.
  const bool selected = node->Has(vsSelected) && !(Has(toHideSelection) && !treeFocused);
  for (int i = 0; i < count; ++i) {
    const TColumnIndex column = columns->Count() > 0 ? i : NoColumn;
    int left, right;
    ColumnBounds(column, left, right);
    TRect cell = Rect(left + FOffsetX, top, right + FOffsetX, top + node->NodeHeight);
    if (cell.Right <= clip.Left || cell.Left >= clip.Right) continue;
    const bool main = column == MainColumn();
    TVTPaintInfo info;
    info.Canvas = &canvas;
    info.Node = node;
    info.Column = column;
    info.CellRect = cell;
    info.ContentRect = cell;
    // Only the main column leaves room for the tree lines, button and check box; other columns
    // start after the margin.
    info.ContentRect.Left = main ? row.ContentLeft + left + FOffsetX : cell.Left + FMargin;
    info.Selected = selected && (main || Has(toFullRowSelect));
    info.Focused = node == FFocusedNode && treeFocused;
    if (main) PaintTreeParts(canvas, node, row, top);
    if (info.Selected) {
      // Without full-row select, the fill is cut to the node's measured width. A width of zero or
      // less keeps the whole content rect.
      TRect fill = Has(toFullRowSelect) ? cell : info.ContentRect;
      if (!Has(toFullRowSelect)) {
        const int need = DoGetNodeWidth(node, column);
        if (need > 0) fill.Right = std::min(fill.Right, fill.Left + need);
      }
      using C = TVTColors;
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(FColors->Color(treeFocused ? C::FocusedSelectionColor : C::UnfocusedSelectionColor));
      canvas.FillRect(fill);
      canvas.Brush()->SetColor(
          FColors->Color(treeFocused ? C::FocusedSelectionBorderColor : C::UnfocusedSelectionBorderColor));
      canvas.FrameRect(fill);
    }
    // Called after the selection fill, so the node's content is drawn over it.
    DoPaintNode(info);
    if (info.Focused && main && !Has(toHideFocusRect)) {
      TRect focus = Has(toFullRowSelect) ? cell : info.ContentRect;
      canvas.Brush()->SetStyle(bsClear);
      canvas.Pen()->SetStyle(psDot);
      canvas.Pen()->SetColor(clWindowText);
      canvas.Rectangle(focus);
      // Back to a solid pen, because the grid lines below and the next cell's tree lines use the
      // same pen.
      canvas.Pen()->SetStyle(psSolid);
    }
    canvas.Pen()->SetColor(FColors->Color(TVTColors::GridLineColor));
    // Grid lines use the bottom pixel row and right pixel column of the cell. Vertical lines
    // appear only when there are real columns.
    if (Has(toShowHorzGridLines)) {
      canvas.MoveTo(cell.Left, cell.Bottom - 1);
      canvas.LineTo(cell.Right, cell.Bottom - 1);
    }
    if (Has(toShowVertGridLines) && columns->Count() > 0) {
      canvas.MoveTo(cell.Right - 1, cell.Top);
      canvas.LineTo(cell.Right - 1, cell.Bottom);
    }
  }
}

void TBaseVirtualTree::PaintTreeParts(TCanvas& canvas, PVirtualNode node, const TRowLayout& row, int top) {
  // Without toShowRoot, level 0 has no slot, so every slot index moves left by one.
  const int shift = Has(toShowRoot) ? 0 : -1;  // slot of level 0
  const int bottom = top + node->NodeHeight, middle = top + node->NodeHeight / 2;
  const int x0 = FOffsetX + (MainColumn() == NoColumn ? 0 : FHeader->Columns()->Items(0)->Left());
  if (Has(toShowTreeLines)) {
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetColor(FColors->Color(TVTColors::TreeLineColor));
    // Lines of the ancestors that have shown siblings further down pass through this row.
    int level = row.Level;
    // Walks from the node up to the root and draws at the centre of each level's slot. Example:
    // FIndent 18, slot 1 gives x = x0 + 27. The node's own level gets a connector; each ancestor
    // level gets a line through the row only if a later sibling is visible.
    for (PVirtualNode n = node; n != FRoot; n = n->Parent, --level) {
      const int slot = level + shift;
      if (slot < 0) break;
      const int x = x0 + slot * FIndent + FIndent / 2;
      bool more = false;
      for (PVirtualNode s = n->NextSibling; s != nullptr && !more; s = s->NextSibling) more = s->Has(vsVisible);
      if (n == node) {
        // The very first shown row at level 0, with root lines, starts its line at the middle, so
        // no stub is drawn above the top node.
        const bool first = level == 0 && shift == 0 && PrevShown(node) == nullptr;
        canvas.MoveTo(x, first ? middle : top);
        // middle + 1 is used because LineTo stops before its end point, so the middle pixel is
        // still drawn.
        canvas.LineTo(x, more ? bottom : middle + 1);
        canvas.MoveTo(x, middle);
        canvas.LineTo(x0 + (slot + 1) * FIndent, middle);
      } else if (more) {
        canvas.MoveTo(x, top);
        canvas.LineTo(x, bottom);
      }
    }
  }
  if (row.ButtonLeft >= 0) {
    // Centres the button in its indent slot. Example: FIndent 18 and a 9-pixel button give an
    // offset of 4.
    const int bx = x0 + row.ButtonLeft + (FIndent - kButtonSize) / 2;
    const int by = top + (node->NodeHeight - kButtonSize) / 2;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clWindow);
    canvas.Pen()->SetColor(FColors->Color(TVTColors::TreeLineColor));
    canvas.Rectangle(bx, by, bx + kButtonSize, by + kButtonSize);
    canvas.Pen()->SetColor(clWindowText);
    const int cx = bx + kButtonSize / 2, cy = by + kButtonSize / 2;
    // The horizontal stroke is always drawn; adding the vertical stroke when collapsed turns the
    // minus into a plus.
    canvas.MoveTo(bx + 2, cy);
    canvas.LineTo(bx + kButtonSize - 2, cy);
    if (!node->Has(vsExpanded)) {
      canvas.MoveTo(cx, by + 2);
      canvas.LineTo(cx, by + kButtonSize - 2);
    }
  }
  if (row.CheckLeft >= 0) {
    const int bx = x0 + row.CheckLeft + (FIndent - kCheckSize) / 2;
    const int by = top + (node->NodeHeight - kCheckSize) / 2;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(node->Has(vsDisabled) ? clBtnFace : clWindow);
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Rectangle(bx, by, bx + kCheckSize, by + kCheckSize);
    canvas.Pen()->SetColor(clWindowText);
    // A checked state gets a two-pixel tick. The two mixed states get a filled square inset by 3
    // pixels. Any other state leaves the box empty.
    if (IsChecked(node->CheckState)) {
      canvas.Pen()->SetWidth(2);
      canvas.Polyline({{bx + 3, by + 6}, {bx + 5, by + 9}, {bx + 10, by + 3}});
      canvas.Pen()->SetWidth(1);
    } else if (node->CheckState == csMixedNormal || node->CheckState == csMixedPressed) {
      canvas.Brush()->SetColor(clWindowText);
      canvas.FillRect(Rect(bx + 3, by + 3, bx + kCheckSize - 3, by + kCheckSize - 3));
    }
  }
}

// Fills a strip the width of the client area and draws a shadow line along its bottom. Each column
// is shifted by FOffsetX and skipped when it is off screen. It gets a separator at its right edge
// and a one-line caption ending in an ellipsis.
void TBaseVirtualTree::PaintHeader(TCanvas& canvas) {
  const int h = FHeader->ShownHeight();
  const TRect strip = Rect(0, 0, ClientWidth(), h);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(strip);
  canvas.Pen()->SetStyle(psSolid);
  canvas.Pen()->SetColor(clBtnShadow);
  canvas.MoveTo(0, h - 1);
  canvas.LineTo(strip.Right, h - 1);
  const TVirtualTreeColumns* columns = FHeader->Columns();
  for (int i = 0; i < columns->Count(); ++i) {
    const TVirtualTreeColumn* col = columns->Items(i);
    const TRect r = Rect(col->Left() + FOffsetX, 0, col->Left() + col->Width() + FOffsetX, h - 1);
    if (r.Right <= 0 || r.Left >= strip.Right) continue;
    canvas.MoveTo(r.Right - 1, 2);
    canvas.LineTo(r.Right - 1, h - 3);
    TRect text = Rect(r.Left + FMargin, r.Top, r.Right - FMargin, r.Bottom);
    canvas.Font()->SetColor(clBtnText);
    canvas.TextRect(text, col->Text(), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  // Restores the control's font, because the captions changed its colour.
  canvas.SetFont(&Font());
}

// --- the string tree

String TCustomVirtualStringTree::Text(PVirtualNode node, TColumnIndex column) {
  String s = FDefaultText;
  // The handler may replace the default text. The root node is never passed to it and keeps
  // FDefaultText.
  if (node != nullptr && node != RootNode()) OnGetText(this, node, column, ttNormal, s);
  return s;
}

void TCustomVirtualStringTree::DoPaintNode(TVTPaintInfo& info) {
  TCanvas& c = *info.Canvas;
  // Resets the font for each cell, since an earlier cell or OnPaintText may have changed it.
  c.SetFont(&Font());
  if (info.Selected) c.Font()->SetColor(Colors()->Color(TVTColors::SelectionTextColor));
  if (info.Node == HotNode() && Has(toHotTrack)) {
    if (!info.Selected) c.Font()->SetColor(Colors()->Color(TVTColors::HotColor));
    c.Font()->SetStyle(c.Font()->Style() | fsUnderline);
  }
  // Set last, so disabled grey overrides the selection and hot colours.
  if (info.Node->Has(vsDisabled)) c.Font()->SetColor(clGrayText);
  const String text = Text(info.Node, info.Column);
  // Runs before measuring, so a font changed by the handler is used for both the width and the
  // drawn text.
  OnPaintText(this, &c, info.Node, info.Column, ttNormal);
  const int width = c.TextWidth(text);
  // Reports the right edge in content coordinates (the offset is taken back out). This grows the
  // horizontal range when there are no columns.
  if (info.Column == MainColumn())
    NoteContentWidth(info.ContentRect.Left - OffsetX() + width + 2 * TextMargin());
  TRect r = info.ContentRect;
  r.Left += TextMargin();
  r.Right -= TextMargin();
  // Nothing is drawn when the margins leave no width.
  if (r.Right > r.Left) c.TextRect(r, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int TCustomVirtualStringTree::DoGetNodeWidth(PVirtualNode node, TColumnIndex column) {
  Canvas().SetFont(&Font());
  // Measures with the plain control font; OnPaintText is not called here.
  return Canvas().TextWidth(Text(node, column)) + 2 * TextMargin();
}

// --- the draw tree

void TVirtualDrawTree::DoPaintNode(TVTPaintInfo& info) { OnDrawNode(this, info); }

}  // namespace kv
