#pragma once
// What the pages of the settings dialog share: a scroll view whose content is
// a host of light widgets on the system text background, laid out as a
// column; the optional use-global flag whose check box greys out the page's
// edit widgets (AddUseGlobalTarget); and the lists that own what a page builds
// when its view is created and drops when the view goes. [main] throughout.

#include <memory>
#include <vector>

#include "Nimbal/Audio/Plugin/Editor/SettingsValueWrappers.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/GUI/LightWidgets/TextLightWidget.h"
#include "Nimbal/GUI/WidgetEventsTarget.h"
#include "Nimbal/GUI/Widgets/ScrollablePane.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Layout/LayoutOptions.h"

namespace Nimbal {
namespace Layout {
class CGroupLayoutCell;
class CLayoutCell;
class CTableLayoutCell;
class CWidgetLayoutCell;
class IGroupLayoutCell;
}  // namespace Layout
namespace DataModel {
namespace GUIWidgets {
class CGUISysParamCheckBox;
}
}  // namespace DataModel
namespace Audio {
namespace Plugin {

class CSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget {
public:
  // useGlobal may be null: the page then has no use-global check box.
  explicit CSettingsPane(Core::TValue<bool>* useGlobal);
  ~CSettingsPane() override;

  bool OnCreate(GUI::IWindowCreateEvent& event) override;
  void OnDestroy(GUI::IEvent& event) override;

  // With a use-global flag: the widget is enabled exactly while the flag is
  // off, from now on; without one nothing happens.
  void AddUseGlobalTarget(GUI::IObject& widget);
  bool HasUseGlobal() const { return m_useGlobalParam != nullptr; }
  // The use-global check box's parameter; null without the flag.
  ISettingsValueParam* GetUseGlobalParam() const { return m_useGlobalParam.get(); }
  GUI::CLightWidgetAdapter& GetContentHost() { return m_host; }
  // The widgets the page made, in the order it made them.
  const std::vector<std::unique_ptr<GUI::IWidget>>& GetWidgets() const { return m_widgets; }
  // Every label's text, in the order the page made them.
  std::vector<std::string> GetLabels() const;

protected:
  GUI::IWidgetEventsTarget& GetWidgetEventsTarget() override { return *this; }
  // Builds the page inside the created content host, under the column.
  virtual void BuildContent(Layout::IGroupLayoutCell& column) = 0;
  // Drops what BuildContent made beyond the shared lists; the destructor of a
  // derived page runs its own teardown first.
  virtual void TearDownContent() {}

  // A label in the content host; it lives until the page is torn down.
  GUI::LightWidgets::CTextLightWidget& AddLabel(const char* text, const Graphics::IFont& font);
  // A cell for a label or another light widget, or a created native widget.
  Layout::CLayoutCell* CellFor(GUI::ILightWidget& widget);
  Layout::CLayoutCell* CellFor(GUI::IWidget& widget);
  // A light widget in the content host; it lives until the page is torn down.
  template <class W>
  W& KeepLight(W* widget) {
    AddLightWidget(*widget);
    return *widget;
  }
  // Creates the widget inside the content host and keeps it.
  template <class W>
  W& Keep(W* widget) {
    widget->CreateInWidget(m_host);
    m_widgets.emplace_back(widget);
    return *widget;
  }
  template <class P>
  P& KeepParam(P* param) {
    m_params.emplace_back(param);
    return *param;
  }
  // Any other object the page builds; these go last, after the widgets.
  template <class T>
  T& KeepObject(T* object) {
    m_objects.emplace_back(std::shared_ptr<T>(object));
    return *object;
  }
  // Placing options, an empty cell, and a row or column that fits its content.
  static Layout::CLayoutOptions Aligned(Core::Align::EHAlign h, Core::Align::EVAlign v);
  static Layout::CGroupLayoutCell* Empty(int height = 0);
  static Layout::CGroupLayoutCell* NewGroup(int spacing, bool vertical);
  void AddLightWidget(GUI::ILightWidget& widget);
  // Names a created native widget after the label drawn beside it, so that
  // readers and scripted sessions find it by that text.
  static void NameAfterLabel(GUI::IWidget& widget, const char* label);
  // A row at the top of the column: the use-global check box and its label.
  void AddUseGlobalRow(Layout::IGroupLayoutCell& column, const char* label);

  const Graphics::IFont& HeadingFont() const { return m_headingFont; }
  const Graphics::IFont& RegularFont() const { return m_regularFont; }
  const Graphics::IFont& ItalicHeadingFont() const { return m_italicFont; }

  std::vector<std::unique_ptr<ISettingsValueParam>> m_params;
  std::vector<std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink>> m_links;

private:
  void TearDown();

  Core::TValue<bool>* m_useGlobal;
  std::unique_ptr<CBoolValueParam> m_useGlobalParam;
  DataModel::Objects::CMultipleCaptureParamLink m_useGlobalLink;
  std::vector<std::unique_ptr<CEnableParam>> m_enableParams;
  std::vector<std::unique_ptr<GUI::IWidget>> m_widgets;
  std::vector<std::shared_ptr<void>> m_objects;
  std::vector<GUI::LightWidgets::CTextLightWidget*> m_labels;  // owned by the host's root
  GUI::CLightWidgetAdapter m_host;
  std::unique_ptr<Layout::CWidgetLayoutCell> m_column;
  Graphics::CFont m_headingFont;
  Graphics::CFont m_regularFont;
  Graphics::CFont m_italicFont;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
