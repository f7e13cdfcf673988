/*
 * Turns lightly marked-up text into an A4 PDF in two stages. ParseManual filters the lines by
 * variant and gathers them into blocks of regular and bold spans. WritePdf hands these in order to
 * CLayout, which wraps words, breaks pages and draws through cairo while m_y tracks the height
 * reached. A page's footer is drawn when the page is left, so the last one needs Finish before the
 * final cairo_show_page.
 */
#include "Tools/Manual/ManualPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <sstream>

namespace Tools {
namespace Manual {

namespace {

// Splits a line into runs of regular and bold text at each "**".
std::vector<SSpan> Spans(const std::string& line) {
  // "a **b** c" gives "a " regular, "b" bold and " c" regular. Bold starts off on each line, so an
  // unclosed mark reaches only to the line's end.
  std::vector<SSpan> spans;
  bool bold = false;
  size_t at = 0;
  while (at <= line.size()) {
    const size_t mark = line.find("**", at);
    const std::string text = line.substr(at, mark == std::string::npos ? std::string::npos : mark - at);
    if (!text.empty()) spans.push_back({text, bold});
    if (mark == std::string::npos) break;
    bold = !bold;
    at = mark + 2;
  }
  return spans;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Whether a "[A,B] " tag lists the variant; strips the tag from the line.
bool ForVariant(std::string& line, const std::string& variant) {
  // Untagged lines belong to every variant, and a "[" without a closing "]" is ordinary text.
  if (line.empty() || line[0] != '[') return true;
  const size_t end = line.find(']');
  if (end == std::string::npos) return true;
  std::stringstream tags(line.substr(1, end - 1));
  bool listed = false;
  // Names must match exactly, spaces included: "[A, B]" lists "A" and " B", not "B".
  for (std::string tag; std::getline(tags, tag, ',');) listed = listed || tag == variant;
  // One space after the tag goes too, so "[A] - item" becomes "- item" and is still recognised as
  // a bullet.
  line.erase(0, line.compare(end + 1, 1, " ") == 0 ? end + 2 : end + 1);
  return listed;
}

// Page geometry in points: A4 with its margins.
const double kPageWidth = 595.276, kPageHeight = 841.89;
// Text runs from 64 to 531.276 across and down to 769.89; the footer's baseline at 801.89 lies in
// the bottom margin.
const double kLeft = 64.0, kRight = kPageWidth - 64.0, kTop = 64.0, kBottom = kPageHeight - 72.0;
const char kFamily[] = "DejaVu Sans";

struct SStyle {
  double size, before, after;
  bool bold;
};

// The gaps before and after a block are in points, like the size.
SStyle StyleOf(EBlock kind) {
  switch (kind) {
    case EBlock::kTitle:
      return {24.0, 0.0, 14.0, true};
    case EBlock::kHeading:
      return {15.0, 14.0, 6.0, true};
    case EBlock::kBullet:
      return {10.5, 0.0, 3.0, false};
    default:
      return {10.5, 4.0, 7.0, false};
  }
}

// Between blocks m_y is the top of the next block; while a block is drawn it is the baseline of
// the current line. The cairo context is borrowed and must outlive the layout.
class CLayout {
public:
  CLayout(cairo_t* cr, const std::string& product) : m_cr(cr), m_product(product) {}

  void Block(const SBlock& block) {
    const SStyle style = StyleOf(block.kind);
    const double line = style.size * 1.4;
    const double indent = block.kind == EBlock::kBullet ? 14.0 : 0.0;
    // The first block on a page takes no gap above. A heading's line is 15 · 1.4 = 21 points, so
    // it moves to a new page once m_y exceeds 769.89 − 84 = 685.89.
    m_y += m_first ? 0.0 : style.before;
    // A heading keeps at least three lines of what follows on its page.
    if (m_y + line * (block.kind == EBlock::kHeading ? 4.0 : 1.0) > kBottom) NewPage();
    // Cleared after the page check, because NewPage sets it again.
    m_first = false;

    struct SWord {
      std::string text;
      bool bold;
      bool spaceBefore;
    };
    std::vector<SWord> words;
    bool space = false;
    for (const SSpan& span : block.spans) {
      std::string word;
      // The added space flushes the span's last word. Splitting at this byte cannot cut a UTF-8
      // character, whose further bytes are all above 127.
      for (char c : span.text + " ") {
        if (c != ' ') {
          word += c;
          continue;
        }
        if (!word.empty()) words.push_back({word, span.bold || style.bold, space});
        word.clear();
        space = true;
      }
      // Takes back the effect of the added space: in "re**set**" the two parts are drawn touching,
      // while "re **set**" keeps its gap.
      if (!span.text.empty() && span.text.back() != ' ') space = false;
    }

    double x = kLeft + indent;
    m_y += style.size;
    if (block.kind == EBlock::kBullet) Show("\xE2\x80\xA2", kLeft + 3.0, false, style.size);
    for (const SWord& word : words) {
      const double spaceWidth = word.spaceBefore && x > kLeft + indent ? Advance(" ", word.bold, style.size) : 0.0;
      const double width = Advance(word.text, word.bold, style.size);
      // A word already at the start of a line is never moved on, however wide it is.
      if (x > kLeft + indent && x + spaceWidth + width > kRight) {
        m_y += line;
        if (m_y > kBottom) {
          NewPage();
          m_y += style.size;
        }
        x = kLeft + indent;
      } else {
        x += spaceWidth;
      }
      Show(word.text, x, word.bold, style.size);
      x += width;
    }
    // Turns the last baseline back into the top of the next block: for a paragraph, 14.7 − 10.5 +
    // 7 = 11.2 points further down.
    m_y += line - style.size + style.after;
  }

  void Finish() { Footer(); }
  int Pages() const { return m_page; }

private:
  void Font(bool bold, double size) {
    cairo_select_font_face(m_cr, kFamily, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_cr, size);
  }
  // The font is set first because cairo measures with the current one. The advance is used instead
  // of the ink width, which would be zero for a space.
  double Advance(const std::string& text, bool bold, double size) {
    Font(bold, size);
    cairo_text_extents_t extents;
    cairo_text_extents(m_cr, text.c_str(), &extents);
    return extents.x_advance;
  }
  void Show(const std::string& text, double x, bool bold, double size) {
    Font(bold, size);
    cairo_set_source_rgb(m_cr, 0.1, 0.1, 0.12);
    cairo_move_to(m_cr, x, m_y);
    cairo_show_text(m_cr, text.c_str());
  }
  void Footer() {
    const std::string text = m_product + " User Manual \xE2\x80\x94 " + std::to_string(m_page);
    const double width = Advance(text, false, 8.5);
    Font(false, 8.5);
    cairo_set_source_rgb(m_cr, 0.45, 0.45, 0.5);
    cairo_move_to(m_cr, (kPageWidth - width) / 2.0, kPageHeight - 40.0);
    cairo_show_text(m_cr, text.c_str());
  }
  // The footer comes first: cairo_show_page emits the page, and m_page must still hold its number.
  void NewPage() {
    Footer();
    cairo_show_page(m_cr);
    ++m_page;
    m_y = kTop;
    m_first = true;
  }

  cairo_t* m_cr;
  std::string m_product;
  double m_y = kTop;
  int m_page = 1;
  bool m_first = true;
};

}  // namespace

std::vector<SBlock> ParseManual(const std::string& source, const std::string& product, const std::string& variant) {
  std::vector<SBlock> blocks;
  bool inParagraph = false;
  std::stringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the carriage return of a CRLF line ending in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line for another variant is dropped before the blank-line test, so it does not split the
    // paragraph around it.
    if (!ForVariant(line, variant)) continue;
    ReplaceAll(line, "{product}", product);
    if (line.find_first_not_of(' ') == std::string::npos) {
      inParagraph = false;
      continue;
    }
    EBlock kind = EBlock::kParagraph;
    if (line.compare(0, 2, "# ") == 0) {
      kind = EBlock::kTitle;
      line.erase(0, 2);
    } else if (line.compare(0, 3, "## ") == 0) {
      kind = EBlock::kHeading;
      line.erase(0, 3);
    } else if (line.compare(0, 2, "- ") == 0) {
      kind = EBlock::kBullet;
      line.erase(0, 2);
    }
    const std::vector<SSpan> spans = Spans(line);
    // Successive plain lines join into one paragraph, with a space span standing in for the line
    // break. A plain line after a heading or bullet starts a new paragraph.
    if (kind == EBlock::kParagraph && inParagraph) {
      blocks.back().spans.push_back({" ", false});
      blocks.back().spans.insert(blocks.back().spans.end(), spans.begin(), spans.end());
      continue;
    }
    blocks.push_back({kind, spans});
    inParagraph = kind == EBlock::kParagraph;
  }
  return blocks;
}

bool WritePdf(const std::vector<SBlock>& blocks, const std::string& product, const std::string& path,
              std::string* error) {
  // On failure cairo returns an inert surface in an error state, never null, so the drawing calls
  // can run and the status is read once at the end.
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, (product + " User Manual").c_str());
  cairo_t* cr = cairo_create(surface);
  CLayout layout(cr, product);
  for (const SBlock& block : blocks) layout.Block(block);
  layout.Finish();
  cairo_show_page(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing flushes the remaining output, so a write error may show only in the surface status
  // afterwards; an earlier drawing error takes precedence.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace Manual
}  // namespace Tools
