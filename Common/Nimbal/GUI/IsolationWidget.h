#pragma once
// A plain container widget that can be made inside any native view, so that a
// foreign view (the host's) never holds the toolkit's views directly; and the
// iterator over a widget's child widgets.

#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

class CIsolationWidget : public CWidget {
public:
  CIsolationWidget() = default;
  ~CIsolationWidget() override = default;
  // False when the parent is not a view. [main]
  bool CreateInNativeView(Platform::Native::CObject* parentView);

protected:
  bool DoCreate(IWidget& parent) override;
};

// Walks the subviews of the parent's view at each move, so it sees the children
// as they are; a subview without a widget is adopted by an adapter. Starts at
// the end until First or Last. Holds no reference on the parent.
class CWidgetIterator : public Nimbal::Containers::I2WaysIterator<IWidget*> {
public:
  explicit CWidgetIterator(IWidget& parent) : m_parent(parent), m_current(nullptr), m_index(-1) {}
  bool IsEnd() const override { return m_current == nullptr; }
  void MoveToEnd() override { m_current = nullptr; }
  void First() override { MoveTo(0); }
  void Next() override { MoveTo(m_index + 1); }
  void Last() override;
  void Previous() override { MoveTo(m_index - 1); }
  IWidget* const& Get() const override { return m_current; }
  IWidget*& Get() override { return m_current; }

private:
  void MoveTo(int32_t index);
  IWidget& m_parent;
  IWidget* m_current;
  int32_t m_index;
};

}  // namespace GUI
}  // namespace Nimbal
