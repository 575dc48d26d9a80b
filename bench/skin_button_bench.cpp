// A full repaint of a form holding 200 skinned push buttons (75 x 27, captions "Button 1" ...
// "Button 200") on the headless desktop, in frames per second, against Qt 5 Widgets drawing
// the same form: 200 QPushButtons styled with a border image cut from the same picture (frame
// 0 of the built-in skin's "KvSkinButton"), on the "offscreen" platform.
//
// One iteration, ours: every button's off-screen buffer is invalidated (picture and caption
// are drawn again) and the form's window is repainted with its children into its surface.
// Qt: QWidget::render into a preallocated image, which paints the form's background and then
// every button through its paint event, the same work without a window system in between
// (grab() would also allocate a new pixmap each time).
//
// With KV_BENCH_PICTURES=<dir> both forms are saved there as PNG to look at.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "RatioReporter.h"
#include "controls/uKvSkinButton.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinConsts.h"
#include "skin/uGR32_PNG.h"
#include "skin/uKvComm.h"
#include "skin/uKvSkinResManager.h"

namespace kv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kButtons = 200, kColumns = 10;
constexpr int kButtonW = 75, kButtonH = 27, kGap = 8;
constexpr int kFormW = kGap + kColumns * (kButtonW + kGap);
constexpr int kFormH = kGap + (kButtons / kColumns) * (kButtonH + kGap);
// The button picture: a strip of five 68 x 27 frames (normal, hot, pressed, disabled,
// default), stretched at thirds: 22-pixel caps left and right. The frame is as tall as the
// button, so nothing is cut across.
constexpr int kFrames = 5, kCapW = 22;
// DejaVu Sans 11 pixels: the family and height the buttons' default font (Tahoma 8) maps to.
constexpr int kFontPixels = 11;
constexpr TColor32 kFormColor32 = 0xFFFFFFFF;

TRect ButtonBounds(int i) {
  const int col = i % kColumns, row = i / kColumns;
  return Bounds(kGap + col * (kButtonW + kGap), kGap + row * (kButtonH + kGap), kButtonW, kButtonH);
}

std::string Caption(int i) { return "Button " + std::to_string(i + 1); }

const char* PictureDir() { return std::getenv("KV_BENCH_PICTURES"); }

// The form of our side, shown on a headless desktop of its own for one benchmark run.
class TKvButtonForm {
 public:
  TKvButtonForm() {
    InstallKvSkinImageLookup();
    FForm = new TForm(&Application());
    FForm->SetBorderStyle(bsNone);
    FForm->SetBounds(0, 0, kFormW, kFormH);
    FForm->SetColor(clWhite);
    for (int i = 0; i < kButtons; ++i) {
      auto* b = new TKvSkinButton(FForm);
      b->SetParent(FForm);
      const TRect r = ButtonBounds(i);
      b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      b->SetCaption(S(Caption(i)));
      FButtons.push_back(b);
    }
    FForm->Show();
    FDesktop.Pump();
  }
  ~TKvButtonForm() { DoneApplication(); }
  TKvButtonForm(const TKvButtonForm&) = delete;
  TKvButtonForm& operator=(const TKvButtonForm&) = delete;

  // Out of line, so that a profiler can count one frame (valgrind --toggle-collect).
  [[gnu::noinline]] void Repaint() {
    for (TKvSkinButton* b : FButtons) b->Invalidate();
    RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  const TBitmap32& Surface() { return *WindowSurface(FForm->Handle()); }

  // Whether a frame repaints every button's buffer: a marker pixel left in each buffer must
  // be painted over.
  bool RepaintsEveryButton() {
    constexpr TColor32 kMarker = 0xFF123456;
    for (TKvSkinButton* b : FButtons) b->Buffer().SetPixel(4, kButtonH / 2, kMarker);
    Repaint();
    for (TKvSkinButton* b : FButtons)
      if (b->Buffer().Pixel(4, kButtonH / 2) == kMarker) return false;
    return true;
  }

 private:
  THeadlessDesktop FDesktop;
  TForm* FForm = nullptr;
  std::vector<TKvSkinButton*> FButtons;
};

// A pixel on the left cap of the last button: the picture, not the form's background.
TPoint ProbePoint() {
  const TRect r = ButtonBounds(kButtons - 1);
  return {r.Left + 4, r.Top + kButtonH / 2};
}

void RepaintKv(benchmark::State& state) {
  TKvButtonForm form;
  const TPoint probe = ProbePoint();
  if (!form.RepaintsEveryButton() || form.Surface().Pixel(probe.X, probe.Y) == kFormColor32) {
    state.SkipWithError("a frame does not repaint every button onto the form");
    return;
  }
  if (const char* dir = PictureDir()) SaveBitmap32ToPNG(form.Surface(), S(dir) + u"/buttons_kv.png");
  for (auto _ : state) {
    form.Repaint();
    benchmark::DoNotOptimize(form.Surface().Pixel(probe.X, probe.Y));
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Frame 0 of the button strip as a PNG in a directory of its own, removed with the object.
class TFramePng {
 public:
  TFramePng() {
    FDir = fs::temp_directory_path() / ("kv_button_bench_" + std::to_string(::getpid()));
    fs::create_directories(FDir);
    const TDynKvSkinImage frames = SpliteImg(KvGetImageByName(u"KvSkinButton", true), kFrames);
    if (frames.empty()) return;
    FPath = FDir / "button.png";
    SaveBitmap32ToPNG(*frames[0], S(FPath.string()));
  }
  ~TFramePng() {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  TFramePng(const TFramePng&) = delete;
  TFramePng& operator=(const TFramePng&) = delete;
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FDir, FPath;
};

QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "bench_skin_button";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The picture cut as ours cuts it: 22-pixel caps drawn as they are and the middle repeated
// along the button (a picture as tall as the button leaves the thirds nothing to cut across,
// and the middle row is tiled, not stretched). The negative padding gives the caption the
// whole button, as ours has.
QString ButtonStyle(const fs::path& png) {
  return QString("QPushButton { border-image: url(%1) 0 %2 0 %2 repeat stretch; border-width: 0px %2px; "
                 "padding: 0px -%2px; }")
      .arg(QString::fromStdString(png.string()))
      .arg(kCapW);
}

void RepaintQt(benchmark::State& state) {
  QApplication& app = QtApp();
  InstallKvSkinImageLookup();
  const TFramePng frame;
  if (frame.Path().empty()) {
    state.SkipWithError("the built-in skin has no \"KvSkinButton\" picture");
    return;
  }
  QWidget form;
  form.setFixedSize(kFormW, kFormH);
  QPalette palette = form.palette();
  palette.setColor(QPalette::Window, Qt::white);
  form.setPalette(palette);
  QFont font("DejaVu Sans");
  font.setPixelSize(kFontPixels);
  form.setFont(font);
  form.setStyleSheet(ButtonStyle(frame.Path()));
  for (int i = 0; i < kButtons; ++i) {
    auto* b = new QPushButton(QString::fromStdString(Caption(i)), &form);
    const TRect r = ButtonBounds(i);
    b->setGeometry(r.Left, r.Top, r.Width(), r.Height());
  }
  form.show();
  app.processEvents();
  QImage image(kFormW, kFormH, QImage::Format_ARGB32_Premultiplied);
  constexpr QRgb kMarker = 0xFF123456;
  image.fill(kMarker);
  form.render(&image);
  const TPoint probe = ProbePoint();
  const QRgb shown = image.pixel(probe.X, probe.Y);
  if (shown == kFormColor32 || shown == kMarker || image.pixel(1, 1) != kFormColor32) {
    state.SkipWithError("a frame does not repaint the form and its buttons");
    return;
  }
  if (const char* dir = PictureDir()) image.save(QString(dir) + "/buttons_qt.png");
  for (auto _ : state) {
    form.render(&image);
    benchmark::DoNotOptimize(image.pixel(probe.X, probe.Y));
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_QtPushButtons_200", kv::bench::RepaintQt)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_KvSkinButtons_200/peer:BM_QtPushButtons_200", kv::bench::RepaintKv)
      ->Unit(benchmark::kMillisecond);
  return kv::bench::RunBenchmarks(argc, argv);
}
