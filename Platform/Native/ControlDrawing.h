#pragma once
// How the layer's own controls look when a window of them is shown: plain
// boxes and text drawn with cairo into CurrentContext, in the view's own
// coordinates (y up unless the view is flipped). Layer-internal.

#include <string>

#include <cairo.h>

#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

class CView;

// Top-down rectangles inside the view: y is measured from the view's top.
struct SBox {
  double x, y, width, height;
};

// The context of the view being drawn, set up top-down (null outside drawRect:).
// Restore it with cairo_restore when done.
cairo_t* BeginTopDownDrawing(CView* view);
void FillBox(cairo_t* cr, const SBox& box, double grey);
void FrameBox(cairo_t* cr, const SBox& box, double grey);
// The desktop's sans-serif face (bold or regular), kept for the process.
cairo_font_face_t* SansFace(bool bold = false);
// Text in the sans face at `size` pixels, its baseline at y; returns its width.
double DrawText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold = false,
                double grey = 0.0);
double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold = false);
// A context to measure text with outside any drawing, kept until the layer
// goes; [main] only, as the views are.
cairo_t* MeasuringContext();
// Text centred in the box.
void DrawCentredText(cairo_t* cr, const std::string& text, const SBox& box, double size, bool bold = false,
                     double grey = 0.0);

// The grey of a control's text, lighter while the control is disabled.
double TextGrey(bool enabled);
// A push button's face and frame (a pop-up button's too): pressed (or on)
// darker, disabled lighter and with a fainter frame.
void DrawBezel(cairo_t* cr, const SBox& box, bool enabled, bool pressed);
// A check box's box with a tick when on and a bar when mixed (state as
// ECellState), greyed while disabled.
void DrawCheckBox(cairo_t* cr, const SBox& box, int state, bool enabled);

}  // namespace Native
}  // namespace Platform
