#pragma once
// A native widget whose view is a plain view drawn by the framework: derived
// classes supply the drawable (GetGraphics) and the event targets. [main]

#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

class CCustomWidget : public CWidget {
public:
  CCustomWidget() {}
  ~CCustomWidget() override {}

protected:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
};

}  // namespace GUI
}  // namespace Nimbal
