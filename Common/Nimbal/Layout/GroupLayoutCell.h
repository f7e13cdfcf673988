#pragma once
// A group cell that lays its children out in a row, a column or a stack,
// sharing free space along the axis by the children's flex. GUI thread only
// ([main]).

#include <list>

#include "Nimbal/Layout/BaseGroupLayoutCell.h"

namespace Nimbal {
namespace Layout {

class CGroupLayoutCell : public CBaseGroupLayoutCell {
public:
  CGroupLayoutCell(int declaredWidth, int declaredHeight, int hMargin, int vMargin, int spacing, ELayoutType type);
  CGroupLayoutCell(const Core::C2DPoint& declaredSize, int hMargin, int vMargin, int spacing, ELayoutType type);
  // Deletes the owned children; the others stay alive without a parent.
  ~CGroupLayoutCell() override;

  void UpdateContentSize(bool updateChildren) override;
  ILayoutOptions* AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) override;
  void RemoveCell(ILayoutCell* cell, bool destroy) override;
  void SetInsertionPoint(ILayoutCell* after) override;
  ILayoutCell* GetInsertionPoint() const override;
  // Empties every child's subtree, then deletes the owned children.
  void RemoveAllCells() override;
  void Place(const Core::C2DPoint& position) override;
  // Children first, then the group itself.
  void EnableLayout(bool enable) override;

  // Spacing is held within -kMaxLayoutExtent to kMaxLayoutExtent.
  void SetSpacing(int spacing);
  int GetSpacing() const { return m_spacing; }
  void SetLayoutType(ELayoutType type);
  ELayoutType GetLayoutType() const { return m_type; }

private:
  typedef std::list<SChildEntry> Entries;

  bool ApplyRelativeSizes(float& flexSum);
  bool ShareFreeSpace(float flexSum);
  void PlaceChildren(const Core::C2DPoint& position);

  Entries m_entries;
  Entries::iterator m_insertion;
  int m_spacing;
  ELayoutType m_type;
};

}  // namespace Layout
}  // namespace Nimbal
