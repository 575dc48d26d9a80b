// The registry tests' fixture: every test starts from the built-in module and a fresh
// registry, and gets the DPI, folders and SVG rasteriser back as they were.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "../gfx/GfxFixture.h"
#include "skin/uKvComm.h"
#include "skin/uKvSkinLinkResDM.h"
#include "skin/uKvSkinResManager.h"
#include "skin/uKvSkinSvgLib.h"

namespace kv::test {

// A folder of its own for one test, removed afterwards.
class TTempDir {
 public:
  TTempDir() {
    static int counter = 0;
    FPath = std::filesystem::temp_directory_path() /
            ("kv_skinres_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(FPath);
  }
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  const std::filesystem::path& Path() const { return FPath; }
  String Name(const std::string& relative = "") const { return Utf8ToString((FPath / relative).string()); }

 private:
  std::filesystem::path FPath;
};

// A PNG of one colour (with transparency when alpha < 255).
inline void WritePng(const std::filesystem::path& path, int width, int height, TColor32 color) {
  std::filesystem::create_directories(path.parent_path());
  TOwned<TBitmap32> b = FilledBitmap(width, height, color, AlphaComponent(color) < 255 ? dmBlend : dmOpaque);
  b->SaveToFile(Utf8ToString(path.string()));
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeKvSkinResManagerObj();
    ReloadKvSkinResDM();
    R = TKvSkinResManagerObj();
  }
  void TearDown() override {
    FreeKvSkinResManagerObj();
    ReloadKvSkinResDM();
    SetDPIProvider({});
    gActiveHighDPI = false;
    gKvDesignBasePath.clear();
    gKvInstallPath.clear();
    SetSvgRasterizer(nullptr);
  }
  // High-DPI mode on a screen of that many pixels per inch.
  static void UsePPI(int ppi) {
    gActiveHighDPI = true;
    SetDPIProvider({nullptr, nullptr, nullptr, [ppi] { return ppi; }});
  }
  TKvSkinImageList& Main() const { return *R->ImageList(); }
  TKvSkinBitmapItem& Item(const std::string& id) { return *Main().Bitmaps()->Items(R->IndexOfRes(S(id))); }

  TKvSkinResManager* R = nullptr;
};

}  // namespace kv::test
