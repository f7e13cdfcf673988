/*
 * Builds one page of parameter rows, each editing one MIDI CC setting through parameters bound to
 * native and drawn controls. BuildContent first makes what the rows share, namely the last
 * message's channel and CC, the learn link and the three links of the "All Parameters " row, and
 * then calls AddRow, which hooks each row onto them. A learn click travels from the button to the
 * row's learn parameter, through a link to the row's gate, and from there to the two links that
 * copy the message. TearDownContent undoes the learn wiring before the base class releases the
 * objects.
 */
#include "Nimbal/Audio/Plugin/Editor/MIDICCSettingsPane.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/PluginSettingParams.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysParamDropDownList.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/DataModel/GUIWidgets/TextSizing.h"
#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/TableLayoutCell.h"
#include "Platform/Native/Color.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamLink;
using DataModel::Objects::CMultipleCaptureParamLink;
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;

// The position is the curve value that the drop-down lists write, so the order must stay as it is:
// 0 is "Fast 5", 6 is "Linear" and 12 is "Slow 5". Another name would also mean widening the 0 to
// 12 range of the "All Parameters " response.
const char* const kResponseNames[13] = {"Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
                                        "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

namespace {

// Cells per parameter row. AddRow fills them in this order: name, blank, channel, CC, enable,
// learn, two blanks, response, min, max. The headings and the "All Parameters " row must keep to
// the same places.
const int kColumns = 11;

// Mux function of the learn link: whatever the switches hold, the value passed on is 0, which
// turns the other rows' learn switches off.
float Zero(const float*, int) { return 0.0f; }

CMultipleCaptureParamLink* NewSpreadLink() {
  auto* link = new CMultipleCaptureParamLink;
  link->SetModifyTrigger(true);  // opening the page pushes nothing
  link->SetEnabled(true);
  return link;
}

}  // namespace

// What a row's learn switch turns on: the row's two learn links, but only once
// a message has been received. Before that there is nothing to copy, so the
// row keeps its channel and CC, and the first message that arrives while the
// switch is on opens the links, which copy it at once. Meanwhile the row's
// button says that it waits, since nothing else on the page changes.
class CMIDICCSettingsPane::CLearnGate : public virtual Core::IEnable {
public:
  static constexpr const char* kLearnTitle = "Learn";
  static constexpr const char* kWaitingTitle = "Waiting...";

  CLearnGate(IConstMIDICCMessage& message, Core::IEnable& channelLink, Core::IEnable& numberLink)
      : m_message(message), m_channelLink(channelLink), m_numberLink(numberLink), m_arrived(this, &CLearnGate::Follow) {
    // Connected in the constructor's body, after m_button and m_on have their initial values,
    // because Follow reads both. The destructor must undo it, or the message would go on calling a
    // gate that is gone.
    m_message.GetChangedEvent().Connect(m_arrived);
  }
  ~CLearnGate() override { m_message.GetChangedEvent().Disconnect(&m_arrived); }

  bool IsEnabled() const override { return m_on; }
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_changed; }
  void SetEnabled(bool on) override {
    // An unchanged value returns early, so listeners hear only of real changes.
    if (on == m_on) return;
    m_on = on;
    Follow();
    m_changed.Notify();
  }
  // The button whose title follows the wait; borrowed, it must outlive the gate
  // or be replaced first.
  void SetButton(GUI::Widgets::CCheckBoxBase* button) {
    m_button = button;
    if (m_button) Follow();
  }

private:
  // Runs after each of the three things that can change the outcome: a message, the switch, and a
  // new button.
  void Follow() {
    // On without a message gives open false and the title "Waiting..."; on with one gives open
    // true and "Learn"; off gives open false and "Learn". Later messages leave open true, and the
    // enabled links do the copying.
    const bool open = m_on && m_message.IsReceived();
    m_channelLink.SetEnabled(open);
    m_numberLink.SetEnabled(open);
    if (m_button) m_button->SetText(m_on && !open ? kWaitingTitle : kLearnTitle);
  }

  IConstMIDICCMessage& m_message;
  Core::IEnable& m_channelLink;
  Core::IEnable& m_numberLink;
  Core::TCommand<CLearnGate> m_arrived;
  Core::CEventProvider m_changed;
  GUI::Widgets::CCheckBoxBase* m_button = nullptr;
  bool m_on = false;
};

CMIDICCSettingsPane::CMIDICCSettingsPane(IConstMIDICCMessage& lastMessage, const OutputParams& params,
                                         Containers::IVector<IMIDICCSetting>& settings, Core::TValue<bool>* useGlobal)
    : CSettingsPane(useGlobal), m_lastMessage(lastMessage), m_paramsVector(params), m_settings(settings) {}

// The override has to be called from here: once the base destructor runs, a virtual call no longer
// reaches this class, and m_learnGates and m_learnLinks are gone. After an earlier teardown the
// lists are empty and the loops do nothing.
CMIDICCSettingsPane::~CMIDICCSettingsPane() { TearDownContent(); }

CCaptureParam& CMIDICCSettingsPane::NewParam(int type, float min, float max, float value) {
  CCaptureParam& param = KeepObject(new CCaptureParam);
  param.GetParamInfo().CopyFrom(DataModel::Objects::CParamInfo(type, min, max, value));
  param.SetValue(value);
  return param;
}

void CMIDICCSettingsPane::BuildContent(Layout::IGroupLayoutCell& column) {
  const float lowest = float(GetLowestChannel());
  // The message's channel and CC number, read on the GUI thread through the proxy.
  auto& lastChannel = KeepObject(CreateLastMessageChannelParam(m_lastMessage, nullptr, GetLowestChannel()));
  auto& lastNumber = KeepObject(CreateLastMessageNumberParam(m_lastMessage, nullptr));
  // m_links owns the link and m_learnLink only borrows it. It has to exist before AddRow runs,
  // which adds each row's learn parameter to it.
  m_learnLink = new CMultipleCaptureParamLink;
  m_links.emplace_back(m_learnLink);
  m_learnLink->SetEnabled(true);
  m_learnLink->SetModifyTrigger(true);
  m_learnLink->SetMuxFunction(&Zero);

  AddUseGlobalRow(column, "Use global setting");

  auto* table = new Layout::CTableLayoutCell(-1, -1, 0, 0, 10, 5);
  table->SetFitWidth(true);
  table->SetFitHeight(true);
  column.AddCell(table, Layout::CLayoutOptions(), 1);

  // Headings.
  const Layout::CLayoutOptions heading = Aligned(Core::Align::kHAlignCenter, Core::Align::kVAlignTop);
  const Layout::CLayoutOptions centred;
  table->AddRow(-1.0f, -1);
  auto twoLines = [&](const char* first, const char* second, const Graphics::IFont& font) {
    Layout::CGroupLayoutCell* cell = NewGroup(0, true);
    cell->AddCell(CellFor(AddLabel(first, HeadingFont())), centred, 1);
    cell->AddCell(CellFor(AddLabel(second, font)), centred, 1);
    return cell;
  };
  const char* const headings[kColumns] = {"Parameter Name", "", "", "", "", "", "", "", "Response", "Min", "Max"};
  for (int c = 0; c < kColumns; ++c) {
    if (c == 2) {
      table->AddCell(twoLines("Channel", m_output ? "(1-16)" : "(0-16)", RegularFont()), heading, 1);
    } else if (c == 3) {
      table->AddCell(twoLines("CC", "(0-127)", RegularFont()), heading, 1);
    } else if (c == 4) {
      table->AddCell(twoLines("Enable", "MIDI", HeadingFont()), heading, 1);
    } else if (*headings[c] != '\0') {
      table->AddCell(CellFor(AddLabel(headings[c], HeadingFont())), heading, 1);
    } else {
      table->AddCell(Empty(), heading, 1);
    }
  }
  table->AddRow(-1.0f, -1);
  table->AddCell(Empty(), centred, 1);

  // "All Parameters ".
  table->AddRow(-1.0f, -1);
  // Starting values only: these three do not show what the rows hold. They begin at the lowest
  // channel, off, and 6, which is "Linear".
  m_allChannel = &NewParam(DataModel::Objects::eParamTypeInteger, lowest, 16, lowest);
  m_allEnable = &NewParam(DataModel::Objects::eParamTypeBoolean, 0, 1, 0);
  m_allResponse = &NewParam(DataModel::Objects::eParamTypeInteger, 0, 12, 6);
  const Layout::CLayoutOptions left = Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter);
  table->AddCell(CellFor(AddLabel("All Parameters ", ItalicHeadingFont())), left, 1);
  table->AddCell(Empty(), centred, 1);
  auto& allChannelBox = Keep(new CGUISysParamTextEditBox(*m_allChannel));
  allChannelBox.GetTextControl().GetFormatter().SetTemplate("{value}");
  allChannelBox.SetSize(Core::C2DPoint(30, 20));
  table->AddCell(CellFor(allChannelBox), centred, 1);
  table->AddCell(Empty(), centred, 1);
  auto& allEnableBox = Keep(new CGUISysParamCheckBox(*m_allEnable));
  table->AddCell(CellFor(allEnableBox), centred, 1);
  for (int c = 5; c < 8; ++c) table->AddCell(Empty(), centred, 1);
  auto& allResponseList = Keep(new CGUISysParamDropDownList(*m_allResponse));
  for (const char* name : kResponseNames) allResponseList.AddItem(name);
  allResponseList.Refresh();
  allResponseList.SetSize(Core::C2DPoint(72, 22));
  table->AddCell(CellFor(allResponseList), centred, 1);
  AddUseGlobalTarget(allChannelBox);
  AddUseGlobalTarget(allEnableBox);
  AddUseGlobalTarget(allResponseList);
  m_allChannelLink = NewSpreadLink();
  m_allEnableLink = NewSpreadLink();
  m_allResponseLink = NewSpreadLink();
  m_links.emplace_back(m_allChannelLink);
  m_links.emplace_back(m_allEnableLink);
  m_links.emplace_back(m_allResponseLink);
  // Only the sources are set here; AddRow adds each row's channel, switch and curve as targets.
  // The CC number has no such link, so it is edited or learned row by row.
  m_allChannelLink->AddSource(&KeepParam(NewParamValueParam(*m_allChannel)));
  m_allEnableLink->AddSource(m_allEnable);
  m_allResponseLink->AddSource(&KeepParam(NewParamValueParam(*m_allResponse)));

  table->AddRow(-1.0f, 5);
  table->AddCell(Empty(5), centred, 1);

  // Row i pairs setting i with parameter i, so the count must not exceed the length of either
  // list.
  const int count = GetMappedMIDICCSettingsCount(m_settings, m_paramsVector.GetCount());
  for (int i = 0; i < count; ++i) AddRow(*table, i, lastChannel, lastNumber);
}

// Adds one row, cell by cell in column order, and wires it to the shared links. The learn button
// drives row.learn, rowLearn copies that to learnOn, learnOn switches the gate, and the gate opens
// channelLearn and numberLearn, which write the last message into row.channel and row.number.
void CMIDICCSettingsPane::AddRow(Layout::CTableLayoutCell& table, int index,
                                 DataModel::Objects::IConstCaptureParam& lastChannel,
                                 DataModel::Objects::IConstCaptureParam& lastNumber) {
  IMIDICCSetting& setting = m_settings.GetAt(index);
  const DataModel::Objects::IConstParamInfo& info = m_paramsVector.GetAt(index).GetInfo();
  const Layout::CLayoutOptions centred;
  table.AddRow(-1.0f, -1);
  SRow row{};

  // Learning copies the last message into channel and CC while the row's links are on.
  auto& channelLearn = KeepObject(new CCaptureParamLink(&lastChannel, nullptr));
  // Both links start without a target, since the row's channel and number parameters are made
  // further down, where SetTarget supplies them.
  auto& numberLearn = KeepObject(new CCaptureParamLink(&lastNumber, nullptr));
  // Remembered so that TearDownContent can disconnect them while the parameters they point at
  // still exist.
  m_learnLinks.push_back(&channelLearn);
  m_learnLinks.push_back(&numberLearn);
  auto& gate = KeepObject(new CLearnGate(m_lastMessage, channelLearn, numberLearn));
  auto& learnOn = KeepParam(NewEnableParam(gate));

  table.AddCell(CellFor(AddLabel(info.GetName(), RegularFont())),
                Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter), 1);
  table.AddCell(Empty(), centred, 1);

  row.channel = &KeepParam(NewChannelParam(setting, GetLowestChannel()));
  channelLearn.SetTarget(row.channel);
  m_allChannelLink->AddTarget(row.channel);
  auto& channelBox = Keep(new CGUISysParamTextEditBox(*row.channel));
  channelBox.GetTextControl().GetFormatter().SetTemplate("{value}");
  channelBox.SetSize(Core::C2DPoint(30, 20));
  table.AddCell(CellFor(channelBox), centred, 1);
  AddUseGlobalTarget(channelBox);

  row.number = &KeepParam(NewCCNumberParam(setting));
  numberLearn.SetTarget(row.number);
  auto& numberBox = Keep(new CGUISysParamTextEditBox(*row.number));
  numberBox.GetTextControl().GetFormatter().SetTemplate("{value}");
  numberBox.SetSize(Core::C2DPoint(30, 20));
  table.AddCell(CellFor(numberBox), centred, 1);
  AddUseGlobalTarget(numberBox);

  row.enabled = &KeepParam(NewEnableParam(setting));
  m_allEnableLink->AddTarget(row.enabled);
  auto& enableBox = Keep(new CGUISysParamCheckBox(*row.enabled));
  table.AddCell(CellFor(enableBox), centred, 1);
  AddUseGlobalTarget(enableBox);

  row.learn = &NewParam(DataModel::Objects::eParamTypeBoolean, 0, 1, 0);
  // Being source and target at once makes the switches exclude each other: with row 1 learning,
  // turning on row 3 sends 0 to row 1's parameter, and row 1's own link then closes its gate.
  m_learnLink->AddSource(row.learn);
  m_learnLink->AddTarget(row.learn);
  auto* rowLearn = new CMultipleCaptureParamLink;
  m_links.emplace_back(rowLearn);
  rowLearn->AddSource(row.learn);
  rowLearn->AddTarget(&learnOn);
  rowLearn->SetEnabled(true);
  auto& learnButton = Keep(new CGUISysParamCheckBox(*row.learn));
  learnButton.SetPushButtonLook(true);
  learnButton.SetSize(Core::C2DPoint(70, 25));
  // The gate writes the button's title from now on, starting with "Learn" since the switch is off.
  gate.SetButton(&learnButton);
  m_learnGates.push_back(&gate);
  row.learnButton = &learnButton;
  table.AddCell(CellFor(learnButton), centred, 1);
  AddUseGlobalTarget(learnButton);

  table.AddCell(Empty(), centred, 1);
  table.AddCell(Empty(), centred, 1);

  row.curve = &KeepParam(NewCurveParam(setting));
  m_allResponseLink->AddTarget(row.curve);
  auto& curveList = Keep(new CGUISysParamDropDownList(*row.curve));
  for (const char* name : kResponseNames) curveList.AddItem(name);
  curveList.Refresh();

  curveList.SetSize(Core::C2DPoint(72, 22));
  table.AddCell(CellFor(curveList), centred, 1);
  AddUseGlobalTarget(curveList);

  // False comes first, so Min fills column 9 and Max column 10, counted from 0, as the headings
  // have it.
  for (const bool max : {false, true}) {
    CMIDICCSettingRangeParam* range =
        max ? CreateMIDIMaxParam(setting, info, false) : CreateMIDIMinParam(setting, info, false);
    std::string name = max ? "Max " : "Min ";
    name += info.GetName();
    range->GetInfoRecord().SetName(name.c_str());
    (max ? row.max : row.min) = &KeepParam(range);
    CGUIParamTextControl& control = KeepLight(NewRangeControl(*range, info));
    (max ? row.maxControl : row.minControl) = &control;
    table.AddCell(CellFor(control), centred, 1);
    AddUseGlobalTarget(control);
  }
  m_rows.push_back(row);
}

// Dragged like a knob: 100 pixels up cover the range; Alt-click resets it.
CGUIParamTextControl* CMIDICCSettingsPane::NewRangeControl(DataModel::Objects::ICaptureParam& range,
                                                           const DataModel::Objects::IConstParamInfo& info) {
  auto* control = new CGUIParamTextControl(range, false);
  DataModel::Objects::CParamDataToText& format = control->GetTextViewer().GetFormatter();
  // Without a unit the short template avoids a trailing blank after the right-aligned value.
  format.SetTemplate(*info.GetUnit() != '\0' ? "{text_value} {unit}" : "{text_value}");
  format.SetUnitPrefixes(true);
  control->GetTextViewer().Update();
  Graphics::CTextDrawer& drawer = control->GetTextControlGraphics().GetTextDrawer();
  drawer.SetFont(RegularFont());
  drawer.SetTextFormat(Graphics::CTextFormat(Graphics::CTextFormat::kSingleLine, Core::Align::kVAlignCenter,
                                             Core::Align::kHAlignRight));
  // Greyed while "Use global setting" disables it, as the native controls beside it are.
  const Graphics::CRGBColor disabled = GUI::OSXGUIUtils::ColorToRGB(Platform::Native::DisabledControlTextColor());
  control->SetStateTextColors(GUI::OSXGUIUtils::GetSystemColor(0), &disabled, nullptr, nullptr, nullptr);
  control->SetPixelRange(100);
  std::unique_ptr<GUI::CCursor> cursor(GUI::CCursor::CreateSystemCursor(GUI::kCursorSizeV));
  control->SetCursor(cursor.get());  // keeps a copy
  // Comes after the font and the format, because the size is worked out from the drawer.
  control->SetSize(DataModel::GUIWidgets::SizeTextDrawer(drawer, 70, -1));
  return control;
}

// Drops only wiring and borrowed pointers; the base class frees the objects afterwards, in
// TearDown. It can run twice, once when the window goes and again from the destructor.
void CMIDICCSettingsPane::TearDownContent() {
  // The buttons go before the gates.
  for (CLearnGate* gate : m_learnGates) gate->SetButton(nullptr);
  m_learnGates.clear();
  for (CCaptureParamLink* link : m_learnLinks) link->Disconnect();
  m_learnLinks.clear();
  m_rows.clear();
  m_learnLink = m_allChannelLink = m_allEnableLink = m_allResponseLink = nullptr;
  // From here the three getters answer null, and GetRows is empty, until the page is built again.
  m_allChannel = m_allEnable = m_allResponse = nullptr;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
