/*
 * A list of images kept as 32-bit cells of one size. Add, AddMasked, Insert and Replace all
 * convert their input through Cut. Each edit ends in Change, which tells every registered
 * TChangeLink and then OnChange; while BeginUpdate calls are open it only records that a change
 * happened. A size or colour depth change empties the list through Initialize. Lists and links
 * point at each other: RegisterChanges and UnRegisterChanges keep both sides in step, and each
 * side's destructor clears the other's pointer. ChangeImageList moves a client between lists.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>

#include "platform/gfx/Filters.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/VclConsts.h"

namespace kv {

KV_IMPLEMENT_CLASS(TChangeLink)
KV_IMPLEMENT_CLASS(TCustomImageList)
KV_IMPLEMENT_CLASS(TImageList)

namespace {

const TEnumNames kColorDepthNames = {"cdDeviceDependent", "cd4Bit", "cd8Bit", "cd16Bit", "cd24Bit", "cd32Bit"};
const TEnumNames kDrawingStyleNames = {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"};

// The class is registered during static initialization, before any form stream is read.
const bool kRegistered = (RegisterClass<TImageList>(), true);

}  // namespace

TChangeLink::~TChangeLink() {
  // Unregistering removes this link from the list's FLinks so the list never calls a freed link.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() { OnChange(FSender); }

void TImageList::Publish(TPublisher& p) {
  using L = TImageList;
  p.Integer("BkColor", &L::BkColor, &L::SetBkColor).Idents(ColorIdents()).Default(clNone);
  p.Enum("ColorDepth", &L::ColorDepth, &L::SetColorDepth, kColorDepthNames).Default(cd24Bit);
  p.Enum("DrawingStyle", &L::DrawingStyle, &L::SetDrawingStyle, kDrawingStyleNames).Default(dsNormal);
  p.Integer("Height", &L::Height, &L::SetHeight).Default(16);
  p.Integer("Width", &L::Width, &L::SetWidth).Default(16);
  p.Event("OnChange", &L::FOnChange);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink* link : FLinks) link->SetSender(nullptr);
}

void TCustomImageList::BeforeDestruction() {
  // Each link's Sender is cleared so that a link freed later does not call UnRegisterChanges on a
  // list that is already gone.
  for (TChangeLink* link : FLinks) link->SetSender(nullptr);
  FLinks.clear();
  TComponent::BeforeDestruction();
}

void TCustomImageList::SetWidth(int value) { SetSize(value, FHeight); }

void TCustomImageList::SetHeight(int value) { SetSize(FWidth, value); }

void TCustomImageList::SetSize(int width, int height) {
  // Limits are checked before anything changes, so a bad size throws and leaves the list as it
  // was.
  if (width < 1 || height < 1 || width > kMaxImageDimension || height > kMaxImageDimension)
    throw EInvalidOperation(consts::SInvalidImageSize);
  if (width == FWidth && height == FHeight) return;
  FWidth = width, FHeight = height;
  // The list is emptied even if only one dimension changed.
  Initialize();
}

void TCustomImageList::SetColorDepth(TColorDepth value) {
  if (value == FColorDepth) return;
  FColorDepth = value;
  Initialize();
}

void TCustomImageList::SetBkColor(TColor value) {
  if (value == FBkColor) return;
  FBkColor = value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle value) {
  if (value == FDrawingStyle) return;
  FDrawingStyle = value;
  Change();
}

void TCustomImageList::Initialize() {
  FImages.clear();
  Change();
}

void TCustomImageList::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) throw EInvalidOperation(consts::SImageIndexError);
}

// One cell per Width-wide piece of the image, masked and reduced to the list's colour depth.
std::vector<TOwned<TBitmap32>> TCustomImageList::Cut(TBitmap* image, TBitmap* mask, const TColor* maskColor) const {
  std::vector<TOwned<TBitmap32>> cells;
  if (!image || image->Empty()) return cells;
  TBitmap32 pixels, maskPixels;
  pixels.Assign(image);
  if (mask) maskPixels.Assign(mask);
  // Only a dmBlend source keeps its alpha. Any other source is made fully opaque before masking.
  const bool ownAlpha = pixels.DrawMode() == dmBlend;
  // The key and the comparison below both ignore the alpha byte.
  const TColor32 key = maskColor ? Color32(ColorToRGB(*maskColor)) & 0x00FFFFFF : 0;
  // The strip is cut from the left. A 40-wide image with a width of 16 gives 2 cells, and columns
  // 32 to 39 are dropped. A 10-wide image still gives 1 cell.
  const int pieces = std::max(1, pixels.Width() / FWidth);
  for (int i = 0; i < pieces; ++i) {
    TOwned<TBitmap32> cell(new TBitmap32(FWidth, FHeight));
    // Source rows and columns beyond the image's own size are not written into the cell.
    for (int y = 0; y < std::min(FHeight, pixels.Height()); ++y)
      for (int x = 0; x < FWidth && i * FWidth + x < pixels.Width(); ++x) {
        const int sx = i * FWidth + x;
        TColor32 p = pixels.Pixel(sx, y);
        if (!ownAlpha) p |= 0xFF000000;
        if (maskColor && (p & 0x00FFFFFF) == key) p = 0;
        if ((maskPixels.PixelS(sx, y) & 0x00FFFFFF) != 0) p = 0;
        // Below 32-bit depth alpha becomes all or nothing: alpha 100 makes the pixel 0, and alpha
        // 200 becomes 255.
        if (FColorDepth != cd32Bit) p = AlphaComponent(p) < 128 ? 0 : p | 0xFF000000;
        cell->SetPixel(x, y, p);
      }
    cells.push_back(std::move(cell));
  }
  return cells;
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  std::vector<TOwned<TBitmap32>> cells = Cut(image, mask, nullptr);
  if (cells.empty()) return -1;
  // Returns the index before the append. A list of 3 that adds a 2-cell strip returns 3 and holds
  // the new images at 3 and 4.
  const int first = Count();
  for (auto& c : cells) FImages.push_back(std::move(c));
  Change();
  return first;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  std::vector<TOwned<TBitmap32>> cells = Cut(image, nullptr, &maskColor);
  if (cells.empty()) return -1;
  const int first = Count();
  for (auto& c : cells) FImages.push_back(std::move(c));
  Change();
  return first;
}

// The picture goes through a TBitmap and Add with no mask, so Cut sees it the same way as any
// other added bitmap.
int TCustomImageList::AddImage(const TBitmap32& image) {
  TBitmap picture;
  picture.Assign(&image);
  return Add(&picture, nullptr);
}

void TCustomImageList::Insert(int index, TBitmap* image, TBitmap* mask) {
  // Count() + 1 allows an index equal to Count, which appends.
  CheckIndex(index, Count() + 1);
  std::vector<TOwned<TBitmap32>> cells = Cut(image, mask, nullptr);
  if (cells.empty()) return;
  FImages.insert(FImages.begin() + index, std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  Change();
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
  CheckIndex(index, Count());
  std::vector<TOwned<TBitmap32>> cells = Cut(image, mask, nullptr);
  if (cells.empty()) return;
  // Only the first cell is used, so the extra pieces of a strip are dropped.
  FImages[static_cast<size_t>(index)] = std::move(cells.front());
  Change();
}

void TCustomImageList::Delete(int index) {
  if (index == -1) return Clear();
  CheckIndex(index, Count());
  FImages.erase(FImages.begin() + index);
  Change();
}

void TCustomImageList::Clear() {
  FImages.clear();
  Change();
}

void TCustomImageList::Move(int curIndex, int newIndex) {
  CheckIndex(curIndex, Count());
  // Both indices must already exist. Moving 0 to 2 in a list of 3 erases first, and the insert at
  // 2 then lands at the end.
  CheckIndex(newIndex, Count());
  if (curIndex == newIndex) return;
  TOwned<TBitmap32> image = std::move(FImages[static_cast<size_t>(curIndex)]);
  FImages.erase(FImages.begin() + curIndex);
  FImages.insert(FImages.begin() + newIndex, std::move(image));
  Change();
}

const TBitmap32& TCustomImageList::Image(int index) const {
  CheckIndex(index, static_cast<int>(FImages.size()));
  return *FImages[static_cast<size_t>(index)];
}

bool TCustomImageList::GetBitmap(int index, TBitmap* image) const {
  // Unlike Image, a bad index or a null target returns false instead of throwing.
  if (!image || index < 0 || index >= static_cast<int>(FImages.size())) return false;
  image->Assign(FImages[static_cast<size_t>(index)].get());
  return true;
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  if (canvas) DoDraw(index, canvas, x, y, FDrawingStyle, enabled);
}

void TCustomImageList::DoDraw(int index, TCanvas* canvas, int x, int y, TDrawingStyle, bool enabled) {
  if (index < 0 || index >= static_cast<int>(FImages.size())) return;
  const TRect cell = Bounds(x, y, FWidth, FHeight);
  if (FBkColor != clNone) {
    TBrush saved;
    saved.Assign(canvas->Brush());
    canvas->Brush()->SetColor(FBkColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(cell);
    // The caller's brush is put back, so the canvas is left as it was found.
    canvas->SetBrush(&saved);
  }
  TBitmap32 picture;
  // A copy is drawn, so greying a disabled image never changes the stored cell.
  picture.Assign(FImages[static_cast<size_t>(index)].get());
  if (!enabled) ApplyGrayscale(picture);
  // Blend mode makes transparent pixels show whatever is already on the canvas.
  picture.SetDrawMode(dmBlend);
  canvas->DrawBitmap32(cell, picture, picture.BoundsRect());
}

void TCustomImageList::EndUpdate() {
  // Only the outermost EndUpdate counts. An EndUpdate with no open update is ignored, and Change
  // runs only if something changed in between.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  // A handler may free or unregister any link, this one included: each is looked up again
  // before it is called.
  const std::vector<TChangeLink*> links = FLinks;
  for (TChangeLink* link : links)
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
  // OnChange runs after every still-registered link has been told.
  FOnChange(this);
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  if (!link || std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) return;
  // A link belongs to one list at a time, so a link registered elsewhere is first removed from
  // that list.
  if (link->Sender() && link->Sender() != this) link->Sender()->UnRegisterChanges(link);
  link->SetSender(this);
  FLinks.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  const auto it = std::find(FLinks.begin(), FLinks.end(), link);
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  link->SetSender(nullptr);
}

bool ChangeImageList(TComponent* client, TChangeLink* link, TCustomImageList*& field, TCustomImageList* value) {
  // Setting the same list again does nothing and returns false.
  if (field == value) return false;
  if (field != nullptr) {
    field->UnRegisterChanges(link);
    // The client stops being told when the old list is freed, and instead is told by the new one.
    field->RemoveFreeNotification(client);
  }
  field = value;
  if (value != nullptr) {
    value->RegisterChanges(link);
    value->FreeNotification(client);
  }
  return true;
}

}  // namespace kv
