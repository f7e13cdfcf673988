// The software pen's lines (the hot path of curves, grids and meters drawn on
// off-screen caches) beside the same segments stroked by cairo on the same
// bitmap, so that the figure to compare is the ratio.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;

namespace {

const C2DPoint kCacheSize(512, 256);
const int kSegments = 256;

// A curve-like polyline across the bitmap, partly outside it (clipping included).
std::vector<C2DFloatPoint> Curve() {
  std::mt19937 random(7);
  std::vector<C2DFloatPoint> points;
  for (int i = 0; i <= kSegments; ++i)
    points.emplace_back(-10.0f + i * 2.1f, float(random() % 300) - 20.0f + 0.37f);
  return points;
}

void IntegerLines(benchmark::State& state) {
  CDIBBitmap bitmap(kCacheSize, 32);
  std::unique_ptr<IDrawSurface> surface(bitmap.GetDrawSurface());
  surface->SetPenColor(CRGBColor(200, 100, 50));
  std::vector<C2DPoint> points;
  for (const C2DFloatPoint& p : Curve()) points.emplace_back(int(p.x), int(p.y));
  for (auto _ : state) surface->DrawPolyline(points.data(), int(points.size()));
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void AntialiasedLines(benchmark::State& state) {
  CDIBBitmap bitmap(kCacheSize, 32);
  std::unique_ptr<IDrawSurface> surface(bitmap.GetDrawSurface());
  surface->SetPenColor(CRGBColor(200, 100, 50));
  const std::vector<C2DFloatPoint> points = Curve();
  for (auto _ : state) surface->DrawPolyline(points.data(), int(points.size()));
  state.SetItemsProcessed(state.iterations() * kSegments);
}

// Reference: the same segments stroked through the native context.
void NativeStrokedLines(benchmark::State& state) {
  CDIBBitmap bitmap(kCacheSize, 32);
  CNativeContext* context = bitmap.GetNativeContext();
  context->SetRGBStrokeColor(0.8, 0.4, 0.2, 1.0);
  const std::vector<C2DFloatPoint> points = Curve();
  for (auto _ : state)
    for (size_t i = 0; i + 1 < points.size(); ++i)
      context->StrokeLineSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  state.SetItemsProcessed(state.iterations() * kSegments);
}

}  // namespace

BENCHMARK(IntegerLines);
BENCHMARK(AntialiasedLines);
BENCHMARK(NativeStrokedLines);
