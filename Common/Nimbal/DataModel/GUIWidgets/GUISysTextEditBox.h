#pragma once
// Native one-line text fields over the data model: the parameter edit box
// (PARAM_TEXT_EDIT_BOX, and the value box of the parameter fine-edit dialog)
// and the string edit box (TEXT_EDIT_BOX, and the string fine-edit dialog's).
// Each holds its control as its first base, so the control exists before the
// native field is built over its text and outlives it. The skin's binding
// reaches the control through GetTextControl / GetStringControl.
//
// The parameter box writes when editing ends (Return, Tab, focus loss), the
// string box on every key; the skin may change either with SetChangeOnType.
// Text from which no number can be read leaves the parameter as it was and
// the box shows the parameter's text again. [main] throughout.

#include "Nimbal/Core/Holder.h"
#include "Nimbal/DataModel/Controls/ParamTextControl.h"
#include "Nimbal/DataModel/Controls/StringViewer.h"
#include "Nimbal/GUI/Widgets/TextEditBoxBase.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISysParamTextEditBox : public Core::THolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase {
public:
  // param is borrowed and must outlive the box (or be replaced first).
  explicit CGUISysParamTextEditBox(Objects::ICaptureParam& param);
  ~CGUISysParamTextEditBox() override {}

  Controls::CParamTextControl& GetTextControl() { return GetHeld(); }
  // Fires when Return is released in the field.
  Core::IEventProvider& GetReturnEvent() { return m_returnKeyEvent; }
};

class CGUISysStringEditBox : public Core::THolder<Controls::CStringControl, 0>, public GUI::Widgets::CTextEditBoxBase {
public:
  // string is borrowed and must outlive the box (or be replaced first).
  explicit CGUISysStringEditBox(Objects::ICaptureString& string);
  ~CGUISysStringEditBox() override {}

  Controls::CStringControl& GetStringControl() { return GetHeld(); }
  Core::IEventProvider& GetReturnEvent() { return m_returnKeyEvent; }
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
