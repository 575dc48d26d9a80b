// Drag and drop between controls on a shown form, driven by the headless desktop's mouse and
// keyboard: the threshold, the messages targets hear, drop and cancel, drag objects, the
// cursor and the drag image window.
#include <algorithm>
#include <memory>

#include "ControlFixture.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/DragDrop.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv::test {
namespace {

// A panel that shows a drag image list while dragged from.
class TDragSourcePanel : public TTestPanel {
 public:
  using TTestPanel::TTestPanel;
  TDragImageList* images = nullptr;

 protected:
  TDragImageList* GetDragImages() override { return images; }
};

// A drag object supplied by the source, recording how it finished and whether it was freed.
class TRecordingDragObject : public TDragControlObject {
 public:
  TRecordingDragObject(TControl* control, std::vector<std::string>& log, bool& freed)
      : TDragControlObject(control), FLog(log), FFreed(freed) {}
  ~TRecordingDragObject() override { FFreed = true; }
  void Finished(TObject* target, int x, int y, bool accepted) override {
    TDragControlObject::Finished(target, x, y, accepted);
    FLog.push_back("finished " + std::string(accepted ? "accepted" : "refused") +
                   (target != nullptr ? " target" : " none") + " " + std::to_string(x) + "," + std::to_string(y));
  }

 private:
  std::vector<std::string>& FLog;
  bool& FFreed;
};

class DragDropTest : public ControlTest {
 protected:
  DragDropTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 400, 300);
    form->SetColor(clWhite);
    source = MakePanel(10, 10, clBlue);
    accepting = MakePanel(200, 10, clLime);
    refusing = MakePanel(200, 150, clRed);
    source->OnClick = [this](TObject*) { log.push_back("click"); };
    source->OnStartDrag = [this](TObject*, TDragObject*&) { log.push_back("start"); };
    source->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
      log.push_back("end " + Name(target) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    accepting->OnDragOver = [this](TObject*, TObject* src, int x, int y, TDragState state, bool& accept) {
      Over("accepting", src, x, y, state);
      accept = true;
    };
    accepting->OnDragDrop = [this](TObject*, TObject* src, int x, int y) {
      log.push_back("drop " + Name(src) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    refusing->OnDragOver = [this](TObject*, TObject* src, int x, int y, TDragState state, bool& accept) {
      Over("refusing", src, x, y, state);
      accept = false;
    };
    form->Show();
    desktop_.Pump();
  }

  TDragSourcePanel* MakePanel(int x, int y, TColor color) {
    auto* p = new TDragSourcePanel(form);
    p->SetParent(form);
    p->SetBounds(x, y, 100, 60);
    p->SetColor(color);
    return p;
  }
  void Over(const char* who, TObject* src, int x, int y, TDragState state) {
    static const char* const kStates[] = {"enter", "leave", "move"};
    log.push_back(std::string(who) + " " + kStates[state] + " " + Name(src) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  }
  std::string Name(TObject* o) const {
    if (o == nullptr) return "none";
    if (o == source) return "source";
    if (o == accepting) return "accepting";
    if (o == refusing) return "refusing";
    return "object";
  }
  // The screen point of a control's client point.
  TPoint At(TControl* c, int x, int y) const { return c->ClientToScreen({x, y}); }
  void MoveTo(TPoint p) { desktop_.MoveMouse(p.X, p.Y); }
  void PressAt(TPoint p) {
    MoveTo(p);
    desktop_.Press();
  }
  void StartOnPress(bool immediate) {
    source->OnMouseDown = [this, immediate](TObject*, TMouseButtonKind, TShiftState, int, int) {
      source->BeginDrag(immediate);
    };
  }
  TColor32 ScreenPixel(TPoint p) const { return desktop_.Screenshot().Pixel(p.X, p.Y); }

  TForm* form = nullptr;
  TDragSourcePanel* source = nullptr;
  TDragSourcePanel* accepting = nullptr;
  TDragSourcePanel* refusing = nullptr;
  std::vector<std::string> log;
};

// The drag waits for the pointer to move more than the threshold (5) along either axis with
// the button held; a release before that is an ordinary click.
TEST_F(DragDropTest, ThresholdDecidesBetweenClickAndDrag) {
  struct Case {
    int dx, dy;
    bool drags;
  };
  const Case cases[] = {{4, 0, false}, {5, 5, false}, {0, -5, false}, {6, 0, true}, {0, 6, true}, {-6, 2, true}};
  StartOnPress(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    log.clear();
    desktop_.Advance(1000);  // not a double click
    PressAt(At(source, 40, 30));
    EXPECT_TRUE(source->Dragging());  // pending
    MoveTo(At(source, 40 + c.dx, 30 + c.dy));
    EXPECT_EQ(log.empty(), !c.drags);
    desktop_.Release();
    EXPECT_FALSE(source->Dragging());
    // A drag released over its own source (which accepts nothing) ends with no target.
    const std::vector<std::string> expected =
        c.drags ? std::vector<std::string>{"start", "end none 0,0"} : std::vector<std::string>{"click"};
    EXPECT_EQ(log, expected);
  }
}

// A control without a window gets its mouse through its parent; the drag waits and starts
// the same way.
TEST_F(DragDropTest, GraphicControlDragsPastTheThreshold) {
  auto* shape = new TTestShape(form);
  shape->SetParent(form);
  shape->SetBounds(10, 150, 40, 40);
  shape->OnMouseDown = [shape](TObject*, TMouseButtonKind, TShiftState, int, int) { shape->BeginDrag(false, 8); };
  shape->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
    log.push_back("end " + Name(target) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  PressAt(At(shape, 20, 20));
  MoveTo(At(shape, 28, 20));
  EXPECT_TRUE(log.empty());
  MoveTo(At(shape, 29, 20));
  MoveTo(At(accepting, 5, 5));
  desktop_.Release();
  EXPECT_EQ(log, (std::vector<std::string>{"accepting enter object 5,5", "accepting move object 5,5",
                                           "accepting leave object 5,5", "drop object 5,5", "end accepting 5,5"}));
}

TEST_F(DragDropTest, NonImmediateDragWithoutTheButtonHeldDoesNothing) {
  MoveTo(At(source, 40, 30));
  source->BeginDrag(false);
  EXPECT_FALSE(source->Dragging());
  MoveTo(At(source, 80, 30));
  EXPECT_TRUE(log.empty());
}

// Targets hear enter and move when the pointer comes, move while it stays, leave when it
// goes, all in their client coordinates; the source they are told of is the dragged control.
TEST_F(DragDropTest, TargetsHearEnterMoveLeaveAndTheDropGoesToTheAcceptingOne) {
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  EXPECT_TRUE(source->Dragging());
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  log.clear();
  MoveTo(At(refusing, 10, 20));
  EXPECT_EQ(desktop_.ShownCursor(), LoadCursor(IDC_NO));
  MoveTo(At(refusing, 12, 20));
  MoveTo(At(accepting, 30, 40));
  MoveTo(At(accepting, 31, 41));
  desktop_.Release();
  const std::vector<std::string> expected = {
      "refusing enter source 10,20", "refusing move source 10,20",   "refusing move source 12,20",
      "refusing leave source 30,-100", "accepting enter source 30,40", "accepting move source 30,40",
      "accepting move source 31,41",   "accepting leave source 31,41", "drop source 31,41",
      "end accepting 31,41"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(source->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragDropTest, ReleaseOverARefusingTargetCancels) {
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  MoveTo(At(refusing, 10, 20));
  log.clear();
  desktop_.Release();
  EXPECT_EQ(log, (std::vector<std::string>{"refusing leave source 10,20", "end none 0,0"}));
}

// The accepting target's cursor is the source's DragCursor; a refusing one shows crNoDrop.
TEST_F(DragDropTest, CursorFollowsTheTargetsAnswer) {
  source->SetDragCursor(crHandPoint);
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  MoveTo(At(accepting, 10, 10));
  EXPECT_EQ(desktop_.ShownCursor(), LoadCursor(IDC_HAND));
  MoveTo(At(refusing, 10, 10));
  EXPECT_EQ(desktop_.ShownCursor(), LoadCursor(IDC_NO));
  desktop_.Release();
}

TEST_F(DragDropTest, EscCancelsTheDrag) {
  source->SetFocus();
  desktop_.Pump();
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  MoveTo(At(accepting, 10, 10));
  log.clear();
  desktop_.PressKey(VK_ESCAPE);
  EXPECT_EQ(log, (std::vector<std::string>{"accepting leave source 10,10", "end none 0,0"}));
  EXPECT_FALSE(source->Dragging());
  log.clear();
  desktop_.Release();
  MoveTo(At(accepting, 20, 20));
  EXPECT_TRUE(log.empty());
}

TEST_F(DragDropTest, AutomaticModeDragsOnALeftPressWithoutAMouseDown) {
  source->SetDragMode(dmAutomatic);
  source->OnMouseDown = [this](TObject*, TMouseButtonKind, TShiftState, int, int) { log.push_back("down"); };
  PressAt(At(source, 40, 30));
  EXPECT_TRUE(source->Dragging());
  MoveTo(At(accepting, 5, 6));
  desktop_.Release();
  EXPECT_EQ(log.front(), "start");
  EXPECT_EQ(log.back(), "end accepting 5,6");
  EXPECT_EQ(std::count(log.begin(), log.end(), "down"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 0);
}

// A drag object the source supplies is the source targets are told of, finishes after the
// source's end and stays the source's to free.
TEST_F(DragDropTest, SuppliedDragObjectFinishesAndIsNotFreed) {
  bool freed = false;
  std::unique_ptr<TRecordingDragObject> object;
  source->OnStartDrag = [&](TObject*, TDragObject*& dragObject) {
    if (!object) object = std::make_unique<TRecordingDragObject>(source, log, freed);
    dragObject = object.get();
  };
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  MoveTo(At(accepting, 7, 8));
  log.clear();
  desktop_.Release();
  EXPECT_EQ(log, (std::vector<std::string>{"accepting leave object 7,8", "drop object 7,8", "end accepting 7,8",
                                           "finished accepted target 7,8"}));
  EXPECT_FALSE(freed);
  EXPECT_EQ(object->DragTarget(), accepting);
  EXPECT_TRUE(object->Dropped());

  // Reused and cancelled: Finished hears no acceptance and the source no target.
  PressAt(At(source, 40, 30));
  MoveTo(At(refusing, 7, 8));
  log.clear();
  desktop_.Release();
  EXPECT_EQ(log.back(), "finished refused target 0,0");
  EXPECT_EQ(log[log.size() - 2], "end none 0,0");
  EXPECT_FALSE(freed);
}

TEST_F(DragDropTest, EndDragFromCodeDropsOrCancels) {
  StartOnPress(true);
  for (bool drop : {true, false}) {
    SCOPED_TRACE(drop);
    PressAt(At(source, 40, 30));
    MoveTo(At(accepting, 3, 4));
    log.clear();
    source->EndDrag(drop);
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(log.back(), drop ? "end accepting 3,4" : "end none 0,0");
    desktop_.Release();
  }
}

// Freeing the source in the middle of a drag ends it without calling into the freed control.
TEST_F(DragDropTest, FreeingTheSourceCancelsTheDrag) {
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  MoveTo(At(accepting, 3, 4));
  log.clear();
  source->Free();
  source = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"accepting leave object 3,4"}));
  EXPECT_EQ(GetCapture(), nullptr);
  MoveTo(At(accepting, 9, 9));
  desktop_.Release();
  EXPECT_EQ(log.size(), 1u);
}

// The picture follows the pointer in a window the pointer passes through; the mask colour is
// transparent; the window goes with the drop.
TEST_F(DragDropTest, DragImageFollowsThePointerAndGoesWithTheDrop) {
  auto* images = new TDragImageList(form);
  images->SetSize(20, 10);
  TBitmap bmp;
  bmp.SetSize(20, 10);
  bmp.Canvas()->Brush()->SetColor(clFuchsia);
  bmp.Canvas()->FillRect(Rect(0, 0, 10, 10));
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(Rect(10, 0, 20, 10));
  ASSERT_EQ(images->AddMasked(&bmp, clFuchsia), 0);
  EXPECT_FALSE(images->SetDragImage(1, 0, 0));
  ASSERT_TRUE(images->SetDragImage(0, 12, 5));
  source->images = images;
  StartOnPress(true);
  PressAt(At(source, 40, 30));
  for (TPoint p : {At(accepting, 30, 30), At(accepting, 50, 20)}) {
    MoveTo(p);
    HWND wnd = images->DragWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(wnd));
    TRect r;
    GetWindowRect(wnd, r);
    EXPECT_EQ(r, Bounds(p.X - 12, p.Y - 5, 20, 10));
    // Under the pointer is the image's red half; the masked half shows the target.
    EXPECT_EQ(FindDragTarget(p, false), accepting);
    EXPECT_EQ(ScreenPixel(p), clRed32);
    EXPECT_EQ(ScreenPixel({p.X - 8, p.Y}), clLime32);
  }
  HWND wnd = images->DragWindow();
  const TPoint last = At(accepting, 50, 20);
  desktop_.Release();
  EXPECT_EQ(images->DragWindow(), nullptr);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(ScreenPixel(last), clLime32);
  EXPECT_EQ(log.back(), "end accepting 50,20");
}

}  // namespace
}  // namespace kv::test
