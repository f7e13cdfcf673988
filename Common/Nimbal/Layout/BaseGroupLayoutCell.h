#pragma once
// What every group cell shares: margins, the declared size used on an axis
// that does not follow its content, the internal alignment of the content
// block, and the measure of the content. The children belong to the concrete
// group. GUI thread only ([main]).

#include "Nimbal/Core/Command.h"
#include "Nimbal/Layout/LayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"

namespace Nimbal {
namespace Layout {

class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell {
public:
  // Margins are held within 0 to kMaxLayoutExtent.
  CBaseGroupLayoutCell(int hMargin, int vMargin);
  ~CBaseGroupLayoutCell() override;

  // When dirty: measure the content (children first) and take it as the size,
  // or the declared extent on an axis that does not fit its content.
  void UpdateSize() override;

  virtual void SetInternalAlign(const Core::C2DPoint& align) override;
  virtual void SetInternalHAlign(Core::Align::EHAlign align) override;
  virtual Core::Align::EHAlign GetInternalHAlign() const override { return m_internalHAlign; }
  virtual void SetInternalVAlign(Core::Align::EVAlign align) override;
  virtual Core::Align::EVAlign GetInternalVAlign() const override { return m_internalVAlign; }
  virtual void SetFitWidth(bool fit) override;
  virtual void SetFitToContent(bool fit);
  virtual void SetFitHeight(bool fit) override;
  // Negative extents become 0.
  virtual void SetDeclaredSize(const Core::C2DPoint& size) override;
  virtual void SetHMargin(int margin) override;
  virtual int GetHMargin() const override { return m_hMargin; }
  virtual void SetVMargin(int margin) override;
  virtual int GetVMargin() const override { return m_vMargin; }
  virtual void UpdateContentSize(bool updateChildren) = 0;

  Core::C2DPoint GetDeclaredSize() const { return m_declaredSize; }
  bool FitsWidth() const { return m_fitWidth; }
  bool FitsHeight() const { return m_fitHeight; }
  Core::C2DPoint GetContentSize() const { return m_contentSize; }

protected:
  // A child as its group holds it: the cell (null only while it is being
  // taken apart), a copy of its options and its ownership (1: owned).
  struct SChildEntry {
    SChildEntry(ILayoutCell* child, const ILayoutOptions& childOptions, int childOwnership)
        : cell(child), options(childOptions), ownership(childOwnership) {}
    ILayoutCell* cell;
    CLayoutOptions options;
    int ownership;
  };

  // Starts listening to the entry's options and makes this group the parent.
  void Adopt(SChildEntry& entry);
  // Stops listening; deletes the child when owned and destroy is set, else
  // clears its parent link so that it never reaches this group afterwards.
  void Release(SChildEntry& entry, bool destroy);

  void SetContentSize(const Core::C2DPoint& size) { m_contentSize = size; }

private:
  void OnOptionsChanged() { Invalidate(); }

  Core::TCommand<CBaseGroupLayoutCell> m_optionsChanged;
  int m_hMargin;
  int m_vMargin;
  Core::C2DPoint m_declaredSize;
  Core::Align::EHAlign m_internalHAlign;
  Core::Align::EVAlign m_internalVAlign;
  bool m_fitWidth;
  bool m_fitHeight;
  Core::C2DPoint m_contentSize;
};

}  // namespace Layout
}  // namespace Nimbal
