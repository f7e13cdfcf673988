#pragma once
// The pictures of the default skins, drawn with cairo into PNG files at build
// time: knob and meter film strips, two-position buttons, backgrounds and
// group-box frames. Each entry of the table is one picture; knobs and buttons
// get one file per widget state ("<name>.png" normal, "<name>_hover.png",
// "<name>_pushed.png", "<name>_disabled.png"), meters a normal and a disabled
// one, backgrounds and frames one file. Film-strip frames are stacked top to
// bottom, frame i showing position i / (frames - 1).

#include <cstdint>
#include <string>
#include <vector>

namespace Tools {
namespace SkinImages {

// kHold: a meter's hold marker alone, a bar on a see-through strip that lies
// over the meter's own film strip.
enum class EShape { kKnob, kMeter, kHold, kButton, kBackground, kFrame };

struct SImageEntry {
  const char* name;  // file stem
  EShape shape;
  int width;   // of one frame, in pixels
  int height;  // of one frame
  int frames;  // film-strip frames; 1 for backgrounds and frames
  uint32_t accent;    // 0xRRGGBB: a knob's value arc, a lit button, a frame's edge
  const char* label;  // a button's text; may be empty
};

// The pictures of a seven-band mixer editor, as the products ship them.
const std::vector<SImageEntry>& DefaultImages();

// The file names one entry gives, the normal state first.
std::vector<std::string> FileNames(const SImageEntry& entry);

// Draws every entry into `folder` (created when missing). On failure returns
// false with the reason in `error`; files already written stay. [any]
bool WriteImages(const std::vector<SImageEntry>& entries, const std::string& folder, std::string* error);

}  // namespace SkinImages
}  // namespace Tools
