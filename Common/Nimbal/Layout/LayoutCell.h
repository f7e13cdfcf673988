#pragma once
// Layout cells: a tree in which a leaf stands for one widget and a group
// arranges its children. Layout is lazy: until EnableLayout (true) reaches a
// cell, changes only mark it dirty. Once enabled, Invalidate climbs the tree
// only as far as sizes change. GUI thread only ([main]).

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/Align.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"

namespace Nimbal {
namespace Layout {

class ILayoutOptions;
class IGroupLayoutCell;

class ILayoutCell : public virtual Graphics::I2DSize {
public:
  // Groups empty themselves (deleting the children they own).
  virtual void RemoveAllCells() = 0;
  // UpdateSize, then Place (position).
  virtual void Layout(const Core::C2DPoint& position) = 0;
  // Layout at the stored position.
  virtual void Relayout() = 0;
  virtual void UpdateSize() = 0;
  virtual void Place(const Core::C2DPoint& position) = 0;
  virtual bool HasParent() const = 0;
  virtual void SetParent(IGroupLayoutCell* parent) = 0;
  // Leaves the parent (which does not delete the cell).
  virtual void Detach() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;  // own flag
  virtual bool IsShown() const = 0;    // own flag and every ancestor's
  virtual void EnableLayout(bool enable) = 0;
  virtual bool IsLayoutEnabled() const = 0;
  virtual void Invalidate() = 0;
};

class IGroupLayoutCell : public virtual ILayoutCell {
public:
  // Adds a copy of the options; ownership 1: the group deletes the cell.
  // Returns the stored options (valid while the cell stays), null without cell.
  virtual ILayoutOptions* AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) = 0;
  virtual void RemoveCell(ILayoutCell* cell, bool destroy) = 0;
  // The next AddCell inserts behind this cell; null: at the front.
  virtual void SetInsertionPoint(ILayoutCell* after) = 0;
  virtual ILayoutCell* GetInsertionPoint() const = 0;
  virtual void SetFitWidth(bool fit) = 0;
  virtual void SetFitHeight(bool fit) = 0;
  virtual void SetDeclaredSize(const Core::C2DPoint& size) = 0;
  // x: horizontal, y: vertical internal alignment.
  virtual void SetInternalAlign(const Core::C2DPoint& align) = 0;
  virtual void SetInternalHAlign(Core::Align::EHAlign align) = 0;
  virtual Core::Align::EHAlign GetInternalHAlign() const = 0;
  virtual void SetInternalVAlign(Core::Align::EVAlign align) = 0;
  virtual Core::Align::EVAlign GetInternalVAlign() const = 0;
  virtual void SetHMargin(int margin) = 0;
  virtual int GetHMargin() const = 0;
  virtual void SetVMargin(int margin) = 0;
  virtual int GetVMargin() const = 0;
};

// The common cell. As it stands it is a leaf of fixed size: UpdateSize keeps
// the size it was given and Place records the position.
class CLayoutCell : public virtual ILayoutCell {
public:
  CLayoutCell();
  CLayoutCell(const CLayoutCell&) = delete;
  CLayoutCell& operator=(const CLayoutCell&) = delete;
  // Does not touch the parent: whoever owns a cell a group does not own
  // takes it out of the group first.
  ~CLayoutCell() override;

  Core::C2DPoint GetSize() const override { return m_size; }
  Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
  // Negative extents become 0; a change marks the cell dirty and notifies.
  void SetSize(const Core::C2DPoint& size) override;
  void RemoveAllCells() override {}
  void Layout(const Core::C2DPoint& position) override;
  void Relayout() override;
  void UpdateSize() override;
  void Place(const Core::C2DPoint& position) override;
  bool HasParent() const override { return m_parent != nullptr; }
  void SetParent(IGroupLayoutCell* parent) override { m_parent = parent; }
  void Detach() override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return m_visible; }
  bool IsShown() const override;
  void EnableLayout(bool enable) override;
  bool IsLayoutEnabled() const override { return m_layoutEnabled; }
  void Invalidate() override;

  // The position last given to Place.
  Core::C2DPoint GetPosition() const { return m_position; }
  IGroupLayoutCell* GetParent() const { return m_parent; }
  bool IsDirty() const { return m_dirty.IsDirty(); }

protected:
  void SetPosition(const Core::C2DPoint& position) { m_position = position; }
  void MarkDirty() { m_dirty.SetDirty(); }
  void ClearDirty() { m_dirty.ResetDirty(); }

private:
  Core::CDirty m_dirty;
  Core::C2DPoint m_position;
  Core::C2DPoint m_size;
  IGroupLayoutCell* m_parent;
  Core::CEventProvider m_sizeChangedEvent;
  bool m_layoutEnabled;
  bool m_visible;
  bool m_visibilityChanged;
};

}  // namespace Layout
}  // namespace Nimbal
