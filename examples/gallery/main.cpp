// kvskin-gallery: the library's showcase.
//
//   kvskin-gallery [--backend headless|x11] [--page NAME] [--screenshot OUT.png]
//   kvskin-gallery --list-pages
//
// The backend is chosen by --backend, else KV_BACKEND, else x11 when DISPLAY is set and
// headless otherwise. The gallery opens on the page NAME (the first page without --page);
// --list-pages prints the pages' names and captions. With --screenshot the gallery is drawn,
// saved as PNG and the program ends: with --page only the main window, else the main window
// with the two others beside it. Headless without --screenshot saves gallery.png in the
// current folder. On X11 without --screenshot the gallery runs until its window is closed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GalleryForm.h"
#include "GalleryFrame.h"
#include "platform/backend/Desktop.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/backend/x11/X11Desktop.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/win/Window.h"

namespace {

struct TOptions {
  std::string backend;
  std::string screenshot;
  std::string page;
  bool listPages = false;
};

int Usage() {
  std::fprintf(stderr,
               "usage: kvskin-gallery [--backend headless|x11] [--page NAME] [--screenshot OUT.png]\n"
               "       kvskin-gallery --list-pages\n");
  return 2;
}

int ListPages() {
  for (const kv::gallery::TGalleryPageInfo& p : kv::gallery::GalleryPages())
    std::printf("%-14s %s\n", p.name, kv::StringToUtf8(p.caption).c_str());
  return 0;
}

bool KnownPage(const std::string& name) {
  for (const kv::gallery::TGalleryPageInfo& p : kv::gallery::GalleryPages())
    if (name == p.name) return true;
  return false;
}

bool ParseArgs(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--backend") == 0 && hasValue) o.backend = argv[++i];
    else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue) o.screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--page") == 0 && hasValue) o.page = argv[++i];
    else if (std::strcmp(argv[i], "--list-pages") == 0) o.listPages = true;
    else return false;
  }
  return true;
}

// The part of the screen that shows the gallery's windows with their shadows and borders.
kv::TRect GalleryArea(const std::vector<kv::TCustomForm*>& forms) {
  kv::TRect area;
  for (kv::TCustomForm* f : forms) {
    kv::TRect r;
    kv::GetWindowRect(f->WindowHandle(), r);
    kv::InflateRect(r, 48, 48);
    if (area.Width() == 0) area = r;
    else kv::UnionRect(area, area, r);
  }
  kv::TRect screen = kv::Rect(0, 0, 0, 0);
  kv::GetWindowRect(kv::GetDesktopWindow(), screen);
  kv::IntersectRect(area, area, screen);
  return area;
}

// Draws everything pending and saves the gallery as the server or the virtual screen shows
// it: on X11 the main window, off-screen the part of the desktop with all three windows.
void SaveForm(kv::TWindowBackend& desktop, const kv::gallery::TGalleryForm& form,
              const std::vector<kv::TCustomForm*>& windows, const std::string& path) {
  kv::TRect r;
  if (auto* x = dynamic_cast<kv::TX11Desktop*>(&desktop)) {
    x->PumpUntil([] { return false; }, 300);
    kv::GetWindowRect(form.WindowHandle(), r);
    x->SaveScreenshot(path, r);
  } else if (auto* h = dynamic_cast<kv::THeadlessDesktop*>(&desktop)) {
    h->Pump();
    // The picture shows one control of the page in its hot state, as under a real pointer.
    kv::TPoint p;
    if (form.HotDemoPoint(p)) {
      h->MoveMouse(p.X, p.Y);
      h->Advance(100);  // past delayed repaints
    }
    const kv::TBitmap32 shot = h->Screenshot(GalleryArea(windows));
    kv::TFileStream file(kv::Utf8ToString(path), kv::fmCreate);
    shot.SaveToStream(file, kv::TImageFormat::Png);
  }
}

int Run(const TOptions& o) {
  const kv::TBackendKind kind = kv::ChooseBackend(o.backend);
  std::unique_ptr<kv::TWindowBackend> desktop = kv::MakeDesktop(kind);
  kv::TApplication& app = kv::Application();
  app.Initialize();
  app.SetTitle(u"kvskin Gallery");
  auto* form = new kv::gallery::TGalleryForm(&app);
  if (!o.page.empty()) form->ShowPage(o.page);
  app.SetMainForm(form);
  kv::TCustomForm* border = kv::gallery::MakeBorderWindow(&app);
  kv::TCustomForm* alpha = kv::gallery::MakeAlphaWindow(&app);
  std::string shot = o.screenshot;
  if (shot.empty() && kind == kv::TBackendKind::Headless) shot = "gallery.png";
  if (shot.empty()) {
    border->Show();
    alpha->Show();
    app.Run();
  } else {
    form->Show();
    std::vector<kv::TCustomForm*> shown = {form};
    if (o.page.empty()) {
      border->Show();
      alpha->Show();
      shown = {form, border, alpha};
    }
    SaveForm(*desktop, *form, shown, shot);
    std::printf("%s\n", shot.c_str());
  }
  form->Free();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseArgs(argc, argv, options)) return Usage();
  if (options.listPages) return ListPages();
  if (!options.page.empty() && !KnownPage(options.page)) {
    std::fprintf(stderr, "kvskin-gallery: no page \"%s\" (--list-pages names them)\n", options.page.c_str());
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvskin-gallery: %s\n", e.what());
    return 1;
  }
}
