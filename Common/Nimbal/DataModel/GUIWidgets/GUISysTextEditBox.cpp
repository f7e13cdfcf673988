/*
 * Builds the two edit boxes, handing each native field the control its holder base has already
 * constructed, and chooses when typed text is written.
 */
#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUISysParamTextEditBox::CGUISysParamTextEditBox(Objects::ICaptureParam& param)
    : THolder(param), CTextEditBoxBase(&GetHeld()) {
  SetChangeOnType(false);
}

CGUISysStringEditBox::CGUISysStringEditBox(Objects::ICaptureString& string)
    : THolder(string), CTextEditBoxBase(&GetHeld()) {
  SetChangeOnType(true);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
