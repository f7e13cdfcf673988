/*
 * Builds a table that gives each output parameter a check box, bound to the automation setting at
 * the same index, and puts one more box above them that is linked to all the rows. BuildContent
 * makes the labels, values and boxes and hands them to the base class's keeping helpers; m_rows
 * and m_allEnable only point at what was kept. TearDownContent drops those pointers, so rows exist
 * only between the two calls.
 */
#include "Nimbal/Audio/Plugin/Editor/AutomationSettingsPane.h"

#include <algorithm>

#include "Nimbal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/TableLayoutCell.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CMultipleCaptureParamLink;

CAutomationSettingsPane::CAutomationSettingsPane(const OutputParams& params,
                                                 Containers::IVector<IAutomationSetting>& settings,
                                                 Core::TValue<bool>* useGlobal)
    : CSettingsPane(useGlobal), m_paramsVector(params), m_settings(settings) {}

// The override has to be called here: once this destructor has finished, a virtual call from the
// base class no longer reaches it.
CAutomationSettingsPane::~CAutomationSettingsPane() { TearDownContent(); }

void CAutomationSettingsPane::BuildContent(Layout::IGroupLayoutCell& column) {
  AddUseGlobalRow(column, "Use global setting");
  auto* table = new Layout::CTableLayoutCell(-1, -1, 0, 0, 10, 5);
  table->SetFitWidth(true);
  table->SetFitHeight(true);
  column.AddCell(table, Layout::CLayoutOptions(), 1);
  const Layout::CLayoutOptions heading = Aligned(Core::Align::kHAlignCenter, Core::Align::kVAlignTop);
  const Layout::CLayoutOptions left = Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter);
  const Layout::CLayoutOptions centred;

  table->AddRow(-1.0f, -1);
  table->AddCell(CellFor(AddLabel("Parameter Name", HeadingFont())), heading, 1);
  table->AddCell(Empty(), heading, 1);
  Layout::CGroupLayoutCell* enable = NewGroup(0, true);
  enable->AddCell(CellFor(AddLabel("Enable", HeadingFont())), centred, 1);
  enable->AddCell(CellFor(AddLabel("Automation", HeadingFont())), centred, 1);
  table->AddCell(enable, heading, 1);
  table->AddRow(-1.0f, -1);
  table->AddCell(Empty(), centred, 1);

  table->AddRow(-1.0f, -1);
  m_allEnable = &KeepObject(new CCaptureParam);
  m_allEnable->GetParamInfo().CopyFrom(DataModel::Objects::CParamInfo(DataModel::Objects::eParamTypeBoolean, 0, 1, 0));
  table->AddCell(CellFor(AddLabel("All Parameters ", ItalicHeadingFont())), left, 1);
  table->AddCell(Empty(15), centred, 1);
  auto& allBox = Keep(new CGUISysParamCheckBox(*m_allEnable));
  NameAfterLabel(allBox, "All Parameters");
  table->AddCell(CellFor(allBox), centred, 1);
  AddUseGlobalTarget(allBox);
  auto* allLink = new CMultipleCaptureParamLink;
  // The link is stored in m_links so that it outlives this method; the local pointer stays in use
  // below, where each row's value is added as a target.
  m_links.emplace_back(allLink);
  allLink->AddSource(m_allEnable);
  allLink->SetModifyTrigger(true);  // opening the page pushes nothing
  allLink->SetEnabled(true);

  table->AddRow(-1.0f, 5);
  table->AddCell(Empty(5), centred, 1);
  // Parameters and settings are paired by index, so the shorter list sets the number of rows: 12
  // parameters with 10 settings give 10 rows, and an empty list gives none. Neither GetAt below
  // can then run past its end.
  const int count = std::max(0, std::min(m_settings.GetCount(), m_paramsVector.GetCount()));
  for (int i = 0; i < count; ++i) {
    table->AddRow(-1.0f, -1);
    table->AddCell(CellFor(AddLabel(m_paramsVector.GetAt(i).GetInfo().GetName(), RegularFont())), left, 1);
    table->AddCell(Empty(), centred, 1);
    // One value object serves three users: the link writes to it, the box shows it and m_rows
    // exposes it, so a switch of the top box reaches the row without code here.
    ISettingsValueParam& value = KeepParam(NewEnableParam(m_settings.GetAt(i)));
    allLink->AddTarget(&value);
    auto& box = Keep(new CGUISysParamCheckBox(value));
    NameAfterLabel(box, m_paramsVector.GetAt(i).GetInfo().GetName());
    table->AddCell(CellFor(box), centred, 1);
    AddUseGlobalTarget(box);
    m_rows.push_back(&value);
  }
}

void CAutomationSettingsPane::TearDownContent() {
  // Nothing is deleted here, as these are borrowed pointers; clearing them keeps GetRows and
  // GetAllEnable from handing out values of a page that is gone, and lets a rebuild start with no
  // old rows.
  m_rows.clear();
  m_allEnable = nullptr;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
