// A tool bar (or a descendant) on a borderless form on the headless desktop, driven by
// injected input.
#pragma once

#include <string>

#include "../controls/FormFixture.h"
#include "bars/uKvSkinToolbar.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"
#include "platform/rtl/Numeric.h"
#include "skin/uKvSkinIntf.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {

class BarFormTest : public SkinFormTest {
 protected:
  BarFormTest() {
    InstallKvSkinImageLookup();
    form->SetColor(clWhite);
  }
  ~BarFormTest() override { TPopupMenu::SetPopupMenuLoop(nullptr); }

  // A bar of class T at (0, top), `width` wide, with `count` buttons captioned "B0", "B1", ...
  template <class T = TKvSkinToolbar>
  T* AddBar(int width, int count, int top = 0) {
    auto* b = new T(form);
    b->SetParent(form);
    b->SetAlign(alNone);
    b->SetBounds(0, top, width, b->Height());
    for (int i = 0; i < count; ++i) b->Items()->Add()->Text()->SetText(u"B" + IntToStr(i));
    return b;
  }
  // The screen point at (dx, dy) from the item's rectangle's top-left; the centre by default.
  TPoint ItemPoint(TKvSkinCustomToolbar* b, int index, int dx = -1, int dy = -1) const {
    const TRect r = b->Items()->Items(index)->Rect();
    return b->ClientToScreen(Point(r.Left + (dx < 0 ? r.Width() / 2 : dx), r.Top + (dy < 0 ? r.Height() / 2 : dy)));
  }
  static TPoint Centre(TKvSkinCustomToolbar* b, const TRect& r) {
    return b->ClientToScreen(Point(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
  }
  void MoveTo(TPoint p) { desktop_.MoveMouse(p.X, p.Y); }
  void ClickAt(TPoint p) { desktop_.Click(p.X, p.Y); }

  // A 16 x 16 icon list: a filled circle per colour.
  TImageList* MakeIcons(std::initializer_list<TColor32> colours) {
    auto* list = new TImageList(form);
    list->SetColorDepth(cd32Bit);
    for (TColor32 c : colours) {
      TBitmap32 icon(16, 16);
      icon.Clear(0);
      PolygonFS(icon, Circle(8, 8, 7), c);
      list->AddImage(icon);
    }
    return list;
  }
};

}  // namespace kv::test
