// The markup label: its caption is drawn by the markup renderer (uKvSkinHtmlDraw.h), laid out
// by the label's alignments. Links light up in HyperLinkFontHotColor under the pointer, turn
// the cursor into a hand, and fire OnHyperLinkClick when released with one of
// HyperLinkMouseButtons.
#pragma once

#include "platform/vcl/MouseButtons.h"
#include "text/uKvSkinHtmlDraw.h"
#include "text/uKvSkinLabel.h"

namespace kv {

// (sender, the link's HREF).
using TKvSkinHyperLinkClickEvent = TEvent<TObject*, const String&>;
// The mouse buttons a link answers to.
using TKvSkinHTLabelMouseButtons = TMouseButtons;
extern const TEnumNames kMouseButtonNames;

class TKvSkinCustomHtmlLabel : public TKvSkinCustomLabel {
  KV_CLASS(TKvSkinCustomHtmlLabel, TKvSkinCustomLabel)
 public:
  explicit TKvSkinCustomHtmlLabel(TComponent* owner);
  static void Publish(TPublisher&) {}

  TKvSkinHTLabelMouseButtons HyperLinkMouseButtons() const { return FHyperLinkMouseButtons; }
  void SetHyperLinkMouseButtons(TKvSkinHTLabelMouseButtons value) { FHyperLinkMouseButtons = value; }
  TColor HyperLinkFontHotColor() const { return FHyperLinkFontHotColor; }
  void SetHyperLinkFontHotColor(TColor value);
  double SuperSubScriptRatio() const { return FSuperSubScriptRatio; }
  void SetSuperSubScriptRatio(double value);
  // True while the pointer is over a link; the link's HREF.
  bool HyperlinkHovered() const { return FHyperlinkHovered; }
  const String& HoveredLinkName() const { return FOldLinkName; }
  // Where the markup was laid out at the last paint (the rectangle links are hit-tested in).
  const TRect& LayoutRect() const { return FLayoutRect; }

  // Measures the markup in the control's font as set (style included); the label base runs
  // it on Loaded, caption changes and when AutoSize is switched on.
  void AdjustBounds() override;
  void Dispatch(TMessage& m) override;

  TKvSkinHyperLinkClickEvent OnHyperLinkClick;

 protected:
  void PaintText(TBitmap32& buffer) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  // The client rectangle narrowed to the markup's extent by the alignments.
  TRect ComputeLayoutRect(TBitmap32& buffer);

 private:
  // The control's font scaled for its DPI, with the style cleared (markup alone sets it).
  void MarkupFont(TFont& font) const;
  // The link under (x, y), hit-tested in the last layout rectangle.
  bool LinkAt(int x, int y, String& link);

  TRect FLayoutRect;
  bool FHyperlinkHovered = false;
  int FMouseX = 0;
  int FMouseY = 0;
  TKvSkinHTLabelMouseButtons FHyperLinkMouseButtons = MouseButtonBit(mbLeft);
  double FSuperSubScriptRatio = DefaultSuperSubScriptRatio;
  TColor FHyperLinkFontHotColor = clRed;
  String FOldLinkName;
};

class TKvSkinHtmlLabel : public TKvSkinCustomHtmlLabel {
  KV_CLASS(TKvSkinHtmlLabel, TKvSkinCustomHtmlLabel)
 public:
  explicit TKvSkinHtmlLabel(TComponent* owner) : TKvSkinCustomHtmlLabel(owner) {}
  static void Publish(TPublisher& p);
};

}  // namespace kv
