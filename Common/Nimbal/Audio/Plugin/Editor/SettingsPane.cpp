/*
 * Gives the settings pages their common frame: a scrolling window whose host widget holds native
 * widgets and drawn labels, laid out in one column. OnCreate sets up the host and the column and
 * calls the derived page's BuildContent, which fills them through the helpers defined further
 * down. The page keeps the parts it is given, and TearDown releases them in a fixed order, users
 * before the things they use. A reversed link carries the optional global flag to the enabled
 * state of registered widgets.
 */
#include "Nimbal/Audio/Plugin/Editor/SettingsPane.h"

#include "Nimbal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/Graphics/ColorDrawer.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/LightWidgetLayoutCell.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Platform/Native/View.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

// A weight of 0 keeps the default font's own weight; headings ask for 700.
Graphics::CFont LabelFont(int weight, bool italic) {
  Graphics::CFont font(Graphics::GetDefaultFontDescription());
  font.SetHeight(14);
  if (weight > 0) font.SetWeight(weight);
  if (italic) font.SetItalic(true);
  return font;
}

GUI::ILightWidget* NewBackground() {
  return new GUI::LightWidgets::CGraphicsLightWidget(new Graphics::CColorDrawer(GUI::OSXGUIUtils::GetSystemColor(2), true), true);
}

}  // namespace

CSettingsPane::CSettingsPane(Core::TValue<bool>* useGlobal)
    : GUI::CWidgetEventsTarget(m_eventsHandler),
      m_useGlobal(useGlobal),
      m_host(NewBackground(), true),
      m_headingFont(LabelFont(700, false)),
      m_regularFont(LabelFont(0, false)),
      m_italicFont(LabelFont(700, true)) {
  SetHorizontalLineScroll(5);
  SetVerticalLineScroll(20);
  m_useGlobalLink.SetEnabled(true);
  // Reversed, so a global flag of 1 gives the widgets' enabled parameters 0 and greys them, and 0
  // frees them for editing.
  m_useGlobalLink.SetReverse(true);
  if (m_useGlobal != nullptr) {
    m_useGlobalParam.reset(NewFlagParam(*m_useGlobal));
    m_useGlobalLink.AddSource(m_useGlobalParam.get());
  }
}

CSettingsPane::~CSettingsPane() {
  SetContent(nullptr, false);
  TearDown();
  // Needed again here because TearDown puts the flag's parameter back as a source.
  m_useGlobalLink.Disconnect();
}

bool CSettingsPane::OnCreate(GUI::IWindowCreateEvent& event) {
  if (!GUI::CWidgetEventsTarget::OnCreate(event)) return false;
  if (!m_host.CreateInWidget(*this)) return false;
  SetContent(&m_host, false);
  m_column.reset(new Layout::CWidgetLayoutCell(&m_host, 15, 5, 5, Layout::kLayoutVertical));
  m_column->SetFitWidth(true);
  m_column->SetFitHeight(true);
  BuildContent(*m_column);
  m_column->Layout(Core::C2DPoint(0, 0));
  SetHasHorizontalScroller(true);
  SetHasVerticalScroller(true);
  return true;
}

void CSettingsPane::OnDestroy(GUI::IEvent& event) {
  TearDown();
  GUI::CWidgetEventsTarget::OnDestroy(event);
}

// Runs on window destruction and again from the destructor, so each step must cope with a page
// that is already empty.
void CSettingsPane::TearDown() {
  TearDownContent();
  // The link lets go of the widgets' flags before they go.
  m_useGlobalLink.Disconnect();
  // Disconnect took this source away too; without it a page built again would ignore the global
  // flag.
  if (m_useGlobalParam) m_useGlobalLink.AddSource(m_useGlobalParam.get());
  for (auto& link : m_links) link->Disconnect();
  m_links.clear();
  m_column.reset();
  m_enableParams.clear();
  m_widgets.clear();
  m_labels.clear();
  if (GUI::ILightWidget* root = m_host.GetLightWidget()) root->RemoveAll();
  // Parameters go before objects because some are made on top of kept objects, such as a MIDI
  // row's parameter on its learn gate.
  m_params.clear();
  m_objects.clear();
}

void CSettingsPane::AddUseGlobalTarget(GUI::IObject& widget) {
  if (!HasUseGlobal()) return;
  // Stored before it is linked, so that the link's target has an owner that lasts until TearDown.
  m_enableParams.emplace_back(NewEnableParam(widget));
  m_useGlobalLink.AddTarget(m_enableParams.back().get());
}

std::vector<std::string> CSettingsPane::GetLabels() const {
  std::vector<std::string> labels;
  for (GUI::LightWidgets::CTextLightWidget* label : m_labels) labels.push_back(label->GetText().GetValue());
  return labels;
}

GUI::LightWidgets::CTextLightWidget& CSettingsPane::AddLabel(const char* text, const Graphics::IFont& font) {
  auto* label = new GUI::LightWidgets::CTextLightWidget(true);
  label->GetDrawer().SetFont(font);
  label->GetDrawer().SetAutoSizeBoth(true);
  label->GetText().SetValue(text);
  AddLightWidget(*label);
  m_labels.push_back(label);
  return *label;
}

void CSettingsPane::AddLightWidget(GUI::ILightWidget& widget) { m_host.GetLightWidget()->AddChild(widget, true); }

Layout::CLayoutCell* CSettingsPane::CellFor(GUI::ILightWidget& widget) {
  auto* cell = new Layout::CLightWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical);
  cell->UpdateSize();
  return cell;
}

Layout::CLayoutCell* CSettingsPane::CellFor(GUI::IWidget& widget) {
  auto* cell = new Layout::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical);
  cell->UpdateSize();
  return cell;
}

Layout::CLayoutOptions CSettingsPane::Aligned(Core::Align::EHAlign h, Core::Align::EVAlign v) {
  Layout::CLayoutOptions options;
  options.SetHAlign(h);
  options.SetVAlign(v);
  return options;
}

// A cell without content that holds a place, so that later cells in a table row keep to their
// columns; a height also makes a gap between rows.
Layout::CGroupLayoutCell* CSettingsPane::Empty(int height) {
  return new Layout::CGroupLayoutCell(0, height, 0, 0, 0, Layout::kLayoutHorizontal);
}

Layout::CGroupLayoutCell* CSettingsPane::NewGroup(int spacing, bool vertical) {
  auto* group = new Layout::CGroupLayoutCell(-1, -1, 0, 0, spacing,
                                             vertical ? Layout::kLayoutVertical : Layout::kLayoutHorizontal);
  group->SetFitWidth(true);
  group->SetFitHeight(true);
  return group;
}

void CSettingsPane::NameAfterLabel(GUI::IWidget& widget, const char* label) {
  // The label is a drawn widget apart from the control, so the name is given to assistive software
  // here; without a native view nothing is set.
  if (Platform::Native::CView* view = widget.GetNativeView()) Platform::Native::SetAccessibilityLabel(view, label);
}

// Adds nothing when the page has no global flag. The box is not registered with
// AddUseGlobalTarget: it would disable itself when ticked and could not be unticked.
void CSettingsPane::AddUseGlobalRow(Layout::IGroupLayoutCell& column, const char* label) {
  if (!HasUseGlobal()) return;
  Layout::CGroupLayoutCell* row = NewGroup(5, false);
  auto& box = Keep(new DataModel::GUIWidgets::CGUISysParamCheckBox(*m_useGlobalParam));
  Layout::CLayoutOptions options;
  row->AddCell(CellFor(box), options, 1);
  row->AddCell(CellFor(AddLabel(label, RegularFont())), options, 1);
  NameAfterLabel(box, label);
  column.AddCell(row, Aligned(Core::Align::kHAlignLeft, Core::Align::kVAlignCenter), 1);
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
