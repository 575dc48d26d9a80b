/*
 * Builds image lists of small line icons. Drawing supplies only each icon's inner SVG shapes.
 * MakeIconList wraps them in a shared 24 x 24 document whose group sets no fill and a dark
 * two-unit round-capped stroke, and shapes that set their own fill or stroke override the group.
 * It then rasterises the document at the requested size through the library's SVG renderer and
 * appends the picture to the list. Image indexes therefore follow the order the caller passes,
 * which the tool bars and tabs rely on when they set an image index.
 */
#include "GalleryIcons.h"

#include <string>

#include "svg/uKvSvgRender.h"

namespace kv::gallery {

namespace {

// The drawing inside a 24 x 24 view box; the frame around it is added once, below.
const char* Drawing(TIcon icon) {
  // Every enumerator has a case, so the fallback below is reached only for a value outside the
  // enum.
  switch (icon) {
    case TIcon::Back: return R"(<path d="M15 5l-7 7 7 7"/>)";
    case TIcon::Next: return R"(<path d="M9 5l7 7-7 7"/>)";
    case TIcon::Home: return R"(<path d="M4 11l8-7 8 7v9h-5v-6h-6v6H4z"/>)";
    case TIcon::Pages:
      return R"(<rect x="4" y="3" width="13" height="16" rx="2" fill="#FFFFFF"/>)"
             R"(<path d="M8 8h5M8 12h5M8 16h3" stroke="#4F70D8"/><path d="M20 7v12a2 2 0 0 1-2 2H8"/>)";
    case TIcon::New: return R"(<path d="M6 3h8l4 4v14H6z" fill="#FFFFFF"/><path d="M14 3v4h4M12 11v6M9 14h6"/>)";
    case TIcon::Open: return R"(<path d="M3 6h6l2 2h10v11H3z" fill="#F6D98B"/>)";
    case TIcon::Save:
      return R"(<path d="M5 4h11l3 3v13H5z" fill="#FFFFFF"/><path d="M8 4v5h7V4M8 20v-6h8v6"/>)";
    case TIcon::Bold: return R"(<path d="M7 4h6a4 4 0 0 1 0 8H7zM7 12h7a4 4 0 0 1 0 8H7z"/>)";
    case TIcon::Italic: return R"(<path d="M10 4h8M6 20h8M14 4l-4 16"/>)";
    case TIcon::Print:
      return R"(<path d="M7 8V3h10v5"/><rect x="3" y="8" width="18" height="9" rx="2" fill="#FFFFFF"/>)"
             R"(<path d="M7 14h10v7H7z" fill="#FFFFFF"/>)";
    case TIcon::Share:
      return R"(<circle cx="6" cy="12" r="2.5"/><circle cx="18" cy="6" r="2.5"/><circle cx="18" cy="18" r="2.5"/>)"
             R"(<path d="M8.2 10.8l7.6-3.6M8.2 13.2l7.6 3.6"/>)";
    case TIcon::Search: return R"(<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5"/>)";
    case TIcon::Settings:
      return R"(<circle cx="12" cy="12" r="3.2"/><path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3)"
             R"(M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/>)";
  }
  // An unknown value gives an empty fragment, so the picture is the frame's group with nothing
  // drawn in it.
  return "";
}

}  // namespace

// The size is both width and height, and the 24-unit view box is scaled to it: at 20 one unit
// becomes 20/24 of a pixel.
TImageList* MakeIconList(TComponent* owner, std::initializer_list<TIcon> icons, int size) {
  auto* list = new TImageList(owner);
  list->SetSize(size, size);
  for (TIcon icon : icons) {
    const std::string svg = std::string(R"(<svg viewBox="0 0 24 24"><g fill="none" stroke="#2E3A4A" )") +
                            R"(stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)" + Drawing(icon) +
                            "</g></svg>";
    TBitmap32 picture;
    // The picture is rendered straight at the list's size, so the list needs no rescaling when it
    // is drawn.
    RenderSvgToBitmap32(std::string_view(svg), &picture, size, size);
    list->AddImage(picture);
  }
  return list;
}

}  // namespace kv::gallery
