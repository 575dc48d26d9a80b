// Typing 10,000 characters one by one into an empty skinned edit, each keystroke repainted at
// once, against Qt 5 Widgets' QLineEdit doing the same on its "offscreen" platform.
//
// Ours: a TKvSkinEdit of 300 x 26 with the focus on a headless desktop; each character is a
// WM_CHAR to the edit followed by UpdateWindow, which paints the edit (frame picture, text,
// caret) into its window. Qt: a QLineEdit of the same size and font; each character is a key
// press event with its text followed by render() into a preallocated image, which paints the
// line edit through its paint event, the same work without a window system in between.
// One iteration types the whole 10,000 characters into an emptied edit; the text scrolls
// sideways as it grows, as in both edits.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdlib>

#include "RatioReporter.h"
#include "edits/uKvSkinEdit.h"
#include "forms/uKvSkinFormsRegister.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::bench {
namespace {

constexpr int kChars = 10000;
constexpr int kEditW = 300, kEditH = 26;
// DejaVu Sans 11 pixels: the family and height the edit's default font maps to.
constexpr int kFontPixels = 11;

// The character typed at step i: letters with a space now and then, like prose.
char16_t CharAt(int i) { return i % 7 == 6 ? u' ' : static_cast<char16_t>(u'a' + i % 26); }

void TypeKv(benchmark::State& state) {
  THeadlessDesktop desktop;
  InstallKvSkinImageLookup();
  RegisterKvSkinForms();
  auto* form = new TForm(&Application());
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, kEditW + 20, kEditH + 20);
  auto* edit = new TKvSkinEdit(form);
  edit->SetBounds(10, 10, kEditW, kEditH);
  edit->SetParent(form);
  form->Show();
  edit->SetFocus();
  desktop.Pump();
  const HWND h = edit->Handle();
  for (auto _ : state) {
    edit->SetText(u"");
    for (int i = 0; i < kChars; ++i) {
      SendMessage(h, WM_CHAR, CharAt(i), 1);
      UpdateWindow(h);
    }
    benchmark::DoNotOptimize(edit->Text().size());
  }
  if (edit->Text().size() != static_cast<size_t>(kChars)) state.SkipWithError("the edit lost characters");
  state.SetItemsProcessed(state.iterations() * kChars);
  form->Free();
  DoneApplication();
}

QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "bench_skin_edit";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

void TypeQt(benchmark::State& state) {
  QtApp();
  QLineEdit edit;
  edit.setFixedSize(kEditW, kEditH);
  QFont font("DejaVu Sans");
  font.setPixelSize(kFontPixels);
  edit.setFont(font);
  edit.setStyleSheet("QLineEdit { border: 1px solid #c8c8c8; border-radius: 3px; padding: 0px 4px; }");
  edit.show();
  edit.setFocus();
  QApplication::processEvents();
  QImage image(kEditW, kEditH, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    edit.clear();
    for (int i = 0; i < kChars; ++i) {
      const QChar c(static_cast<ushort>(CharAt(i)));
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&edit, &press);
      edit.render(&image);
    }
    benchmark::DoNotOptimize(image.bits());
  }
  if (edit.text().size() != kChars) state.SkipWithError("the line edit lost characters");
  state.SetItemsProcessed(state.iterations() * kChars);
}

BENCHMARK(TypeQt)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeKv)->Name("TypeKv/peer:TypeQt")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) { return kv::bench::RunBenchmarks(argc, argv); }
