// The frame animation control on the virtual clock: the frames and events of each kind of run,
// and the lists it may be given (none, empty, freed).
#include <string>
#include <vector>

#include "FormFixture.h"
#include "controls/uKvSkinAnimation.h"

namespace kv::test {

namespace {

// An image list of `count` 8 x 8 frames, frame i filled with grey level 40 i.
TImageList* Frames(TComponent* owner, int count) {
  auto* list = new TImageList(owner);
  list->SetSize(8, 8);
  list->SetColorDepth(cd32Bit);
  for (int i = 0; i < count; ++i) {
    TBitmap32 frame(8, 8);
    const uint8_t v = static_cast<uint8_t>(40 * i);
    frame.Clear(Color32(v, v, v));
    list->AddImage(frame);
  }
  return list;
}

}  // namespace

class AnimationTest : public SkinFormTest {
 protected:
  AnimationTest() {
    anim = Place<TKvSkinAnimation>(form, 10, 10, 40, 40);
    anim->SetDelay(10);
    anim->OnProcess = [this](TObject*) { log += "p" + std::to_string(anim->CurrentFrame()) + " "; };
    anim->OnFinish = [this](TObject*) { log += "finish "; };
  }
  // The frame after each of `ticks` timer ticks.
  std::string Run(int ticks) {
    std::string frames;
    for (int i = 0; i < ticks; ++i) {
      desktop_.Advance(10);
      frames += std::to_string(anim->CurrentFrame()) + " ";
    }
    return frames;
  }
  TKvSkinAnimation* anim = nullptr;
  std::string log;
};

TEST_F(AnimationTest, RunsForwardBackwardAndBackAndForth) {
  const struct {
    int images;
    bool loop, reverse;
    int start, ticks;
    const char* frames;
    const char* events;
    bool playing;
  } cases[] = {
      {5, false, false, 0, 6, "1 2 3 4 4 4 ", "p1 p2 p3 p4 finish ", false},
      {5, false, true, 5, 7, "4 3 2 1 0 -1 -1 ", "p4 p3 p2 p1 p0 finish ", false},
      {3, true, true, 0, 7, "1 2 1 0 1 2 1 ", "", true},
      {3, true, false, 0, 5, "1 2 0 1 2 ", "p1 p2 p1 p2 ", true},
  };
  Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.images) + (c.loop ? " loop" : "") + (c.reverse ? " reverse" : ""));
    anim->SetImages(Frames(form, c.images));
    anim->SetLoop(c.loop);
    anim->SetReverse(c.reverse);
    log.clear();
    anim->Start();
    EXPECT_EQ(anim->CurrentFrame(), c.start);
    EXPECT_EQ(Run(c.ticks), c.frames);
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(anim->Playing(), c.playing);
    anim->Stop();
  }
}

// A delay of 0 still plays (as fast as window timers go, every 10 ms), rather than freezing.
TEST_F(AnimationTest, ZeroDelayStillPlays) {
  anim->SetImages(Frames(form, 4));
  anim->SetDelay(0);
  Show();
  anim->Start();
  desktop_.Advance(10);
  desktop_.Advance(10);
  EXPECT_EQ(anim->CurrentFrame(), 2);
}

TEST_F(AnimationTest, SizesToItsListAndDrawsTheFrameInTheMiddle) {
  Show();
  anim->SetImages(nullptr);  // no list: the size stays
  EXPECT_EQ(anim->Width(), 40);
  anim->SetAutoSize(false);
  anim->SetImages(Frames(form, 3));
  EXPECT_EQ(anim->Width(), 40);
  anim->SetImages(nullptr);
  anim->SetAutoSize(true);
  TImageList* list = Frames(form, 3);
  anim->SetImages(list);
  EXPECT_EQ(anim->Width(), 8);
  anim->SetBounds(10, 10, 20, 20);
  anim->SetCurrentFrame(7);  // past the end: the last frame shows
  desktop_.Pump();
  const TPoint middle = anim->ClientToScreen({10, 10});
  EXPECT_EQ(desktop_.Screenshot(Bounds(middle.X, middle.Y, 1, 1)).Pixel(0, 0), Color32(80, 80, 80));
  // The list goes: the control lets go of it and draws no frame.
  list->Free();
  EXPECT_EQ(anim->Images(), nullptr);
  anim->Invalidate();
  desktop_.Pump();
}

TEST_F(AnimationTest, EmptyListShowsNothingAndTicksSafely) {
  anim->SetImages(Frames(form, 0));
  anim->SetLoop(false);
  Show();
  anim->Start();
  Run(3);
  EXPECT_EQ(log, "finish ");
  EXPECT_FALSE(anim->Playing());
}

// A handler may free the control that raised it.
TEST_F(AnimationTest, FinishHandlerMayFreeTheControl) {
  anim->SetImages(Frames(form, 2));
  anim->SetLoop(false);
  anim->OnFinish = [this](TObject*) {
    // Freeing the control frees this handler too: nothing of it is touched afterwards.
    TKvSkinAnimation* self = anim;
    anim = nullptr;
    self->Free();
  };
  Show();
  anim->Start();
  for (int i = 0; i < 3; ++i) desktop_.Advance(10);
  EXPECT_EQ(anim, nullptr);
}

}  // namespace kv::test
