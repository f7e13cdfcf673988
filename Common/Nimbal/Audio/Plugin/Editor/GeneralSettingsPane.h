#pragma once
// The "General" page of the settings dialog: the skin file path, typed or
// chosen with "Browse...", the preset's "Use global skin" flag (which greys
// out the path and the button) and the output data refresh rate in Hz. The
// flag and the rate are optional: the preset dialog has the one, the global
// dialog the other. Every widget edits the dialog's working copies directly.
// [main] throughout.

#include "Nimbal/Audio/Plugin/Editor/SettingsPane.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/Widgets/Button.h"
#include "Nimbal/GUI/Widgets/TextEditBoxBase.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {
class CGUISysParamTextEditBox;
}
}  // namespace DataModel
namespace Audio {
namespace Plugin {

class CGeneralSettingsPane : public CSettingsPane {
public:
  // Borrowed; useGlobalSkin and refreshRate may be null.
  CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TValue<bool>* useGlobalSkin,
                       Core::TValue<double>* refreshRate);
  ~CGeneralSettingsPane() override;

  // Asks for a skin file, starting at the current path when it names a file.
  void OnBrowse();

  GUI::Widgets::CTextEditBoxBase& GetPathBox() { return m_pathBox; }
  GUI::Widgets::CButton& GetBrowseButton() { return m_browse; }
  // The refresh rate's parameter and box; null without a rate.
  ISettingsValueParam* GetRefreshParam() const { return m_refreshParam.get(); }
  DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshBox() const { return m_refreshBox; }

protected:
  void BuildContent(Layout::IGroupLayoutCell& column) override;
  void TearDownContent() override { m_refreshBox = nullptr; }

private:
  GUI::Widgets::CTextEditBoxBase m_pathBox;
  GUI::Widgets::CButton m_browse;
  Core::TCommand<CGeneralSettingsPane> m_browseCommand;
  std::unique_ptr<CDoubleValueParam> m_refreshParam;
  DataModel::GUIWidgets::CGUISysParamTextEditBox* m_refreshBox = nullptr;  // in the kept widgets
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
