#pragma once
// Tooltips: a text of the data model shown when the pointer rests over a
// native widget or a window's content. The tooltip registers the target's
// whole area with the native view and is asked for the text when the tip is
// about to show, so the text is always current; it shows only where the
// target's own hit test agrees. A size change of the target registers the
// rectangle again. Colours, delay, show time and show-on-click are accepted
// and ignored on this platform. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Holder.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/Window.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Font.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CTooltipBase : public virtual IChildCreate {
public:
  using CText = Nimbal::Core::TIConstValue<const char*>;
  // The text must outlive the tooltip.
  explicit CTooltipBase(CText* text);
  CTooltipBase(const CTooltipBase&) = delete;
  CTooltipBase& operator=(const CTooltipBase&) = delete;
  ~CTooltipBase() override;

  // True once attached; a widget without a native view registers nothing yet.
  bool CreateInWidget(IWidget& target) override;
  // False while the light widget has no host; a later size change registers it.
  // The light widget must outlive the tooltip or be detached from it first.
  bool CreateInLightWidget(ILightWidget& target) override;
  // Through the window's content widget; false when there is none.
  bool CreateInWindow(IWindow& target) override;

  void SetFont(Nimbal::Graphics::IFont& font);
  void SetBackgroundColor(const Nimbal::Graphics::CRGBColor&) {}
  void SetTextColor(const Nimbal::Graphics::CRGBColor&) {}
  void SetDelay(int) {}
  void SetShowTime(int) {}
  void SetShowOnClick(bool) {}
  void Detach();
  void Reattach();
  int GetTag() const { return m_tag; }  // -1 when nothing is registered

protected:
  friend struct CTooltipOwnerMethods;

  void OnTextChanged() {}  // the text is read when the tip is about to show
  void Register();
  void Unregister();
  void OnTargetDeleted();

  CText* m_text;
  Nimbal::Graphics::IFont* m_font;
  IWidget* m_widget;
  ILightWidget* m_lightWidget;
  Nimbal::Core::TCommand<CTooltipBase> m_textChangedCommand;
  Nimbal::Core::TCommand<CTooltipBase> m_sizeChangedCommand;
  // A target deleted while attached is forgotten, never reached again.
  Nimbal::Core::TCommand<CTooltipBase> m_targetDeletedCommand;
  Nimbal::Core::IEventProvider* m_targetDeletedEvent;
  Platform::Native::CView* m_registeredView;  // where the tag lives
  int m_tag;
  Platform::Native::CObject* m_owner;
};

// A tooltip that owns its text, the empty string until SetText.
class CTooltip : private Nimbal::Core::THolder<Nimbal::DataModel::CCaptureText, 0>, public CTooltipBase {
public:
  CTooltip() : THolder(""), CTooltipBase(&GetHeld()) {}
  ~CTooltip() override {}
  void SetText(const char* text) { GetHeld().SetValue(text); }
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
