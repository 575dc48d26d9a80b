// The double-buffered paint box and the image control with layers, on a shown form.
#include "ControlFixture.h"
#include "platform/vcl/PaintBox32.h"
#include "platform/win/Gdi.h"

namespace kv::test {
namespace {

class PaintBoxTest : public ControlTest {
 protected:
  PaintBoxTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 60, 200, 150);
  }
  void ShowForm() {
    form->Show();
    desktop_.Pump();
  }
  TColor32 ScreenPixel(TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen({x, y});
    return desktop_.Screenshot().Pixel(p.X, p.Y);
  }
  TForm* form = nullptr;
};

TEST_F(PaintBoxTest, BufferIsPaintedOnlyWhenInvalid) {
  auto* box = new TPaintBox32(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 40, 30);
  int painted = 0;
  box->OnPaintBuffer = [&](TObject*) {
    ++painted;
    box->Buffer().Clear(0xFF336699u);
  };
  ShowForm();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(ScreenPixel(box, 5, 5), 0xFF336699u);

  // The window repaints from the buffer without asking for a new picture.
  InvalidateRect(box->WindowHandle(), nullptr, true);
  desktop_.Pump();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(ScreenPixel(box, 39, 29), 0xFF336699u);

  box->Invalidate();
  desktop_.Pump();
  EXPECT_EQ(painted, 2);
}

TEST_F(PaintBoxTest, BufferFollowsTheSizeWithinTheOversize) {
  auto* box = new TPaintBox32(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 40, 30);
  ShowForm();
  EXPECT_EQ(box->Buffer().Width(), 40);
  EXPECT_EQ(box->Buffer().Height(), 30);
  // Growing adds the margin; changes within it keep the buffer; shrinking by more than the
  // margin gives the exact size.
  box->SetBufferOversize(16);
  const struct {
    int width;
    int bufferWidth;
  } steps[] = {{50, 66}, {60, 66}, {66, 66}, {70, 86}, {71, 86}, {69, 69}, {20, 20}};
  for (const auto& s : steps) {
    box->SetBounds(0, 0, s.width, 40);
    EXPECT_EQ(box->Buffer().Width(), s.bufferWidth) << "width " << s.width;
  }
  EXPECT_FALSE(box->BufferValid());
}

TEST_F(PaintBoxTest, ImageShowsBitmapAndLayersInOrder) {
  auto* image = new TImage32(form);
  image->SetParent(form);
  image->SetBounds(0, 0, 100, 80);
  image->SetColor(clWhite);
  image->Bitmap().SetSize(10, 10);
  image->Bitmap().Clear(0xFFFF0000u);
  image->SetBitmapAlign(baCenter);
  image->SetScaleMode(smScale);
  image->SetScale(2);
  // The bitmap covers (40, 30)-(60, 50) on the control.
  EXPECT_EQ(image->GetBitmapRect(), Rect(40, 30, 60, 50));
  EXPECT_EQ(image->ControlToBitmap({59, 49}), (TPoint{9, 9}));

  auto* layer = image->Layers().Add<TBitmapLayer>();
  layer->Bitmap().SetSize(2, 2);
  layer->Bitmap().Clear(0xFF0000FFu);
  layer->SetScaled(true);
  layer->SetLocation(FloatRect(5, 5, 10, 10));  // bitmap pixels: control (50, 40)-(60, 50)
  auto* hidden = image->Layers().Add<TBitmapLayer>();
  hidden->Bitmap().SetSize(1, 1);
  hidden->Bitmap().Clear(0xFF00FF00u);
  hidden->SetLocation(FloatRect(0, 0, 100, 80));
  hidden->SetVisible(false);
  ShowForm();

  EXPECT_EQ(ScreenPixel(image, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(ScreenPixel(image, 42, 32), 0xFFFF0000u);
  EXPECT_EQ(ScreenPixel(image, 55, 45), 0xFF0000FFu);

  // A changed layer repaints the image.
  hidden->SetVisible(true);
  desktop_.Pump();
  EXPECT_EQ(ScreenPixel(image, 5, 5), 0xFF00FF00u);
  image->Layers().Delete(1);
  desktop_.Pump();
  EXPECT_EQ(ScreenPixel(image, 5, 5), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kv::test
