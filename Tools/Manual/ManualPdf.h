#pragma once
// The user manual: a text source of ours laid out as a PDF with cairo.
//
// Source lines: "# " the title, "## " a section heading, "- " a bullet item,
// other lines paragraph text (consecutive lines join into one paragraph, a
// blank line ends it). "**" switches bold on and off inside a line.
// "{product}" is the product's name. A line starting with "[Dual,Stereo] "
// belongs only to the listed variants of the product.

#include <string>
#include <vector>

namespace Tools {
namespace Manual {

enum class EBlock { kTitle, kHeading, kParagraph, kBullet };

struct SSpan {
  std::string text;
  bool bold;
};

struct SBlock {
  EBlock kind;
  std::vector<SSpan> spans;
};

// The blocks of the manual of `product` (e.g. "TarnixDual") in its variant
// (e.g. "Dual"). [any]
std::vector<SBlock> ParseManual(const std::string& source, const std::string& product, const std::string& variant);

// Lays the blocks out on A4 pages with the product's name and the page number
// at the foot of each, and writes them to `path`. On failure returns false
// with the reason in `error`. [any]
bool WritePdf(const std::vector<SBlock>& blocks, const std::string& product, const std::string& path,
              std::string* error);

}  // namespace Manual
}  // namespace Tools
