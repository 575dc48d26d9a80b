// Image lists: adding and cutting, masks, drawing enabled and disabled, change links, and the
// images in form streams.
#include "VclFixture.h"
#include "platform/gfx/Filters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ImgList.h"

namespace kv::test {
namespace {

class ImageListTest : public VclTest {
 protected:
  // Every test starts with an empty list of 2 x 2 images that no component owns.
  ImageListTest() : list_(new TImageList(nullptr)) {
    RegisterClass<TImageList>();
    list_->SetSize(2, 2);
  }

  // A strip of `cells` 2 x 2 cells, cell i filled with colors[i].
  static TOwned<TBitmap> Strip(const std::vector<TColor>& colors) {
    // The bitmap is 2 pixels wide per cell: three colours give 6 x 2, with cell i starting at x
    // 2i.
    TOwned<TBitmap> b(new TBitmap(2 * static_cast<int>(colors.size()), 2));
    for (size_t i = 0; i < colors.size(); ++i) {
      b->Canvas()->Brush()->SetColor(colors[i]);
      b->Canvas()->FillRect(Bounds(2 * static_cast<int>(i), 0, 2, 2));
    }
    return b;
  }

  TOwned<TImageList> list_;
};

TEST_F(ImageListTest, StripsAreCutIntoCellsAndMasksMakeTransparency) {
  // Add cuts the 6 x 2 strip into three cells and returns the index of the first, 0.
  EXPECT_EQ(list_->Add(Strip({clRed, clLime, clBlue}).get(), nullptr), 0);
  EXPECT_EQ(list_->Count(), 3);
  EXPECT_EQ(list_->Image(1).Pixel(1, 1), Color32(clLime));

  TOwned<TBitmap> keyed = Strip({clFuchsia});
  keyed->Canvas()->SetPixel(0, 0, clNavy);
  // Fuchsia pixels become fully transparent (0) while the navy pixel stays. The new image takes
  // index 3 after the three already added.
  EXPECT_EQ(list_->AddMasked(keyed.get(), clFuchsia), 3);
  EXPECT_EQ(list_->Image(3).Pixel(0, 0), Color32(clNavy));
  EXPECT_EQ(list_->Image(3).Pixel(1, 1), 0u);

  TOwned<TBitmap> mask = Strip({clBlack});
  mask->Canvas()->SetPixel(1, 0, clWhite);
  // Where the mask is white the pixel becomes transparent; where it is black the image pixel is
  // kept.
  list_->Replace(0, Strip({clYellow}).get(), mask.get());
  EXPECT_EQ(list_->Image(0).Pixel(0, 0), Color32(clYellow));
  EXPECT_EQ(list_->Image(0).Pixel(1, 0), 0u);

  TBitmap got;
  EXPECT_TRUE(list_->GetBitmap(0, &got));
  EXPECT_EQ(got.Width(), 2);
  EXPECT_EQ(got.PixelFormat(), pf32bit);
  EXPECT_EQ(got.AlphaFormat(), afDefined);
  // Each pixel takes four bytes, so bytes 4 to 7 of row 0 belong to pixel 1,0.
  EXPECT_EQ(got.ScanLine(0)[7], 0);  // the masked pixel's alpha
  EXPECT_FALSE(list_->GetBitmap(9, &got));

  // Moving image 0 to index 3 shifts the others down by one. Delete(0) then leaves three images.
  list_->Move(0, 3);
  EXPECT_EQ(list_->Image(3).Pixel(0, 0), Color32(clYellow));
  list_->Delete(0);
  EXPECT_EQ(list_->Count(), 3);
  EXPECT_THROW(list_->Delete(3), EInvalidOperation);
  // A null bitmap adds nothing and returns -1, and Delete(-1) empties the list.
  EXPECT_EQ(list_->Add(nullptr, nullptr), -1);
  list_->Delete(-1);
  EXPECT_EQ(list_->Count(), 0);
}

TEST_F(ImageListTest, ColorDepthDecidesWhetherPartialAlphaSurvives) {
  TBitmap32 translucent(2, 2);
  translucent.Clear(0x60FF0000);
  struct Case {
    TColorDepth depth;
    TColor32 kept;
  };
  // At cd24Bit the translucent pixel comes out as 0, while cd32Bit keeps it unchanged. Clear
  // between cases makes the next image index 0 again.
  for (const Case& c : {Case{cd24Bit, 0}, Case{cd32Bit, 0x60FF0000}}) {
    list_->SetColorDepth(c.depth);
    list_->AddImage(translucent);
    EXPECT_EQ(list_->Image(0).Pixel(0, 0), c.kept) << c.depth;
    list_->Clear();
  }
}

TEST_F(ImageListTest, DrawsEnabledInColourAndDisabledInGrey) {
  list_->Add(Strip({clRed}).get(), nullptr);
  struct Case {
    bool enabled;
    TColor bk;
    TColor32 seen;
  };
  const TColor32 grey = ColorToGrayscale(clRed32);
  // When disabled, the red image is drawn in grey. A blue background colour does not show through
  // the opaque image.
  const Case cases[] = {{true, clNone, clRed32}, {false, clNone, grey}, {true, clBlue, clRed32}};
  for (const Case& c : cases) {
    list_->SetBkColor(c.bk);
    TBitmap target(5, 5);
    target.SetPixelFormat(pf24bit);
    // Drawn at 1,2, the 2 x 2 image covers x 1 to 2 and y 2 to 3, so pixel 3,3 stays white.
    list_->Draw(target.Canvas(), 1, 2, 0, c.enabled);
    TBitmap32 seen;
    seen.Assign(&target);
    EXPECT_EQ(seen.Pixel(1, 2), c.seen) << c.enabled;
    EXPECT_EQ(seen.Pixel(2, 3), c.seen);
    EXPECT_EQ(seen.Pixel(3, 3), clWhite32);
    // Index 7 is past the only image, so this draw leaves pixel 0,0 white.
    list_->Draw(target.Canvas(), 0, 0, 7);  // out of range: nothing
    seen.Assign(&target);
    EXPECT_EQ(seen.Pixel(0, 0), clWhite32);
  }
}

TEST_F(ImageListTest, ChangeLinksHearEveryChangeAndSurviveEitherSideGoingFirst) {
  std::vector<std::string> heard;
  TOwned<TChangeLink> a(new TChangeLink());
  auto* b = new TChangeLink();
  a->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, list_.get());
    heard.push_back("a");
  };
  b->OnChange = [&](TObject*) { heard.push_back("b"); };
  int events = 0;
  list_->SetOnChange([&](TObject*) { ++events; });
  list_->RegisterChanges(a.get());
  list_->RegisterChanges(b);
  EXPECT_EQ(a->Sender(), list_.get());

  list_->Add(Strip({clRed}).get(), nullptr);
  list_->SetBkColor(clGreen);
  // Each change calls a and then b, in the order they were registered. The list's own OnChange
  // also fires once per change.
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_EQ(events, 2);

  // A link freed from inside a notification is not called afterwards.
  heard.clear();
  // a deletes b during the notification for Clear, and b is not called after that.
  a->OnChange = [&](TObject*) {
    heard.push_back("a");
    delete b;
  };
  list_->Clear();
  EXPECT_EQ(heard, (std::vector<std::string>{"a"}));

  // Updates coalesce into one notification.
  heard.clear();
  a->OnChange = [&](TObject*) { heard.push_back("a"); };
  // Between BeginUpdate and EndUpdate the two Adds notify nobody. EndUpdate then sends a single
  // notification.
  list_->BeginUpdate();
  list_->Add(Strip({clRed}).get(), nullptr);
  list_->Add(Strip({clRed}).get(), nullptr);
  EXPECT_TRUE(heard.empty());
  list_->EndUpdate();
  EXPECT_EQ(heard, (std::vector<std::string>{"a"}));

  // Freeing the list unhooks the link, which leaves Sender null.
  list_.reset();
  EXPECT_EQ(a->Sender(), nullptr);  // and freeing the link now touches nothing
}

TEST_F(ImageListTest, ImagesRoundTripInBothStreamFormats) {
  list_->SetName(u"Images");
  list_->SetColorDepth(cd32Bit);
  list_->Add(Strip({clRed, clBlue}).get(), nullptr);
  TBitmap32 translucent(2, 2);
  translucent.Clear(0x60123456);
  // The strip adds two images and this is the third, so the list holds 3. The last one keeps its
  // partial alpha under cd32Bit.
  list_->AddImage(translucent);
  const std::string text = Text(list_.get());
  // The text form carries the pixels as a hex Bitmap block next to Width.
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos);
  EXPECT_NE(text.find("Width = 2"), std::string::npos);
  for (int form = 0; form < 2; ++form) {
    TOwned<TImageList> copy(new TImageList(nullptr));
    // Round 0 reads the text form and round 1 the binary form of the same list.
    if (form == 0) ReadText(text, copy.get());
    else ReadBinary(Binary(list_.get()), copy.get());
    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->Width(), 2);
    EXPECT_EQ(copy->Image(1).Pixel(0, 0), Color32(clBlue));
    EXPECT_EQ(copy->Image(2).Pixel(1, 1), 0x60123456u);
  }
}

TEST_F(ImageListTest, BadImageBlocksAreRefusedAndChangeNothing) {
  list_->Add(Strip({clRed}).get(), nullptr);
  const std::string header = "4B56494C01000000";  // "KVIL", version 1
  struct Case {
    const char* what;
    std::string block;
  };
  // Each block breaks one rule of the image data, and the reader must throw before it changes the
  // list.
  const Case cases[] = {
      {"shorter than the header", "4B56494C"},
      {"wrong magic", "4B56494D01000000010000000100000000000000"},
      {"unknown version", "4B56494C02000000010000000100000000000000"},
      {"zero width", header + "000000000100000000000000"},
      {"side above the cap", header + "0100000001400000" + "00000000"},
      {"negative count", header + "0100000001000000FFFFFFFF"},
      {"count past the pixel cap", header + "0040000000400000" + "02000000"},
      {"pixels missing", header + "010000000100000001000000"},
      {"bytes left over", header + "01000000010000000100000000000000" + "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The block is wrapped in a form text so that ReadText reads it into the existing list.
    const std::string text = "object L: TImageList\n  Bitmap = {" + c.block + "}\nend\n";
    try {
      ReadText(text, list_.get());
      // This line is reached only if the bad block was read without a throw.
      ADD_FAILURE();
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find("Invalid image list data"), std::string::npos) << e.what();
    }
    // After the failed read the list still holds its one red image.
    ASSERT_EQ(list_->Count(), 1);
    EXPECT_EQ(list_->Image(0).Pixel(0, 0), Color32(clRed));
  }
}

}  // namespace
}  // namespace kv::test
