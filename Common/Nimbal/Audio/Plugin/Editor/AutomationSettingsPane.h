#pragma once
// The "Automation Output" page of the settings dialog: per output parameter,
// whether its value reaches the host as automation (the working copy of the
// automation settings), an "All Parameters " box that switches every row when
// the user changes it, and, in the preset dialog, "Use global setting", which
// greys out every box. [main] throughout.

#include "Nimbal/Audio/Plugin/AutomationSetting.h"
#include "Nimbal/Audio/Plugin/Editor/SettingsPane.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class CAutomationSettingsPane : public CSettingsPane {
public:
  // Borrowed; useGlobal may be null.
  CAutomationSettingsPane(const OutputParams& params, Containers::IVector<IAutomationSetting>& settings,
                          Core::TValue<bool>* useGlobal);
  ~CAutomationSettingsPane() override;

  // The rows' on/off values and the "All Parameters " parameter of the built page.
  const std::vector<ISettingsValueParam*>& GetRows() const { return m_rows; }
  DataModel::Objects::CCaptureParam* GetAllEnable() const { return m_allEnable; }

protected:
  void BuildContent(Layout::IGroupLayoutCell& column) override;
  void TearDownContent() override;

private:
  const OutputParams& m_paramsVector;
  Containers::IVector<IAutomationSetting>& m_settings;
  std::vector<ISettingsValueParam*> m_rows;
  DataModel::Objects::CCaptureParam* m_allEnable = nullptr;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
