/*
 * Lays out a path box with a browse button and, when a refresh rate was supplied, a number box for
 * it. The path box works on the caller's text object, and OnBrowse writes through the same object,
 * so typed and picked paths end up in one place. The constructor wires the button and prepares the
 * rate parameter; BuildContent later creates the widgets in the content host.
 */
#include "Nimbal/Audio/Plugin/Editor/GeneralSettingsPane.h"

#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/GUI/Dialogs/FileDialog.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TValue<bool>* useGlobalSkin,
                                           Core::TValue<double>* refreshRate)
    : CSettingsPane(useGlobalSkin), m_pathBox(&skinPath), m_browseCommand(this, &CGeneralSettingsPane::OnBrowse) {
  m_browse.GetPushedEvent().Connect(m_browseCommand);
  // A null rate leaves m_refreshParam empty, and BuildContent tests exactly that to decide whether
  // the rate row appears.
  if (refreshRate != nullptr) m_refreshParam.reset(NewRefreshRateParam(*refreshRate));
}

CGeneralSettingsPane::~CGeneralSettingsPane() {
  // m_browseCommand is declared after m_browse and so is destroyed first; disconnecting here keeps
  // the button's event from referring to a dead command.
  m_browse.GetPushedEvent().Disconnect(&m_browseCommand);
  TearDownContent();
}

void CGeneralSettingsPane::BuildContent(Layout::IGroupLayoutCell& column) {
  AddUseGlobalRow(column, "Use global skin");
  column.AddCell(Empty(), Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter), 1);
  column.AddCell(CellFor(AddLabel("Skin file path:", RegularFont())), Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter), 1);

  Layout::CGroupLayoutCell* pathRow = NewGroup(10, false);
  // The path box and the button are members, so they are created in the host directly instead of
  // going through Keep as the rate box does.
  m_pathBox.CreateInWidget(GetContentHost());
  m_pathBox.SetSize(Core::C2DPoint(450, 20));
  m_browse.CreateInWidget(GetContentHost());
  m_browse.SetText("Browse...");
  NameAfterLabel(m_pathBox, "Skin file path:");
  Layout::CLayoutOptions centred;
  pathRow->AddCell(CellFor(m_pathBox), centred, 1);
  pathRow->AddCell(CellFor(m_browse), centred, 1);
  AddUseGlobalTarget(m_pathBox);
  AddUseGlobalTarget(m_browse);
  column.AddCell(pathRow, Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter), 1);

  if (m_refreshParam) {
    Layout::CGroupLayoutCell* rateRow = NewGroup(5, false);
    auto& box = Keep(new DataModel::GUIWidgets::CGUISysParamTextEditBox(*m_refreshParam));
    // Shows whole numbers only: a rate of 29.97 appears as 30. The unit is a separate label after
    // the box.
    box.GetTextControl().GetFormatter().SetFormat("%.0f");
    box.GetTextControl().GetFormatter().SetTemplate("{value}");
    box.SetSize(Core::C2DPoint(35, box.GetSize().y));
    m_refreshBox = &box;
    NameAfterLabel(box, "Output data refresh rate:");
    Layout::CLayoutOptions options;
    rateRow->AddCell(CellFor(AddLabel("Output data refresh rate:", RegularFont())), options, 1);
    rateRow->AddCell(CellFor(box), options, 1);
    rateRow->AddCell(CellFor(AddLabel("Hz", RegularFont())), options, 1);
    column.AddCell(rateRow, Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter), 1);
  }
}

void CGeneralSettingsPane::OnBrowse() {
  GUI::Dialogs::CFileOpenDialog dialog;
  dialog.AddFileType("Skin Files (*.xml)", "xml");
  const char* current = m_pathBox.GetText()->GetValue();
  // A null, empty or stale path, or one that names a folder, is not passed on, so the dialog opens
  // without an initial path.
  if (current != nullptr && *current != '\0' && System::CFilePath::IsFile(current)) dialog.SetInitialPath(current);
  char* chosen = nullptr;
  // Cancelling leaves the current path untouched, and there is no buffer to release.
  if (!dialog.Show(this, &chosen)) return;
  m_pathBox.GetText()->SetValue(chosen);
  // The chosen path arrives in an array this method must free, which has to wait until SetValue
  // has read it.
  delete[] chosen;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
