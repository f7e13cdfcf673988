#pragma once
// Clickable areas that draw nothing, for skins that paint their own pictures
// under them: the action button, the step button, the menu button and the
// momentary switch without images. Each works as its image twin, over the
// empty drawing: transparent, and hit anywhere inside the widget's rectangle.
// [main] throughout.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Nimbal/Graphics/2DEmptyGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIInvisibleActionButton : public CActionButtonWidget {
public:
  // action is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIInvisibleActionButton(Objects::IConstAction& action);
  ~CGUIInvisibleActionButton() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Graphics::C2DEmptyGraphics& GetEmptyGraphics() { return m_graphics; }

private:
  Graphics::C2DEmptyGraphics m_graphics;
};

class CGUIInvisibleParamButton : public CParamButtonWidget {
public:
  explicit CGUIInvisibleParamButton(Objects::ICaptureParam& param);
  ~CGUIInvisibleParamButton() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;

private:
  Graphics::C2DEmptyGraphics m_graphics;
};

class CGUIInvisibleParamDropDownList : public CDropDownListActionHolder, public CGUIInvisibleActionButton {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIInvisibleParamDropDownList(Objects::ICaptureParam& param);
  ~CGUIInvisibleParamDropDownList() override;

  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_dropDownControl; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_dropDownControl; }

  CDropDownListButtonAction& GetDropDownAction() { return m_dropDownAction; }
  Controls::CParamControl& GetParamControl() { return m_dropDownAction.GetParamControl(); }

private:
  CSkinParamDropDownUserControl m_dropDownControl;
};

class CGUIInvisibleParamToggleSwitch : public CToggleSwitchWidget {
public:
  explicit CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param);
  ~CGUIInvisibleParamToggleSwitch() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;

private:
  Graphics::C2DEmptyGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
