// The headless desktop's screen: screenshots composed from the windows' surfaces.
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/Stream.h"
#include "platform/win/Gdi.h"

namespace kv {

TBitmap32 THeadlessDesktop::Screenshot() const {
  TRect all;
  for (const TMonitorDesc& m : Monitors()) UnionRect(all, all, m.bounds);
  return Screenshot(all);
}

TBitmap32 THeadlessDesktop::Screenshot(const TRect& area) const {
  TBitmap32 shot;
  ComposeScreen(shot, area, FDesktopColor);
  return shot;
}

// Always PNG, whatever the file name says.
void THeadlessDesktop::SaveScreenshot(const std::string& pngPath) const {
  const TBitmap32 shot = Screenshot();
  TFileStream file(Utf8ToString(pngPath), fmCreate);
  shot.SaveToStream(file, TImageFormat::Png);
}

}  // namespace kv
