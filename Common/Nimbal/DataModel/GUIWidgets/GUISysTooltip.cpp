/*
 * Builds the two tooltips, passing each tooltip base the viewer that its holder base has already
 * constructed; the bool is ignored.
 */
#include "Nimbal/DataModel/GUIWidgets/GUISysTooltip.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUISysParamTooltip::CGUISysParamTooltip(Objects::IConstCaptureParam& param, bool)
    : THolder(param), CTooltipBase(&GetHeld()) {}

CGUISysStringTooltip::CGUISysStringTooltip(Objects::IConstCaptureString& string, bool)
    : THolder(string), CTooltipBase(&GetHeld()) {}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
