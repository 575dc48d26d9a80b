// Fuzz target: path data through the flattener (every point finite) and through the filler
// and the dashed stroker of the renderer.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "svg/uKvSvgRender.h"
#include "svg/uKvSvgRenderShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view d(reinterpret_cast<const char*>(data), size);
  for (const auto& poly : kv::FlattenSvgPathData(d))
    for (const kv::TFloatPoint& p : poly)
      if (!kv::IsFinite(p)) std::abort();
  kv::TSvgNode root;
  root.Tag = "svg";
  root.Attrs.Set("viewBox", "0 0 24 24");
  auto path = std::make_unique<kv::TSvgNode>();
  path->Tag = "path";
  path->Attrs.Set("d", d);
  path->Attrs.Set("stroke", "red");
  path->Attrs.Set("stroke-width", "1.5");
  path->Attrs.Set("stroke-linejoin", size % 2 ? "round" : "miter");
  path->Attrs.Set("stroke-dasharray", size % 3 ? "2 1" : "");
  root.Children.push_back(std::move(path));
  kv::TBitmap32 bmp;
  kv::RenderSvgTree(&root, bmp, 32, 32, 0, 0, false, 1);
  return 0;
}
