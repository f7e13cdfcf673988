#include "Nimbal/Audio/Plugin/Editor/GeneralSettingsPane.h"

#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/GUI/Dialogs/FileDialog.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

Layout::CGroupLayoutCell* NewRow(int spacing) {
  auto* row = new Layout::CGroupLayoutCell(-1, -1, 0, 0, spacing, Layout::kLayoutHorizontal);
  row->SetFitWidth(true);
  row->SetFitHeight(true);
  return row;
}

Layout::CLayoutOptions LeftAligned() {
  Layout::CLayoutOptions options;
  options.SetHAlign(Core::Align::kHAlignLeft);
  return options;
}

}  // namespace

CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TValue<bool>* useGlobalSkin,
                                           Core::TValue<double>* refreshRate)
    : CSettingsPane(useGlobalSkin), m_pathBox(&skinPath), m_browseCommand(this, &CGeneralSettingsPane::OnBrowse) {
  m_browse.SetText("Browse...");
  m_browse.GetPushedEvent().Connect(m_browseCommand);
  if (refreshRate != nullptr) m_refreshParam.reset(NewRefreshRateParam(*refreshRate));
}

CGeneralSettingsPane::~CGeneralSettingsPane() {
  m_browse.GetPushedEvent().Disconnect(&m_browseCommand);
  TearDownContent();
}

void CGeneralSettingsPane::BuildContent(Layout::IGroupLayoutCell& column) {
  AddUseGlobalRow(column, "Use global skin");
  column.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutHorizontal), LeftAligned(), 1);
  column.AddCell(CellFor(AddLabel("Skin file path:", RegularFont())), LeftAligned(), 1);

  Layout::CGroupLayoutCell* pathRow = NewRow(10);
  m_pathBox.CreateInWidget(GetContentHost());
  m_pathBox.SetSize(Core::C2DPoint(450, 20));
  m_browse.CreateInWidget(GetContentHost());
  Layout::CLayoutOptions centred;
  pathRow->AddCell(CellFor(m_pathBox), centred, 1);
  pathRow->AddCell(CellFor(m_browse), centred, 1);
  AddUseGlobalTarget(m_pathBox);
  AddUseGlobalTarget(m_browse);
  column.AddCell(pathRow, LeftAligned(), 1);

  if (m_refreshParam) {
    Layout::CGroupLayoutCell* rateRow = NewRow(5);
    auto& box = Keep(new DataModel::GUIWidgets::CGUISysParamTextEditBox(*m_refreshParam));
    box.GetTextControl().GetFormatter().SetFormat("%.0f");
    box.GetTextControl().GetFormatter().SetTemplate("{value}");
    box.SetSize(Core::C2DPoint(35, box.GetSize().y));
    m_refreshBox = &box;
    Layout::CLayoutOptions options;
    rateRow->AddCell(CellFor(AddLabel("Output data refresh rate:", RegularFont())), options, 1);
    rateRow->AddCell(CellFor(box), options, 1);
    rateRow->AddCell(CellFor(AddLabel("Hz", RegularFont())), options, 1);
    column.AddCell(rateRow, LeftAligned(), 1);
  }
}

void CGeneralSettingsPane::OnBrowse() {
  GUI::Dialogs::CFileOpenDialog dialog;
  dialog.AddFileType("Skin Files (*.xml)", "xml");
  const char* current = m_pathBox.GetText()->GetValue();
  if (current != nullptr && *current != '\0' && System::CFilePath::IsFile(current)) dialog.SetInitialPath(current);
  char* chosen = nullptr;
  if (!dialog.Show(this, &chosen)) return;
  m_pathBox.GetText()->SetValue(chosen);
  delete[] chosen;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
