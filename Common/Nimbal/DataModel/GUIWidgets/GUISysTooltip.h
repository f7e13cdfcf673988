#pragma once
// Tooltips over the data model: PARAM_TOOLTIP shows a parameter's text (the
// skin's value-format attributes set its formatter), TOOLTIP with a string
// shows the string. The viewer is held as the first base, so it outlives the
// tooltip part built over its text; the text is read when the tip is about to
// show, so it is always current. The balloon style has no effect here.
// [main] throughout.

#include "Nimbal/Core/Holder.h"
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"
#include "Nimbal/DataModel/Controls/StringViewer.h"
#include "Nimbal/GUI/Widgets/Tooltip.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISysParamTooltip : public Core::THolder<Controls::CParamTextViewer, 0>, public GUI::Widgets::CTooltipBase {
public:
  // param is borrowed and must outlive the tooltip (or be replaced first).
  CGUISysParamTooltip(Objects::IConstCaptureParam& param, bool balloon);
  ~CGUISysParamTooltip() override {}
  Controls::CParamTextViewer& GetTextViewer() { return GetHeld(); }
};

class CGUISysStringTooltip : public Core::THolder<Controls::CStringViewer, 0>, public GUI::Widgets::CTooltipBase {
public:
  // string is borrowed and must outlive the tooltip (or be replaced first).
  CGUISysStringTooltip(Objects::IConstCaptureString& string, bool balloon);
  ~CGUISysStringTooltip() override {}
  Controls::CStringViewer& GetStringViewer() { return GetHeld(); }
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
