/*
 * Implements an image list component whose collection items each pair a resource id and
 * description with an owned SVG brush. Edits to any item field, including edits made inside its
 * brush, are routed to the item's Changed(false). AddSvg appends through the collection, and
 * FindByResID scans it in index order.
 */
#include "skin/uKvSkinSvgImageList.h"

#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinSvgImageItem)
KV_IMPLEMENT_CLASS(TKvSkinSvgImageCollection)
KV_IMPLEMENT_CLASS(TKvSkinSvgImageList)

namespace {
// Runs during static initialisation; the comma expression turns the registration call into a bool
// so it can initialise a namespace-scope constant.
const bool kRegistered = (RegisterClass<TKvSkinSvgImageList>(), true);
}  // namespace

TKvSkinSvgImageItem::TKvSkinSvgImageItem(TCollection* collection)
    : TCollectionItem(collection), FSVGData(new TKvSvgBrush) {
  // The lambda captures the item, so any brush edit made through SVGData() or SetSVGData reaches
  // the item as Changed(false).
  FSVGData->OnChange = [this](TObject*) { Changed(false); };
}

void TKvSkinSvgImageItem::Publish(TPublisher& p) {
  p.Str("ResID", &TKvSkinSvgImageItem::ResID, &TKvSkinSvgImageItem::SetResID);
  p.Object("SVGData", &TKvSkinSvgImageItem::SVGData);
  p.Str("Description", &TKvSkinSvgImageItem::Description, &TKvSkinSvgImageItem::SetDescription);
}

void TKvSkinSvgImageItem::SetResID(const String& value) {
  if (FResID == value) return;
  FResID = value;
  Changed(false);
}

void TKvSkinSvgImageItem::SetDescription(const String& value) {
  if (FDescription == value) return;
  FDescription = value;
  Changed(false);
}

// Copies fields directly, so ResID and Description raise no Changed here; the notification comes
// from the brush's Assign, which calls Changed and so the OnChange hook set in the constructor.
void TKvSkinSvgImageItem::Assign(const TPersistent* source) {
  if (const auto* item = As<TKvSkinSvgImageItem>(source)) {
    FResID = item->FResID;
    FDescription = item->FDescription;
    FSVGData->Assign(item->FSVGData.get());
    return;
  }
  inherited::Assign(source);
}

TKvSkinSvgImageList::TKvSkinSvgImageList(TComponent* owner)
    : TComponent(owner), FImages(new TKvSkinSvgImageCollection(this, TKvSkinSvgImageItem::StaticClassInfo())) {}

void TKvSkinSvgImageList::Publish(TPublisher& p) {
  p.Integer("Width", &TKvSkinSvgImageList::Width, &TKvSkinSvgImageList::SetWidth).Default(16);
  p.Integer("Height", &TKvSkinSvgImageList::Height, &TKvSkinSvgImageList::SetHeight).Default(16);
  p.Bool("AutoRefresh", &TKvSkinSvgImageList::AutoRefresh, &TKvSkinSvgImageList::SetAutoRefresh).Default(0);
  p.Object("Images", &TKvSkinSvgImageList::Images);
}

// Each setter on the fresh item fires its own Changed when the value differs; a null svgData
// leaves the new item's empty brush in place.
int TKvSkinSvgImageList::AddSvg(const String& resID, const TKvSvgBrush* svgData, const String& description) {
  TKvSkinSvgImageItem* item = FImages->Add();
  item->SetResID(resID);
  if (svgData) item->SetSVGData(svgData);
  item->SetDescription(description);
  return item->Index();
}

int TKvSkinSvgImageList::FindByResID(const String& resID) const {
  for (int i = 0; i < FImages->Count(); ++i)
    if (SameText(FImages->Items(i)->ResID(), resID)) return i;
  return -1;
}

}  // namespace kv
