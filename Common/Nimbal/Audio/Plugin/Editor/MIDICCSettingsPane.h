#pragma once
// The "MIDI Input" and "MIDI Output" pages of the settings dialog: one row per
// parameter with the MIDI CC mapping of the working copy (channel, CC number,
// on/off, learn, response curve, range), an "All Parameters " row that writes
// a column into every row when the user changes it, and, in the preset
// dialog, "Use global setting", which greys out every edit widget.
//
// Learn: at most one row learns at a time; switching it on copies the last
// received message's channel and CC at once and then every further one. Before
// any message has been received the row keeps its values until one arrives,
// and its button's title says "Waiting..." meanwhile.
// Input pages take channels 0 (any) to 16, output pages 1 to 16. [main]

#include "Nimbal/Audio/Plugin/Editor/SettingsPane.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/MIDICCMessage.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {
class CCaptureParamLink;
}
namespace GUIWidgets {
class CGUIParamTextControl;
class CGUISysParamCheckBox;
}
}  // namespace DataModel
namespace Audio {
namespace Plugin {

// The response curves' names, item k standing for curve k.
extern const char* const kResponseNames[13];

class CMIDICCSettingsPane : public CSettingsPane {
public:
  // What one parameter row edits.
  struct SRow {
    ISettingsValueParam* channel;
    ISettingsValueParam* number;
    ISettingsValueParam* enabled;
    ISettingsValueParam* curve;
    ISettingsValueParam* min;
    ISettingsValueParam* max;
    DataModel::Objects::CCaptureParam* learn;
    DataModel::GUIWidgets::CGUISysParamCheckBox* learnButton;  // "Waiting..." until a message arrives
    DataModel::GUIWidgets::CGUIParamTextControl* minControl;
    DataModel::GUIWidgets::CGUIParamTextControl* maxControl;
  };

  // Borrowed; useGlobal may be null.
  CMIDICCSettingsPane(IConstMIDICCMessage& lastMessage, const OutputParams& params,
                      Containers::IVector<IMIDICCSetting>& settings, Core::TValue<bool>* useGlobal);
  ~CMIDICCSettingsPane() override;

  // Output pages take channels 1 to 16; set before the page is built.
  void SetOutputMode(bool output) { m_output = output; }
  bool IsOutputMode() const { return m_output; }
  int GetLowestChannel() const { return m_output ? 1 : 0; }

  // Rows and "All Parameters " parameters of the built page (empty before).
  const std::vector<SRow>& GetRows() const { return m_rows; }
  DataModel::Objects::CCaptureParam* GetAllChannel() const { return m_allChannel; }
  DataModel::Objects::CCaptureParam* GetAllEnable() const { return m_allEnable; }
  DataModel::Objects::CCaptureParam* GetAllResponse() const { return m_allResponse; }

protected:
  void BuildContent(Layout::IGroupLayoutCell& column) override;
  void TearDownContent() override;

private:
  class CLearnGate;

  DataModel::Objects::CCaptureParam& NewParam(int type, float min, float max, float value);
  DataModel::GUIWidgets::CGUIParamTextControl* NewRangeControl(DataModel::Objects::ICaptureParam& range,
                                                               const DataModel::Objects::IConstParamInfo& info);
  void AddRow(Layout::CTableLayoutCell& table, int index, DataModel::Objects::IConstCaptureParam& lastChannel,
              DataModel::Objects::IConstCaptureParam& lastNumber);

  IConstMIDICCMessage& m_lastMessage;
  const OutputParams& m_paramsVector;
  Containers::IVector<IMIDICCSetting>& m_settings;
  bool m_output = false;
  std::vector<SRow> m_rows;
  std::vector<DataModel::Objects::CCaptureParamLink*> m_learnLinks;  // kept objects
  std::vector<CLearnGate*> m_learnGates;                             // kept objects
  DataModel::Objects::CMultipleCaptureParamLink* m_learnLink = nullptr;
  DataModel::Objects::CMultipleCaptureParamLink* m_allChannelLink = nullptr;
  DataModel::Objects::CMultipleCaptureParamLink* m_allEnableLink = nullptr;
  DataModel::Objects::CMultipleCaptureParamLink* m_allResponseLink = nullptr;
  DataModel::Objects::CCaptureParam* m_allChannel = nullptr;
  DataModel::Objects::CCaptureParam* m_allEnable = nullptr;
  DataModel::Objects::CCaptureParam* m_allResponse = nullptr;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
