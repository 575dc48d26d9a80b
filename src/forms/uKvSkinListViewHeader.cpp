// The skinned list view's column header: taking over the header window the list view makes,
// its layout (HeaderHeight, the items 2 pixels below it), and its painting (every section
// into a bitmap of its own, copied in one go; nothing is ever erased).
#include <algorithm>
#include <vector>

#include "forms/uKvSkinListView.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvComm.h"

namespace kv {

namespace {
constexpr uintptr_t kHeaderSubclassId = 0x4B564C56;  // one subclass per header
constexpr int kHeaderGrowth = 25;                    // the header reaches past the list's right edge
constexpr int kSectionMargin = 5;                    // text area to the section's sides
constexpr int kImageGap = 10;                        // image to caption
const char16_t kEllipsis[] = u"...";
}  // namespace

void CorrectTextbyWidth(TCanvas* canvas, String& s, int w) {
  if (canvas->TextWidth(s) <= w) return;
  while (!s.empty() && canvas->TextWidth(s + kEllipsis) > w) s.pop_back();
  s += kEllipsis;
}

LRESULT SkinListHeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, uintptr_t, uintptr_t refData) {
  auto* list = reinterpret_cast<TKvSkinCustomListView*>(refData);
  if (msg == WM_NCDESTROY) {
    // The header goes with its window; a new one is taken over when it is announced.
    RemoveWindowSubclass(hwnd, &SkinListHeaderProc, kHeaderSubclassId);
    if (list->FHeaderHandle == hwnd) list->FHeaderHandle = nullptr;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  TMessage m{msg, wParam, lParam, 0};
  list->HeaderWndProc(m);
  return m.Result;
}

void TKvSkinCustomListView::HeaderCreated(HWND header) {
  String name = GetClassName(header);
  if (name.size() > 50) name.resize(50);
  if (name != u"SysHeader32" || !ShowColumnHeaders()) return;
  ReleaseHeader();
  if (SetWindowSubclass(header, &SkinListHeaderProc, kHeaderSubclassId, reinterpret_cast<uintptr_t>(this)))
    FHeaderHandle = header;
}

void TKvSkinCustomListView::ReleaseHeader() {
  if (FHeaderHandle != nullptr && IsWindow(FHeaderHandle))
    RemoveWindowSubclass(FHeaderHandle, &SkinListHeaderProc, kHeaderSubclassId);
  FHeaderHandle = nullptr;
}

void TKvSkinCustomListView::HeaderWndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_WINDOWPOSCHANGING:
      if (auto* pos = LParamToPtr<WINDOWPOS>(m.LParam)) pos->cx += kHeaderGrowth;
      return;
    case WM_PAINT: PaintHeader(reinterpret_cast<HDC>(m.WParam)); return;
    case HDM_LAYOUT: {
      m.Result = DefSubclassProc(FHeaderHandle, m.Msg, m.WParam, m.LParam);
      auto* layout = LParamToPtr<HDLAYOUT>(m.LParam);
      if (layout == nullptr || layout->prc == nullptr || layout->pwpos == nullptr) return;
      const int height = GetDPIScaledPixels(this, FHeaderHeight);
      layout->pwpos->cy = height;
      layout->prc->Top = height + 2;
      return;
    }
    case WM_ERASEBKGND: m.Result = 1; return;
    default: m.Result = DefSubclassProc(FHeaderHandle, m.Msg, m.WParam, m.LParam);
  }
}

TRect TKvSkinCustomListView::GetHeaderSectionRect(int index) {
  TRect r;
  if (FHeaderHandle == nullptr) return r;
  int item = index;
  if (FullDrag()) {
    // The index-th section from the left.
    const auto count = static_cast<int>(SendMessage(FHeaderHandle, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    if (index < 0 || index >= count ||
        SendMessage(FHeaderHandle, HDM_GETORDERARRAY, order.size(), PtrToLParam(order.data())) == 0)
      return r;
    item = order[static_cast<size_t>(index)];
  }
  if (SendMessage(FHeaderHandle, HDM_GETITEMRECT, static_cast<WPARAM>(item), PtrToLParam(&r)) == 0) return TRect();
  return r;
}

void TKvSkinCustomListView::PaintHeader(HDC dc) {
  HWND header = FHeaderHandle;
  if (header == nullptr) return;
  PAINTSTRUCT ps;
  const bool own = dc == nullptr;
  if (own) dc = BeginPaint(header, ps);
  if (dc != nullptr) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    const auto count = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    int right = 0;
    for (int i = 0; i < count && i < Columns()->Count(); ++i) {
      const TRect r = GetHeaderSectionRect(i);
      DrawHeaderSection(canvas, Columns()->Items(i), r);
      right = std::max(right, r.Right);
    }
    // The strip right of the last section.
    TRect client;
    GetClientRect(header, client);
    const TRect rest = Rect(right, 0, client.Right + 1, client.Bottom);
    if (!rest.IsEmpty()) {
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(FHeaderBgColor);
      canvas.FillRect(rest);
      canvas.Pen()->SetStyle(psSolid);
      canvas.Pen()->SetColor(FHeaderPenColor);
      canvas.MoveTo(rest.Left, rest.Bottom - 1);
      canvas.LineTo(rest.Right, rest.Bottom - 1);
    }
    canvas.SetHandle(nullptr);
  }
  if (own) EndPaint(header, ps);
}

// A section: its background and separator lines, then the image (from SmallImages) and the
// caption placed by the column's alignment, shortened with "..." to fit. An image list of SVG
// pictures cannot be a list view's image list here (it is no TCustomImageList), so images are
// always drawn with the list's own Draw.
void TKvSkinCustomListView::DrawHeaderSection(TCanvas& canvas, TListColumn* column, const TRect& r) {
  if (column == nullptr || r.Width() <= 0 || r.Height() <= 0) return;
  const int w = r.Width(), h = r.Height();
  TBitmap bmp;
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FHeaderBgColor);
  c->FillRect(Rect(0, 0, w, h));
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(FHeaderPenColor);
  c->MoveTo(w - 1, 0);
  c->LineTo(w - 1, h);
  c->MoveTo(0, h - 1);
  c->LineTo(w, h - 1);
  c->SetFont(&Font());
  c->Brush()->SetStyle(bsClear);

  const TRect area = Rect(kSectionMargin, 0, w - kSectionMargin, h);
  String s = column->Caption();
  TCustomImageList* images = SmallImages();
  const int image = column->ImageIndex();
  int tx = area.Left;
  if (images != nullptr && image >= 0 && image < images->Count()) {
    const String full = s;
    const int iw = images->Width();
    CorrectTextbyWidth(c, s, area.Width() - iw - kImageGap);
    const int textW = c->TextWidth(s);
    int gx = area.Left;
    if (s == full && column->Alignment() == taRightJustify) gx = area.Right - textW - iw - kImageGap;
    if (s == full && column->Alignment() == taCenter) gx = area.Left + area.Width() / 2 - (textW + iw + kImageGap) / 2;
    tx = gx + iw + kImageGap;
    images->Draw(c, gx, h / 2 - images->Height() / 2, image, true);
  } else {
    CorrectTextbyWidth(c, s, area.Width());
    const int textW = c->TextWidth(s);
    if (column->Alignment() == taRightJustify) tx = area.Right - textW;
    if (column->Alignment() == taCenter) tx = area.Left + area.Width() / 2 - textW / 2;
  }
  int ty = h / 2 - c->TextHeight(s) / 2;
  if (Font().Height() % 2 != 0) --ty;
  c->TextRect(area, tx, ty, s);
  canvas.Draw(r.Left, r.Top, &bmp);
}

}  // namespace kv
