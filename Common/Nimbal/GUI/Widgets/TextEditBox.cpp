#include "Nimbal/GUI/Widgets/TextEditBox.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

CTextEditBox::CTextEditBox() : THolder(""), CTextEditBoxBase(&GetHeld()) {}

CTextEditBox::~CTextEditBox() {}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
