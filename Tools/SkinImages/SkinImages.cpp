/*
 * Renders widget pictures with cairo and writes them as PNG files, one file per entry and widget
 * state, with the frames of a control stacked from top to bottom. WriteImages checks each entry,
 * takes its states from StatesOf and gives every frame its own clipped cell, where DrawFrameOf
 * picks the drawing function for the shape. A frame's index becomes a position from 0 to 1, which
 * the drawing functions turn into an angle, a length or a blend. FileNames uses the same state
 * list, so its names match the files written.
 */
#include "Tools/SkinImages/SkinImages.h"

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Tools {
namespace SkinImages {

namespace {

// Channels run from 0 to 1 as cairo expects. Opacity is not part of the colour but is given where
// it is used.
struct SColor {
  double r, g, b;
};

// Takes 0xRRGGBB and ignores higher bits: 0x4fb3e8 gives 79/255, 179/255 and 232/255, about 0.31,
// 0.70 and 0.91.
SColor FromRgb(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// Linear blend per channel: t = 0 gives a, t = 1 gives b. t is not clamped, so callers keep it
// within 0 to 1.
SColor Mix(const SColor& a, const SColor& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Towards white for a positive amount, towards black for a negative one.
SColor Shade(const SColor& c, double amount) {
  // Mixing with black scales the channels: an amount of -0.12 leaves 88% of each.
  return amount >= 0.0 ? Mix(c, {1.0, 1.0, 1.0}, amount) : Mix(c, {0.0, 0.0, 0.0}, -amount);
}

void SetColor(cairo_t* cr, const SColor& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void AddStop(cairo_pattern_t* pattern, double offset, const SColor& c, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

// Leaves a closed path for the caller to fill or stroke. The arcs run clockwise from the top right
// corner, and cairo joins them with the straight edges.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // A radius above half the shorter side would make the corner arcs overlap.
  radius = std::min(radius, std::min(w, h) / 2.0);
  // Without a new sub-path, cairo would draw a line from any current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2.0, 0.0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0.0, M_PI / 2.0);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2.0, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// How a widget state changes the normal look.
struct SState {
  // Goes between the entry's name and ".png"; empty for the normal look.
  const char* suffix;
  double light;  // shade of the body
  bool pressed;  // drawn sunk by a pixel
  bool greyed;   // colours washed out and faded
};

// The arrays below copy this entry, so it has to be defined before them.
const SState kNormal = {"", 0.0, false, false};
const SState kInteractiveStates[] = {kNormal, {"_hover", 0.12, false, false}, {"_pushed", -0.12, true, false},
                                     {"_disabled", -0.1, false, true}};
const SState kDisplayStates[] = {kNormal, {"_disabled", -0.1, false, true}};

// Decides how many files an entry yields: four for knobs and buttons, two for meters and hold
// markers, one for the rest. The normal state comes first.
std::vector<SState> StatesOf(EShape shape) {
  switch (shape) {
    case EShape::kKnob:
    case EShape::kButton:
      return std::vector<SState>(std::begin(kInteractiveStates), std::end(kInteractiveStates));
    case EShape::kMeter:
    case EShape::kHold:
      return std::vector<SState>(std::begin(kDisplayStates), std::end(kDisplayStates));
    default:
      return {kNormal};
  }
}

// The greyed colour moves 80% of the way to its own brightness, so a trace of the hue stays. For
// 0xe04a3c the grey is about 0.46, and (0.88, 0.29, 0.24) becomes about (0.54, 0.43, 0.42).
SColor Accent(const SImageEntry& entry, const SState& state) {
  const SColor accent = FromRgb(entry.accent);
  if (!state.greyed) return accent;
  const double grey = 0.3 * accent.r + 0.59 * accent.g + 0.11 * accent.b;
  return Mix(accent, {grey, grey, grey}, 0.8);
}

// A round knob: a dark track over 270 degrees from the lower left, lit in the
// accent up to the position, around a shaded cap with a pointer.
void DrawKnob(cairo_t* cr, const SImageEntry& entry, const SState& state, double position) {
  const double w = entry.width, h = entry.height;
  // The half-pixel drop of a pressed knob fits into the one-pixel margin that the radius below
  // leaves, so the rim is not cut off.
  const double cx = w / 2.0, cy = h / 2.0 + (state.pressed ? 0.5 : 0.0);
  const double r = std::max(1.0, std::min(w, h) / 2.0 - 1.0);
  const double track = std::max(1.5, r * 0.14);
  // Cairo's angles grow clockwise from the right because y points down. 0.75 pi is therefore the
  // lower left, and position 0.5 gives 1.5 pi, straight up.
  const double start = 0.75 * M_PI, sweep = 1.5 * M_PI, angle = start + sweep * position;

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, track);
  SetColor(cr, Shade(FromRgb(0x202328), state.light));
  cairo_arc(cr, cx, cy, r - track / 2.0, start, start + sweep);
  cairo_stroke(cr);
  // With round caps even an empty arc can leave a dot, so nothing is lit at position 0.
  if (position > 0.0) {
    SetColor(cr, Accent(entry, state));
    cairo_arc(cr, cx, cy, r - track / 2.0, start, angle);
    cairo_stroke(cr);
  }

  // The cap ends 0.8 track widths inside the track's inner edge. A 40-pixel knob has r = 19, track
  // = 2.66 and a cap radius of about 14.2. Pictures too small for a cap show the track alone.
  const double cap = r - track * 1.8;
  if (cap <= 0.5) return;
  const SColor body = Shade(FromRgb(0x5a5f66), state.light);
  // The small inner circle lies up and to the left of the centre, which puts the highlight there.
  // It stays wholly inside the outer circle, so the gradient covers the whole cap.
  cairo_pattern_t* shade = cairo_pattern_create_radial(cx - cap * 0.35, cy - cap * 0.45, cap * 0.1, cx, cy, cap);
  AddStop(shade, 0.0, Shade(body, 0.35));
  AddStop(shade, 1.0, Shade(body, -0.45));
  cairo_set_source(cr, shade);
  cairo_arc(cr, cx, cy, cap, 0.0, 2.0 * M_PI);
  // The path is kept for the dark outline stroked below. The context holds its own reference to
  // the pattern, so ours can go at once.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(shade);
  SetColor(cr, FromRgb(0x0c0d0f), 0.8);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);

  cairo_set_line_width(cr, std::max(1.5, cap * 0.16));
  SetColor(cr, state.greyed ? FromRgb(0x9a9a9a) : FromRgb(0xf2f2f2));
  // The pointer uses the same angle as the end of the lit arc, so the two agree at every position.
  cairo_move_to(cr, cx + std::cos(angle) * cap * 0.25, cy + std::sin(angle) * cap * 0.25);
  cairo_line_to(cr, cx + std::cos(angle) * cap * 0.85, cy + std::sin(angle) * cap * 0.85);
  cairo_stroke(cr);
}

// A bar meter filling from the bottom (or from the left when wider than high):
// unlit segments over the whole trough, lit ones up to the position, green
// into yellow into red towards the top.
void DrawMeter(cairo_t* cr, const SImageEntry& entry, const SState& state, double position) {
  const double w = entry.width, h = entry.height;
  // A square picture counts as vertical; DrawHold decides in the same way, so a marker runs along
  // the same axis as a meter of its size.
  const bool vertical = h >= w;
  cairo_rectangle(cr, 0, 0, w, h);
  SetColor(cr, FromRgb(0x0b0c0e));
  cairo_fill(cr);

  const double inset = 1.0, length = (vertical ? h : w) - 2.0 * inset, breadth = (vertical ? w : h) - 2.0 * inset;
  if (length <= 0.0 || breadth <= 0.0) return;
  // The ramp spans the whole trough and not just the lit part, so a segment keeps its colour
  // whatever the position.
  cairo_pattern_t* ramp = vertical ? cairo_pattern_create_linear(0, h - inset, 0, inset)
                                   : cairo_pattern_create_linear(inset, 0, w - inset, 0);
  const double fade = state.greyed ? 0.8 : 0.0;
  const SColor grey = {0.45, 0.45, 0.45};
  AddStop(ramp, 0.0, Mix(FromRgb(0x2fb84a), grey, fade));
  AddStop(ramp, 0.7, Mix(FromRgb(0x8fd23c), grey, fade));
  AddStop(ramp, 0.85, Mix(FromRgb(0xe8c51e), grey, fade));
  AddStop(ramp, 1.0, Mix(FromRgb(0xe8402c), grey, fade));

  // Segments of 3 pixels with a gap of 1 where there is room, one bar otherwise.
  const double pitch = length >= 24.0 ? 4.0 : length, segment = length >= 24.0 ? 3.0 : length;
  // With a height of 120 and 61 frames, frame index 31 lights 118 * 31 / 60 = 60.97 pixels: the
  // segments starting at 0 to 56 are full, and the one at 60 gets 0.97 of a pixel.
  const double lit = length * position;
  for (double at = 0.0; at < length; at += pitch) {
    // The last segment may be cut short: with a length of 118 it starts at 116 and is 2 pixels
    // long.
    const double size = std::min(segment, length - at);
    // Distances count from the low end of the meter, so the vertical case flips them into cairo's
    // downward y.
    auto box = [&](double from, double extent) {
      if (vertical) {
        cairo_rectangle(cr, inset, h - inset - from - extent, breadth, extent);
      } else {
        cairo_rectangle(cr, inset + from, inset, extent, breadth);
      }
    };
    box(at, size);
    cairo_set_source(cr, ramp);
    // The faint unlit look needs paint with alpha, which covers the whole clip area, hence the
    // clip to one segment. Without the restore the clips would intersect and the next segment
    // would vanish.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, 0.16);
    cairo_restore(cr);
    if (at < lit) {
      box(at, std::min(size, lit - at));
      cairo_set_source(cr, ramp);
      cairo_fill(cr);
    }
  }
  cairo_pattern_destroy(ramp);
}

// A hold marker: a bar two pixels thick in the accent at the position (at the
// floor for the first frame), everything else see-through.
void DrawHold(cairo_t* cr, const SImageEntry& entry, const SState& state, double position) {
  const double w = entry.width, h = entry.height;
  const bool vertical = h >= w;
  const double inset = 1.0, length = (vertical ? h : w) - 2.0 * inset, thickness = std::min(2.0, length);
  if (length <= 0.0) return;
  // Keeps the marker inside the trough at full scale: with a length of 118 it stops at 116. Below
  // that, its lower edge sits where the lit part of a meter of the same size ends.
  const double at = std::min(length - thickness, length * position);
  SetColor(cr, Accent(entry, state));
  if (vertical) {
    cairo_rectangle(cr, 0, h - inset - at - thickness, w, thickness);
  } else {
    cairo_rectangle(cr, inset + at, 0, thickness, h);
  }
  cairo_fill(cr);
}

// A rounded push button: dark when off, lit in the accent when on (positions
// between blend), with its label centred.
void DrawButton(cairo_t* cr, const SImageEntry& entry, const SState& state, double position) {
  // Only the label moves when pressed; the face keeps its place.
  const double w = entry.width, h = entry.height, offset = state.pressed ? 1.0 : 0.0;
  const SColor off = FromRgb(0x3b3f45), on = Accent(entry, state);
  // The state's shade comes after the blend, so hover and push change the off and on looks alike.
  const SColor face = Shade(Mix(off, on, position), state.light);

  // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it sharp.
  RoundedRectangle(cr, 0.5, 0.5, w - 1.0, h - 1.0, std::min(4.0, h / 4.0));
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, h);
  // A raised button is lighter at the top; a pressed one swaps the gradient and looks hollow.
  AddStop(body, 0.0, Shade(face, state.pressed ? -0.15 : 0.18));
  AddStop(body, 1.0, Shade(face, state.pressed ? 0.05 : -0.2));
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_set_line_width(cr, 1.0);
  SetColor(cr, FromRgb(0x0c0d0f), 0.9);
  cairo_stroke(cr);

  if (entry.label == nullptr || *entry.label == '\0') return;
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, std::max(6.0, h * 0.55));
  cairo_text_extents_t extents;
  cairo_text_extents(cr, entry.label, &extents);
  // The ink follows the brightness of the face: 0xf0c83a has a luma of about 0.77 and gets dark
  // text, 0xe04a3c about 0.46 and gets light text.
  const double luma = 0.3 * face.r + 0.59 * face.g + 0.11 * face.b;
  SColor ink = luma > 0.55 ? FromRgb(0x111111) : FromRgb(0xeeeeee);
  if (state.greyed) ink = Mix(ink, face, 0.5);
  SetColor(cr, ink);
  // Subtracting the bearings centres the visible ink rather than the text origin, which lies on
  // the baseline.
  cairo_move_to(cr, (w - extents.width) / 2.0 - extents.x_bearing,
                (h - extents.height) / 2.0 - extents.y_bearing + offset);
  cairo_show_text(cr, entry.label);
}

// A panel: a vertical dark gradient with fine horizontal brushing and the
// accent as a thin line along the top.
void DrawBackground(cairo_t* cr, const SImageEntry& entry) {
  const double w = entry.width, h = entry.height;
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
  AddStop(fill, 0.0, FromRgb(0x33363b));
  AddStop(fill, 1.0, FromRgb(0x1b1d20));
  cairo_set_source(cr, fill);
  cairo_paint(cr);
  cairo_pattern_destroy(fill);
  cairo_set_line_width(cr, 1.0);
  // Lines fall on rows 1, 4, 7 and so on, and y / 3 counts them so that the two strengths
  // alternate.
  for (int y = 1; y < entry.height; y += 3) {
    SetColor(cr, {1.0, 1.0, 1.0}, (y / 3) % 2 == 0 ? 0.025 : 0.012);
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, w, y + 0.5);
    cairo_stroke(cr);
  }
  // Drawn last so that the brushing does not show across the accent line.
  SetColor(cr, FromRgb(entry.accent), 0.8);
  cairo_rectangle(cr, 0, 0, w, std::min(2.0, h));
  cairo_fill(cr);
}

// A group-box frame: a faint shade inside a rounded edge in the accent, the
// middle see-through so that it lies over a background.
void DrawFrame(cairo_t* cr, const SImageEntry& entry) {
  const double w = entry.width, h = entry.height;
  RoundedRectangle(cr, 0.5, 0.5, w - 1.0, h - 1.0, std::min(6.0, std::min(w, h) / 4.0));
  SetColor(cr, {0.0, 0.0, 0.0}, 0.22);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  SetColor(cr, FromRgb(entry.accent), 0.65);
  cairo_stroke(cr);
  // A faint light line one pixel inside the accent edge gives the frame some depth.
  RoundedRectangle(cr, 1.5, 1.5, w - 3.0, h - 3.0, std::min(5.0, std::min(w, h) / 4.0));
  SetColor(cr, {1.0, 1.0, 1.0}, 0.06);
  cairo_stroke(cr);
}

// Expects the context to be clipped and moved to the frame's cell. The group collects the
// overlapping layers first, so fading applies once to the finished picture and lower layers do not
// shine through. It also keeps line widths, caps and sources from leaking into the next frame.
void DrawFrameOf(cairo_t* cr, const SImageEntry& entry, const SState& state, double position) {
  // A disabled widget is also faded as a whole.
  cairo_push_group(cr);
  switch (entry.shape) {
    case EShape::kKnob:
      DrawKnob(cr, entry, state, position);
      break;
    case EShape::kMeter:
      DrawMeter(cr, entry, state, position);
      break;
    case EShape::kHold:
      DrawHold(cr, entry, state, position);
      break;
    case EShape::kButton:
      DrawButton(cr, entry, state, position);
      break;
    case EShape::kBackground:
      DrawBackground(cr, entry);
      break;
    case EShape::kFrame:
      DrawFrame(cr, entry);
      break;
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, state.greyed ? 0.55 : 1.0);
}

// Creates each level in turn: "a/b/c" makes "a", "a/b" and "a/b/c". Starting at 1 skips a leading
// slash, and a level that already exists is no error, so the tool can run again into the same
// folder.
bool MakeFolders(const std::string& folder, std::string* error) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string level = folder.substr(0, at);
    if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = "cannot create " + level + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Cairo's image surfaces stop at 32767 pixels a side.
const int kMaxSide = 32767;

}  // namespace

// Sizes are for a single frame. A hold marker shares its meter's size and frame count, so equal
// frame indices mean equal positions. Meters have accent 0 because DrawMeter does not read it, and
// a one-frame button shows only its off colour. The table is built on the first call and lives
// until the program ends.
const std::vector<SImageEntry>& DefaultImages() {
  static const std::vector<SImageEntry> s_images = {
      // Band gain, pan and spread; the master gain; crossover frequencies and slopes.
      {"knob_band", EShape::kKnob, 40, 40, 65, 0x4fb3e8, ""},
      {"knob_master", EShape::kKnob, 56, 56, 101, 0xf0a030, ""},
      {"knob_small", EShape::kKnob, 26, 26, 33, 0x9ad06a, ""},
      // Band meters and the master meters, and their peak-hold markers.
      {"meter_band", EShape::kMeter, 10, 120, 61, 0, ""},
      {"meter_master", EShape::kMeter, 14, 160, 81, 0, ""},
      {"meter_hold_band", EShape::kHold, 10, 120, 61, 0xf4f4f4, ""},
      {"meter_hold_master", EShape::kHold, 14, 160, 81, 0xf4f4f4, ""},
      // Off and on.
      {"button_mute", EShape::kButton, 22, 18, 2, 0xe04a3c, "M"},
      {"button_solo", EShape::kButton, 22, 18, 2, 0xf0c83a, "S"},
      {"button_bypass", EShape::kButton, 22, 18, 2, 0x4f9de8, "B"},
      {"button_mute_1", EShape::kButton, 22, 18, 2, 0xe04a3c, "1"},
      {"button_mute_2", EShape::kButton, 22, 18, 2, 0xe04a3c, "2"},
      {"button_toggle", EShape::kButton, 44, 18, 2, 0x5cc46a, ""},
      {"button_bypass_all", EShape::kButton, 64, 20, 2, 0x4f9de8, "BYPASS"},
      {"button_analysis", EShape::kButton, 76, 20, 2, 0x5cc46a, "ANALYSER"},
      {"button_ms", EShape::kButton, 64, 20, 2, 0xb07ce8, "M/S"},
      {"button_menu", EShape::kButton, 64, 20, 1, 0x5a5f66, "Menu"},
      // Fields under a value text: a list's choice, a peak that resets when clicked.
      {"button_field", EShape::kButton, 64, 15, 1, 0x5a5f66, ""},
      {"button_peak", EShape::kButton, 52, 15, 2, 0xe04a3c, ""},
      {"button_peak_narrow", EShape::kButton, 40, 15, 2, 0xe04a3c, ""},
      // The editor, a band strip, the master section and the graph.
      {"background", EShape::kBackground, 900, 640, 1, 0x4fb3e8, ""},
      {"frame_band", EShape::kFrame, 96, 244, 1, 0x8a9099, ""},
      {"frame_band_pair", EShape::kFrame, 96, 300, 1, 0x8a9099, ""},
      {"frame_master", EShape::kFrame, 150, 244, 1, 0xf0a030, ""},
      {"frame_master_pair", EShape::kFrame, 150, 316, 1, 0xf0a030, ""},
      {"frame_graph", EShape::kFrame, 672, 180, 1, 0x8a9099, ""},
  };
  return s_images;
}

// Lists an entry's files in the order WriteImages writes them, such as knob_band.png, then
// knob_band_hover.png. The name must not be null here.
std::vector<std::string> FileNames(const SImageEntry& entry) {
  std::vector<std::string> names;
  for (const SState& state : StatesOf(entry.shape)) names.push_back(std::string(entry.name) + state.suffix + ".png");
  return names;
}

// Stops at the first failure and sets error, which must not be null. Entries are checked as their
// turn comes, so pictures written before a bad one stay on disk.
bool WriteImages(const std::vector<SImageEntry>& entries, const std::string& folder, std::string* error) {
  if (!MakeFolders(folder, error)) return false;
  for (const SImageEntry& entry : entries) {
    const std::string name = entry.name != nullptr ? entry.name : "";
    // A slash would lead out of the folder. Frames are checked before the division, and dividing
    // the limit avoids an overflow in height * frames: 61 frames allow a height of up to 537.
    if (name.empty() || name.find('/') != std::string::npos || entry.width < 1 || entry.height < 1 ||
        entry.frames < 1 || entry.width > kMaxSide || entry.height > kMaxSide / entry.frames) {
      *error = "image \"" + name + "\": name, size or frame count out of range";
      return false;
    }
    const std::vector<SState> states = StatesOf(entry.shape);
    for (const SState& state : states) {
      cairo_surface_t* surface =
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height * entry.frames);
      // A failed surface is not null but carries an error, which passes to the context and turns
      // the drawing calls into no-ops, so the status check after the loop catches it.
      cairo_t* cr = cairo_create(surface);
      for (int frame = 0; frame < entry.frames; ++frame) {
        cairo_save(cr);
        // The cell is clipped in sheet coordinates before the origin moves to its top, so a frame
        // cannot spill into its neighbours.
        cairo_rectangle(cr, 0, frame * entry.height, entry.width, entry.height);
        cairo_clip(cr);
        cairo_translate(cr, 0, frame * entry.height);
        // The first frame is position 0 and the last exactly 1; of 65 frames, index 32 is 0.5. A
        // single frame takes 0 to avoid dividing by zero.
        DrawFrameOf(cr, entry, state, entry.frames > 1 ? double(frame) / (entry.frames - 1) : 0.0);
        cairo_restore(cr);
      }
      // Cairo keeps the first error of a context, so one check covers all frames. It has to be
      // read before the context is destroyed.
      cairo_status_t status = cairo_status(cr);
      cairo_destroy(cr);
      const std::string path = folder + "/" + name + state.suffix + ".png";
      if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
      cairo_surface_destroy(surface);
      if (status != CAIRO_STATUS_SUCCESS) {
        *error = path + ": " + cairo_status_to_string(status);
        return false;
      }
    }
  }
  return true;
}

}  // namespace SkinImages
}  // namespace Tools
