// The tab controls of the control framework: TCustomTabControl over the window system's tab
// control, and TPageControl with its pages (TTabSheet).
//
// The tab control's own behaviour (items, layout, selection, hit testing, clicks and
// keys, plain painting) lives in the window procedure TabControlWndProc, the procedure of the
// window class "SysTabControl32". TCustomTabControl makes it its default procedure, so every
// message a control class does not answer ends there, and a descendant can let the tab
// control answer first (Base::Dispatch) and then correct the answer.
#pragma once

#include <vector>

#include "platform/vcl/Controls.h"

namespace kv {

class TCanvas;
class TCustomImageList;
class TChangeLink;
class TPageControl;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };

class TCustomTabControl;
// (sender, AllowChange): clear AllowChange to keep the current tab.
using TTabChangingEvent = TEvent<TObject*, bool&>;
// (control, tab index, tab rectangle, active): paints one tab of an owner-drawn control.
using TDrawTabEvent = TEvent<TCustomTabControl*, int, const TRect&, bool>;
// (sender, tab index, image index): the image a tab shows.
using TTabGetImageEvent = TEvent<TObject*, int, int&>;

// The tab control's window procedure; any message it does not know goes to DefWindowProc.
LRESULT TabControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the class "SysTabControl32" (once).
void EnsureTabControlClass();

class TCustomTabControl : public TWinControl {
  KV_CLASS(TCustomTabControl, TWinControl)
 public:
  explicit TCustomTabControl(TComponent* owner);
  ~TCustomTabControl() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  // 0: the height the tab control takes from its font.
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int value);
  // 0: each tab as wide as its caption.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);

  // The selected tab among the tabs shown (-1: none). Setting it raises no change events.
  int TabIndex() const;
  void SetTabIndex(int value);
  int TabCount() const { return static_cast<int>(FTabs.size()); }
  // The tab under a client point, -1 when none.
  int IndexOfTabAt(int x, int y) const;
  // The rectangle of tab `index` in client coordinates (empty when there is no such tab).
  TRect TabRect(int index) const;
  int RowCount() const;
  // The page area: the client rectangle less the tabs and the frame.
  TRect DisplayRect() const;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

 protected:
  struct TTabEntry {
    String Caption;
    TObject* Data = nullptr;
  };

  virtual bool CanChange();
  virtual void Change();
  virtual void DrawTab(TCanvas& canvas, int tabIndex, const TRect& rect, bool active);
  virtual int GetImageIndex(int tabIndex);
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void PaintWindow(HDC dc) override;
  void AdjustClientRect(TRect& rect) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

  // The tab list; the window's items follow it.
  void SetTabs(std::vector<TTabEntry> tabs, int selected);
  TObject* TabData(int index) const;
  // The item size sent to the tab control: (TabWidth, TabHeight) unless a descendant decides.
  virtual void UpdateTabSize();
  void SetItemSize(int width, int height);
  void UpdateTabImages();

  TTabPosition FTabPosition = tpTop;
  bool FMultiLine = false;
  int FTabHeight = 0;
  int FTabWidth = 0;
  bool FHotTrack = false;
  bool FOwnerDraw = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  TTabStyle FStyle = tsTabs;
  TCustomImageList* FImages = nullptr;
  std::vector<TTabEntry> FTabs;
  int FTabIndex = -1;  // kept while there is no window

 private:
  void CNNotify(TMessage& m);
  void SendTabs();
  void ImageListChange(TObject*);
  TChangeLink* FImageChangeLink = nullptr;
};

class TTabSheet : public TWinControl {
  KV_CLASS(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* value);
  // The place among the page control's pages (-1 without one).
  int PageIndex() const;
  void SetPageIndex(int value);
  // The place among the tabs shown (-1 when the tab is hidden or there is no page control).
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool value);

  // A page read from a form file becomes a page of the page control it is read into.
  void SetParentComponent(TComponent* value) override;

 protected:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = 0;
  bool FHighlighted = false;
};

class TPageControl : public TCustomTabControl {
  KV_CLASS(TPageControl, TCustomTabControl)
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int index) const;
  int IndexOfPage(const TTabSheet* page) const;
  // The next (previous) page after `current` in page order, going round; with
  // checkTabVisible only pages whose tab shows. nullptr when there is none.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  // Selects the next (previous) page as a user would: CanChange decides, Change follows.
  void SelectNextPage(bool goForward, bool checkTabVisible = true);

  // Pages in page order (their z-order changes as they are shown).
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

 protected:
  void Change() override;
  int GetImageIndex(int tabIndex) override;
  void Loaded() override;
  // A page's caption, tab visibility or place changed: the tabs are made again.
  void UpdateTabs();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, int index);
  void ChangeActivePage(TTabSheet* page);
  void UpdateActivePage();
  void CMDialogKey(TMessage& m);
};

}  // namespace kv
