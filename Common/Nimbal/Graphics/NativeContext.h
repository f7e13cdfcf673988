#pragma once
// A 2D drawing context on cairo with a y-up user space: without further
// transforms the origin is the bottom-left corner of the target and y grows
// upward. The graphics code flips it itself where it wants y down, so
// origins, clip boxes and image flips keep their y-up formulas.
//
// Graphics state (saved and restored together): stroke and fill colours, global
// alpha, anti-aliasing, line width, clip and transform. The text matrix and the
// text position are not part of the saved state.
//
// Bitmap contexts draw straight into their pixel buffer for 32 bits per pixel;
// 8-bit grey and 16-bit buffers are expanded into a 32-bit work surface around
// each drawing call and written back, so the buffer always holds the result.

#include <cairo.h>

#include <vector>

#include "Nimbal/Graphics/NativeObject.h"

namespace Nimbal {
namespace Graphics {

class CNativeImage;
class CNativeTextLine;

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct SAffineTransform {
  double a, b, c, d, tx, ty;
};

struct SFloatRect {
  double x, y, width, height;
};

class CNativeContext : public CNativeObject {
public:
  // [main] A context on any cairo surface of width × height pixels (a window's
  // pixels); not a bitmap context. The surface is retained.
  static CNativeContext* CreateForSurface(cairo_surface_t* surface, int width, int height);
  // [main] A bitmap context on a buffer it does not own (bits per pixel 8, 16 or 32,
  // the layouts of GetBitmapFormat). Null for other depths or a failed surface.
  static CNativeContext* CreateForBitmapData(void* data, int width, int height, int bitsPerPixel,
                                             int bytesPerRow);

  // Bitmap queries: null / 0 for a context that is not a bitmap context.
  bool IsBitmapContext() const { return m_data != nullptr; }
  void* GetData() const { return m_data; }
  int GetBitsPerPixel() const { return m_bitsPerPixel; }
  int GetBytesPerRow() const { return m_bytesPerRow; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The surface cairo draws to (for 8 and 16 bits, the work surface).
  cairo_surface_t* GetCairoSurface() const { return m_surface; }

  // All [main].
  void SaveGState();
  void RestoreGState();
  void SetRGBStrokeColor(double r, double g, double b, double a);
  void SetRGBFillColor(double r, double g, double b, double a);
  void SetAlpha(double alpha);
  void SetShouldAntialias(bool antialias);
  bool GetShouldAntialias() const { return m_state.antialias; }
  void SetLineWidth(double width);

  // One segment with butt caps in the stroke colour.
  void StrokeLineSegment(double x0, double y0, double x1, double y1);
  // count points (x, y pairs in xy) joined as one path, so that a dash
  // pattern runs on across the joins. Nothing below two points.
  void StrokePolyline(const double* xy, int count);
  // The stroke's dash pattern, alternating on and off lengths in user units;
  // count 0 strokes solid. Saved and restored with the state.
  void SetLineDash(const double* lengths, int count);
  void FillRect(const SFloatRect& rect);
  // The image scaled into rect with its top row at the rect's larger y (upright
  // in y-up space), interpolated, times the global alpha.
  void DrawImage(const SFloatRect& rect, const CNativeImage& image);

  void TranslateCTM(double tx, double ty);
  void ScaleCTM(double sx, double sy);
  void RotateCTM(double radians);
  // The user-to-target transform relative to the y-up base.
  SAffineTransform GetCTM() const;

  void ClipToRect(const SFloatRect& rect);
  // The clip's bounding box in user space.
  SFloatRect GetClipBoundingBox() const;

  void SetTextMatrix(const SAffineTransform& matrix) { m_textMatrix = matrix; }
  SAffineTransform GetTextMatrix() const { return m_textMatrix; }
  void SetTextPosition(double x, double y) {
    m_textMatrix.tx = x;
    m_textMatrix.ty = y;
  }
  // Draws the line with its baseline origin at the text position.
  void DrawTextLine(const CNativeTextLine& line);

private:
  struct SState {
    double stroke[4];
    double fill[4];
    double alpha;
    bool antialias;
  };
  class CDrawScope;

  CNativeContext(cairo_surface_t* surface, int width, int height);
  ~CNativeContext() override;
  void PullWorkSurface();
  void PushWorkSurface();

  cairo_surface_t* m_surface;
  cairo_t* m_cairo;
  int m_width;
  int m_height;
  void* m_data;  // bitmap buffer, not owned; null for other contexts
  int m_bitsPerPixel;
  int m_bytesPerRow;
  bool m_work;  // m_surface is a 32-bit work copy of the buffer
  SState m_state;
  std::vector<SState> m_saved;
  SAffineTransform m_textMatrix;
};

}  // namespace Graphics
}  // namespace Nimbal
