#pragma once
// Cells for the layout tests: a leaf with a natural size that UpdateSize
// takes (as a widget's cell does), counting its measures and placements.

#include "Nimbal/Layout/GroupLayoutCell.h"

namespace NimbalTest {

class CProbeCell : public Nimbal::Layout::CLayoutCell {
public:
  explicit CProbeCell(const Nimbal::Core::C2DPoint& naturalSize) : natural(naturalSize) {}
  void UpdateSize() override {
    ++updates;
    SetSize(natural);
    ClearDirty();
  }
  void Place(const Nimbal::Core::C2DPoint& position) override {
    ++places;
    CLayoutCell::Place(position);
  }
  Nimbal::Core::C2DRectangle Rect() const { return Nimbal::Core::C2DRectangle(GetPosition(), GetSize()); }

  Nimbal::Core::C2DPoint natural;
  int updates = 0;
  int places = 0;
};

class CProbeGroup : public Nimbal::Layout::CGroupLayoutCell {
public:
  using CGroupLayoutCell::CGroupLayoutCell;
  void Place(const Nimbal::Core::C2DPoint& position) override {
    ++places;
    CGroupLayoutCell::Place(position);
  }
  int places = 0;
};

}  // namespace NimbalTest
