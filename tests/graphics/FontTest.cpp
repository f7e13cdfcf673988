/*
 * Checks the path from a font description to a native font and back, and the two owners of native
 * fonts. A description holds pixel heights and notifies on change, while conversion asks for three
 * quarters of that number in points. CFont keeps a native font of its own and remakes it after a
 * change; CSharedFont takes one from a manager, which counts the users of each key. Expected
 * family names and traits rely on the pinned test font set.
 */
#include "Nimbal/Graphics/Font.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Nimbal/Graphics/NativeGraphics.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/EventRecorder.h"

using namespace Nimbal::Graphics;
using NimbalTest::CEventRecorder;

namespace {

// Leaves width, quality, underline, escapement and the flag at their defaults, so tests that need
// them set them afterwards.
CFontDescription Description(const char* face, int height, int weight, bool italic = false) {
  CFontDescription d;
  d.SetFace(face);
  d.SetHeight(height);
  d.SetWeight(weight);
  d.SetItalic(italic);
  return d;
}

TEST(FontDescription, StartsWithDefaultsAndNotifiesOnlyRealChanges) {
  CFontDescription d;
  EXPECT_STREQ("", d.GetFace());
  EXPECT_EQ(0, d.GetWidth());
  EXPECT_EQ(0, d.GetHeight());
  EXPECT_EQ(1, d.GetQuality());
  EXPECT_EQ(400, d.GetWeight());
  EXPECT_FALSE(d.IsItalic() || d.IsUnderline() || d.GetFlag());
  EXPECT_EQ(0.0f, d.GetEscapement());

  CEventRecorder recorder;
  d.GetChangeEvent().Connect(recorder.Listener("changed"));
  d.SetHeight(12);
  d.SetHeight(12);
  d.SetFace("A");
  d.SetFace("A");
  d.SetEscapement(0.0f);
  EXPECT_EQ("changed changed", recorder.Log());

  // The copy is changed while only d has a listener, so the third event can come only from
  // CopyFrom.
  CFontDescription underlined(d);
  underlined.SetUnderline(true);
  d.CopyFrom(underlined);
  EXPECT_TRUE(d.IsUnderline());
  d.CopyFrom(underlined);  // identical: nothing
  EXPECT_EQ("changed changed changed", recorder.Log());
}

TEST(FontDescription, KeyIgnoresWidthQualityUnderlineAndFlag) {
  CFontDescription a = Description("Face", 12, 700);
  CFontDescription b(a);
  b.SetQuality(3);
  b.SetWidth(9);
  b.SetUnderline(true);
  b.SetFlag(true);
  EXPECT_TRUE(IsSameFontKey(a, b));
  EXPECT_EQ(HashFontKey(a), HashFontKey(b));
  // The hash takes in the face name alone, as h = h * 5 + character: 70 * 125 + 97 * 25 + 99 * 5 +
  // 101 = 11771. Fonts that differ only in height or weight therefore collide, and IsSameFontKey
  // has to tell them apart.
  EXPECT_EQ(5u * 'F' * 5 * 5 + 5 * 5 * 'a' + 5 * 'c' + 'e', HashFontKey(a));
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type. Each change is applied to a fresh copy, so every key field is tested alone.
  for (auto change : {+[](CFontDescription& d) { d.SetFace("Other"); },
                      +[](CFontDescription& d) { d.SetHeight(13); },
                      +[](CFontDescription& d) { d.SetWeight(400); },
                      +[](CFontDescription& d) { d.SetItalic(true); },
                      +[](CFontDescription& d) { d.SetEscapement(90.0f); }}) {
    CFontDescription c(a);
    change(c);
    EXPECT_FALSE(IsSameFontKey(a, c));
  }
}

TEST(NativeFontConversion, AsksForPointsAndKeepsThePlainFaceWithoutTheTrait) {
  struct SCase {
    int height, weight;
    bool italic;
    double points;
    unsigned traits;
  } cases[] = {
      {16, 700, false, 12.0, kNativeFontBold},
      {16, 600, false, 12.0, 0},
      {16, 400, true, 12.0, 0},  // no slanted face in the test set: the plain one stays
      {20, 700, true, 15.0, 0},  // bold and italic together does not exist either
  };
  // Points are height * 0.75, so 16 gives 12 and 20 gives 15. Weight 700 asks for bold and 600
  // does not. When the wanted traits cannot be had together, none is applied: bold italic ends up
  // plain, not bold.
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << "/" << c.weight << "/" << c.italic);
    CNativeFont* font = CreateNativeFont(Description(GraphicsTest::kTestFamily, c.height, c.weight, c.italic));
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(c.points, font->GetSize());
    EXPECT_EQ(c.traits, font->GetTraits());
    EXPECT_STREQ("DejaVu Sans", font->GetFamilyName());
    font->Release();
  }

  CNativeFont* nine = CNativeFont::CreateWithName(GraphicsTest::kTestFamily, 9.0);
  CNativeFont* bold = nine->CreateCopyWithTraits(kNativeFontBold);
  // Starts from values that differ from the expected ones, so each check below proves that
  // ReadNativeFont overwrote the field, including those a native font does not supply.
  CFontDescription read = Description("x", 1, 400, true);
  read.SetUnderline(true);
  read.SetWidth(5);
  read.SetEscapement(30.0f);
  ReadNativeFont(bold, read);
  EXPECT_STREQ("DejaVu Sans", read.GetFace());
  // 9 points / 0.75 = 12 pixels.
  EXPECT_EQ(12, read.GetHeight());
  EXPECT_EQ(700, read.GetWeight());
  EXPECT_FALSE(read.IsItalic());
  EXPECT_EQ(2, read.GetQuality());
  EXPECT_EQ(0.0f, read.GetEscapement());
  EXPECT_EQ(0, read.GetWidth());
  EXPECT_FALSE(read.IsUnderline());
  bold->Release();
  nine->Release();
}

TEST(NativeFontConversion, RefusesSizesTheTextLibraryCannotServe) {
  // Heights in pixels through the description; null where no font may be made.
  const struct {
    int height;
    bool made;
    double points;
  } heights[] = {{1024, true, 768.0}, {1025, false, 0.0}, {100000, false, 0.0}, {0, true, 12.0}, {-3, true, 12.0}};
  // The limit applies to the pixel height itself: 1025 would be only 768.75 points, well under the
  // 1024 points accepted below, yet no font is made. Zero and negative heights fall back to 12
  // points.
  for (const auto& c : heights) {
    SCOPED_TRACE(c.height);
    CNativeFont* font = CreateNativeFont(Description(GraphicsTest::kTestFamily, c.height, 400));
    EXPECT_EQ(c.made, font != nullptr);
    if (font != nullptr) {
      EXPECT_EQ(c.points, font->GetSize());
    }
    ReleaseIfNotNull(font);
  }
  // Points asked directly: beyond the bound, or not a number, nothing is asked of the library.
  const double points[] = {1024.5, 75000.0, HUGE_VAL, NAN};
  for (double size : points) {
    SCOPED_TRACE(size);
    EXPECT_EQ(nullptr, CNativeFont::CreateWithName(GraphicsTest::kTestFamily, size));
  }
  // The bound in points is inclusive: 1024.0 is made, 1024.5 above is not.
  CNativeFont* largest = CNativeFont::CreateWithName(GraphicsTest::kTestFamily, 1024.0);
  ASSERT_NE(nullptr, largest);
  EXPECT_EQ(1024.0, largest->GetSize());
  largest->Release();

  // A font whose description asks too much has no native font.
  CFont font(Description(GraphicsTest::kTestFamily, 100000, 400));
  EXPECT_EQ(nullptr, font.GetNativeFont());
}

TEST(Font, RemakesItsNativeFontAfterAChange) {
  CFont font(Description(GraphicsTest::kTestFamily, 16, 400));
  CNativeFont* first = font.GetNativeFont();
  ASSERT_NE(nullptr, first);
  // Without a change in between, the same native font is returned; it belongs to the CFont, so the
  // test does not release it.
  EXPECT_EQ(first, font.GetNativeFont());
  EXPECT_EQ(12.0, first->GetSize());
  // From here on first must not be used, since the next GetNativeFont call replaces that font.
  font.SetHeight(24);
  CNativeFont* second = font.GetNativeFont();
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(18.0, second->GetSize());

  std::unique_ptr<IFont> clone(font.Clone());
  EXPECT_EQ(24, clone->GetHeight());
  EXPECT_NE(second, clone->GetNativeFont());  // a clone makes its own

  // Detaching hands the native font over, and adopted takes it, so the test has no release of its
  // own. Its 18 points read back as 18 / 0.75 = 24 pixels.
  CNativeFont* detached = font.DetachNativeFont();
  CFont adopted(detached);  // reads its description back
  EXPECT_EQ(24, adopted.GetHeight());
  EXPECT_EQ(detached, adopted.GetNativeFont());
  // Taking the native font away also resets the description to an empty face and height 0.
  adopted.SetNativeFont(nullptr);
  EXPECT_STREQ("", adopted.GetFace());
  EXPECT_EQ(0, adopted.GetHeight());
}

TEST(SharedFont, EqualKeysShareOneNativeFontWhileHeld) {
  // Declared before the fonts that use it, so it is destroyed after them and they can still give
  // their entries back.
  CFontManager manager;
  const CFontDescription bold = Description(GraphicsTest::kTestFamily, 12, 700);
  CFontDescription otherQuality(bold);
  otherQuality.SetQuality(3);
  auto first = std::make_unique<CSharedFont>(manager, bold);
  auto second = std::make_unique<CSharedFont>(manager, otherQuality);
  CNativeFont* native = first->GetNativeFont();
  ASSERT_NE(nullptr, native);
  EXPECT_EQ(native, second->GetNativeFont());
  // Quality is not part of the key, so both fonts land in one entry with a count of two.
  EXPECT_EQ(1, manager.GetEntryCount());
  EXPECT_EQ(2, manager.GetCount(bold));

  first.reset();
  EXPECT_EQ(1, manager.GetCount(bold));
  double ascent, descent;
  second->GetNativeFont()->GetMetrics(&ascent, &descent);  // still valid
  EXPECT_GT(ascent, 0.0);

  // A height change gives the old entry back and takes one for the new key.
  second->SetHeight(20);
  EXPECT_EQ(1, manager.GetCount(bold));  // not until the font is used again
  CNativeFont* bigger = second->GetNativeFont();
  EXPECT_EQ(0, manager.GetCount(bold));
  EXPECT_EQ(15.0, bigger->GetSize());
  EXPECT_EQ(1, manager.GetEntryCount());
  // The last user of the key leaves, and the entry goes with it.
  second.reset();
  EXPECT_EQ(0, manager.GetEntryCount());
  manager.Release(bold);  // unknown key: nothing
}

TEST(SharedFont, DefaultFontIsTheUserInterfaceFont) {
  CSharedFont& font = GetDefaultFont();
  EXPECT_STREQ("DejaVu Sans", font.GetFace());
  // 13 / 0.75 is 17.33, cut to 17.
  EXPECT_EQ(17, font.GetHeight());  // 13 points
  EXPECT_EQ(400, font.GetWeight());
  EXPECT_EQ(&font, &GetDefaultFontDescription());
  EXPECT_EQ(1, CFontManager::GetInstance().GetCount(font));
}

TEST(FontFiles, OnlyFilesHoldingAFontAreRegistered) {
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  EXPECT_TRUE(AddFontFile(font));
  EXPECT_FALSE(AddFontFile("/no/such/font.ttf"));
  // This source file exists but holds no font, so the refusal depends on the content and not
  // merely on a missing file.
  EXPECT_FALSE(AddFontFile(__FILE__));
  EXPECT_FALSE(AddFontFile(""));
  // Removing an unknown path, or the same path twice, has no effect on later use: the font can
  // still be added again. The last removal leaves the process without the extra registration.
  RemoveFontFile("anything");
  RemoveFontFile(font);
  RemoveFontFile(font);
  EXPECT_TRUE(AddFontFile(font));
  RemoveFontFile(font);
}

}  // namespace
