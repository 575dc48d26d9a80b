// The skinned list view: a list view without native bars or frame whose scrolling shows in
// two separate skinned scroll bars, and whose column header is painted by the component (flat
// sections in HeaderBgColor with HeaderPenColor lines, HeaderHeight high).
//
// The header window the list view makes is announced to it with WM_PARENTNOTIFY; the list
// subclasses it (SetWindowSubclass, this object as the reference) and answers its layout,
// position and paint messages in HeaderWndProc. The subclass is removed when the header is
// replaced or the list view goes away.
#pragma once

#include "forms/uKvSkinScrollBar.h"
#include "platform/vcl/ListView.h"

namespace kv {

class TCanvas;

// Shortens s with "..." until it fits w pixels in the canvas's font; a text that fits stays,
// and when not even "..." fits the result is "..." alone.
void CorrectTextbyWidth(TCanvas* canvas, String& s, int w);

class TKvSkinCustomListView : public TCustomListView {
  KV_CLASS(TKvSkinCustomListView, TCustomListView)
 public:
  explicit TKvSkinCustomListView(TComponent* owner);
  ~TKvSkinCustomListView() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;

  // In 96-DPI pixels; the setters take effect at the next header layout or paint.
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int value) { FHeaderHeight = value; }
  TColor HeaderBgColor() const { return FHeaderBgColor; }
  void SetHeaderBgColor(TColor value) { FHeaderBgColor = value; }
  TColor HeaderPenColor() const { return FHeaderPenColor; }
  void SetHeaderPenColor(TColor value) { FHeaderPenColor = value; }
  // The bars are not owned; a bar that is freed is forgotten.
  TKvSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  void SetVScrollBar(TKvSkinScrollBar* value);
  TKvSkinScrollBar* HScrollBar() const { return FHScrollBar; }
  void SetHScrollBar(TKvSkinScrollBar* value);
  // Raised after a bar scrolled the list; Sender is the bar.
  TNotifyEvent OnScrollBarChange;

  // Copies the list's scroll state into the bars.
  void UpDateScrollBars();
  // The subclassed header window (null when none).
  HWND HeaderHandle() const { return FHeaderHandle; }
  void PaintHeader(HDC dc);
  void DrawHeaderSection(TCanvas& canvas, TListColumn* column, const TRect& r);
  TRect GetHeaderSectionRect(int index);
  void HeaderWndProc(TMessage& message);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void CreateParams(TCreateParams& params) override;
  void Change(TListItem* item, TItemChange change) override;

 private:
  // A bar's OnChange handler bound to this list view (its type tells it from others).
  struct TBarLink;
  friend LRESULT SkinListHeaderProc(HWND, UINT, WPARAM, LPARAM, uintptr_t, uintptr_t);
  void HeaderCreated(HWND header);
  void ReleaseHeader();
  void BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value, bool horizontal);
  void ReleaseBar(TKvSkinScrollBar* bar);
  void BarChanged(bool horizontal);
  int ItemZeroHeight() const;
  bool SetBarVisible(TKvSkinScrollBar* bar, bool visible);
  bool SyncPixelBar(TKvSkinScrollBar* bar, int kind, int extent, int& oldPos, bool setChanges);
  bool SyncReportVBar();
  bool SyncListHBar();

  HWND FHeaderHandle = nullptr;
  int FHeaderHeight = 25;
  TKvSkinScrollBar* FVScrollBar = nullptr;
  TKvSkinScrollBar* FHScrollBar = nullptr;
  bool FLockUpdate = false;
  int FOldVScrollBarPos = 0;
  int FOldHScrollBarPos = 0;
  bool FInCheckScrollBars = false;
  TColor FHeaderPenColor = static_cast<TColor>(0xFBF1E8);
  TColor FHeaderBgColor = static_cast<TColor>(0xFCFCFC);
};

class TKvSkinListView : public TKvSkinCustomListView {
  KV_CLASS(TKvSkinListView, TKvSkinCustomListView)
 public:
  using TKvSkinCustomListView::TKvSkinCustomListView;
  static void Publish(TPublisher&) {}
};

}  // namespace kv
