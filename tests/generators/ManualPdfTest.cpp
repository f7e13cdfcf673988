// The user manual's layout: the source's blocks for each product variant, and
// the PDF pages they fill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/Manual/ManualPdf.h"
#include "support/TempFolder.h"

using Tools::Manual::EBlock;
using Tools::Manual::SBlock;

namespace {

// Joins a block's spans into one string and sets bold spans in angle brackets, so a single string
// comparison checks both the wording and where bold begins and ends.
std::string Text(const SBlock& block) {
  std::string text;
  for (const auto& span : block.spans) text += span.bold ? "<" + span.text + ">" : span.text;
  return text;
}

TEST(ManualPdf, TheSourceGivesEachVariantItsOwnBlocks) {
  // A leading [..] lists the variants that receive a line. For Stereo the "dual only" line drops
  // out and its neighbours still join into one paragraph. The bare [Dual] line gives no block in
  // either variant, and the first line's \r must not reach the title.
  const std::string source =
      "# {product} Manual\r\n"
      "First line\n"
      "[Dual] dual only\n"
      "and more.\n"
      "\n"
      "## Controls\n"
      "- **Gain**: the level.\n"
      "[Mono,Stereo] - **Spread**: width of {product}.\n"
      "[Dual]\n"
      "Next **bold** paragraph\n";
  struct SCase {
    const char* product;
    const char* variant;
    std::vector<std::string> texts;
  } cases[] = {
      {"TarnixDual", "Dual", {"TarnixDual Manual", "First line dual only and more.", "Controls", "<Gain>: the level.",
                              "Next <bold> paragraph"}},
      {"TarnixStereo", "Stereo", {"TarnixStereo Manual", "First line and more.", "Controls", "<Gain>: the level.",
                                  "<Spread>: width of TarnixStereo.", "Next <bold> paragraph"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.variant);
    const std::vector<SBlock> blocks = Tools::Manual::ParseManual(source, c.product, c.variant);
    std::vector<std::string> texts;
    for (const SBlock& block : blocks) texts.push_back(Text(block));
    EXPECT_EQ(c.texts, texts);
    // Stops the test before the indexing below could run past the end of a short list.
    ASSERT_GE(blocks.size(), 4u);
    EXPECT_EQ(EBlock::kTitle, blocks[0].kind);
    EXPECT_EQ(EBlock::kParagraph, blocks[1].kind);
    EXPECT_EQ(EBlock::kHeading, blocks[2].kind);
    EXPECT_EQ(EBlock::kBullet, blocks[3].kind);
  }
}

// Counts page objects by searching the raw file text. "/Type /Page" also matches the page tree's
// "/Type /Pages", so twelve characters are compared to leave that one out. This works only while
// those dictionaries are written uncompressed and with exactly this spacing.
int PageCount(const std::string& pdf) {
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  }
  return pages;
}

TEST(ManualPdf, LongTextFlowsOntoFurtherPagesAndAnUnwritablePathFails) {
  NimbalTest::CTempFolder folder;
  std::string longText = "# Title\n";
  for (int i = 0; i < 60; ++i) longText += "## Section\nSome words that wrap across the width of the page, again and again.\n";
  struct SCase {
    std::string source;
    // The range leaves room for font differences. A page for each of the 60 sections would exceed
    // 20, and text that never breaks would miss 3.
    int minPages, maxPages;
  } cases[] = {{"# Title\nOne paragraph.\n", 1, 1}, {longText, 3, 20}};
  for (const SCase& c : cases) {
    const std::string path = folder.Join("manual.pdf");
    std::string error;
    ASSERT_TRUE(Tools::Manual::WritePdf(Tools::Manual::ParseManual(c.source, "P", "Mono"), "P", path, &error)) << error;
    const std::string pdf = NimbalTest::ReadTextFile(path);
    EXPECT_EQ(0u, pdf.find("%PDF-"));
    EXPECT_GE(PageCount(pdf), c.minPages);
    EXPECT_LE(PageCount(pdf), c.maxPages);
  }
  std::string error;
  // The folder "missing" does not exist and WritePdf must not create it. The error has to name the
  // path.
  EXPECT_FALSE(Tools::Manual::WritePdf({}, "P", folder.Join("missing/manual.pdf"), &error));
  EXPECT_NE(std::string::npos, error.find("missing/manual.pdf")) << error;
}

}  // namespace
