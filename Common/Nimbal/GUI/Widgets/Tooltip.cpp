/*
 * Attaches a text to a rectangle of a native view and answers when the platform asks what to show
 * there. The Create methods drop the former target, store the new one and call Register, which
 * adds the rectangle with the owner object and this tooltip as its user data. The owner's run-time
 * method then gets the tooltip back, checks the pointer position against the target and reads the
 * text. A size change runs Reattach, and deletion of the target clears the link.
 */
#include "Nimbal/GUI/Widgets/Tooltip.h"

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/LightWidgetGeometry.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Platform/Native/Tooltip.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;
namespace Utils = OSXGUIUtils;

namespace {
const char* const kCallbackIvar = "m_CallbackDataMember";
}

// The run-time class of the owner object. The tooltip arrives as the user data given to
// AddToolTipRect, so the callback does not depend on which view asks.
struct CTooltipOwnerMethods {
  // view:stringForToolTip:point:userData: the text when the target's hit test agrees.
  static void StringForToolTip(Native::CObject*, Native::Selector, Native::CMessage& message) {
    // Every early return below therefore means that no tip is shown.
    message.hasText = false;
    CTooltipBase* tooltip = static_cast<CTooltipBase*>(message.data);
    if (tooltip == nullptr) return;
    Native::CView* view = Native::AsView(message.object);
    const Nimbal::Core::C2DPoint point = Utils::PointFromNative(message.point, view);
    if (tooltip->m_widget != nullptr) {
      if (!tooltip->m_widget->HitTest(point)) return;
    } else if (ILightWidget* light = tooltip->m_lightWidget) {
      const Nimbal::Core::C2DPoint position = light->GetAbsolutePosition();
      const Nimbal::Core::C2DPoint size = light->GetSize();
      // The right and bottom edges are outside: position 10 with size 20 covers 10 to 29. The
      // light widget's hit test takes a point counted from its own corner, so host x 25 becomes
      // 15.
      if (point.x < position.x || point.x >= position.x + size.x || point.y < position.y || point.y >= position.y + size.y)
        return;
      if (!light->HitTest(Nimbal::Core::C2DPoint(point.x - position.x, point.y - position.y))) return;
    } else {
      return;
    }
    const char* text = tooltip->m_text != nullptr ? tooltip->m_text->GetValue() : nullptr;
    // A null value counts as an empty text, not as a refusal; only a failed hit test refuses.
    message.text = text != nullptr ? text : "";
    message.hasText = true;
  }

  static Native::CClass* Build(Native::CClass* superclass, const char* name, void*) {
    Native::CClass* cls = Native::AllocateClass(name, superclass);
    Native::AddIvar(cls, kCallbackIvar);
    Native::AddMethod(cls, "view:stringForToolTip:point:userData:", &StringForToolTip);
    return cls;
  }
};

CTooltipBase::CTooltipBase(CText* text)
    : m_text(text),
      m_font(new Nimbal::Graphics::CFont(Nimbal::Graphics::CFontDescription())),
      m_widget(nullptr),
      m_lightWidget(nullptr),
      m_textChangedCommand(this, &CTooltipBase::OnTextChanged),
      m_sizeChangedCommand(this, &CTooltipBase::Reattach),
      m_targetDeletedCommand(this, &CTooltipBase::OnTargetDeleted),
      m_targetDeletedEvent(nullptr),
      m_registeredView(nullptr),
      m_tag(-1),
      m_owner(nullptr) {
  // One owner serves the tooltip for its whole life; registering again reuses it.
  m_owner = Native::CreateInstance(GetRoleClass("CTooltipBase_COSXTooltipOwner", &CTooltipOwnerMethods::Build, nullptr));
  Native::SetIvar(m_owner, kCallbackIvar, this);
  if (m_text != nullptr) m_text->GetValueChangedEventProvider().Connect(m_textChangedCommand);
}

CTooltipBase::~CTooltipBase() {
  if (m_text != nullptr) m_text->GetValueChangedEventProvider().Disconnect(&m_textChangedCommand);
  delete m_font;
  m_font = nullptr;
  // Must come before the owner is released: a registered rectangle refers to both the owner and
  // this object.
  Detach();
  Native::SetIvar(m_owner, kCallbackIvar, nullptr);
  Native::Release(m_owner);
  m_owner = nullptr;
}

void CTooltipBase::Register() {
  IWidget* host = m_widget != nullptr ? m_widget : (m_lightWidget != nullptr ? m_lightWidget->GetHostWidget() : nullptr);
  Native::CView* view = host != nullptr ? host->GetNativeView() : nullptr;
  // A widget without a view has nothing to register with: the tag stays -1.
  if (view == nullptr) return;
  // A native widget is registered in its own view, so its area starts at (0, 0). A light widget
  // has no view; its visible part is registered in the view of its host.
  const Nimbal::Core::C2DRectangle area = m_widget != nullptr
                                              ? Nimbal::Core::C2DRectangle(Nimbal::Core::C2DPoint(0, 0), m_widget->GetSize())
                                              : GetVisibleRect(*m_lightWidget);
  if (area.IsEmpty()) return;
  const int tag = Native::AddToolTipRect(view, Utils::RectToNative(area, view), m_owner, this);
  // The platform answered without a tag, so m_tag stays -1 and Unregister removes nothing.
  if (tag == 0) return;
  m_tag = tag;
  m_registeredView = view;
  // Keeps the view alive for Unregister, which may run when the widget is already being destroyed.
  Native::Retain(view);
}

bool CTooltipBase::CreateInWidget(IWidget& target) {
  // A tooltip has one target at a time; the former one's events are disconnected before its
  // pointer is replaced.
  Detach();
  m_widget = &target;
  Register();
  target.GetSizeChangedEvent().Connect(m_sizeChangedCommand);
  // Only targets derived from CWidgetRoot announce their deletion; another kind of target must be
  // detached before it goes.
  if (CWidgetRoot* widget = dynamic_cast<CWidgetRoot*>(&target)) {
    m_targetDeletedEvent = &widget->GetDeletedEvent();
    m_targetDeletedEvent->Connect(m_targetDeletedCommand);
  }
  return true;
}

bool CTooltipBase::CreateInLightWidget(ILightWidget& target) {
  Detach();
  m_lightWidget = &target;
  Register();
  target.GetSizeChangedEvent().Connect(m_sizeChangedCommand);
  return target.GetHostWidget() != nullptr;
}

bool CTooltipBase::CreateInWindow(IWindow& target) {
  IWidget* content = target.GetContentWidget();
  if (content == nullptr) {
    // A window without content also ends the former attachment, so a failed call leaves no old
    // target behind.
    Detach();
    return false;
  }
  return CreateInWidget(*content);
}

void CTooltipBase::SetFont(Nimbal::Graphics::IFont& font) {
  delete m_font;
  m_font = font.Clone();
}

void CTooltipBase::Unregister() {
  // Uses the view stored by Register, not the target's current one, because the tag is valid only
  // in the view that gave it.
  if (m_tag != -1) Native::RemoveToolTip(m_registeredView, m_tag);
  Native::Release(m_registeredView);
  m_registeredView = nullptr;
  m_tag = -1;
}

void CTooltipBase::Detach() {
  Unregister();
  // The pointers are the only way to the events, so disconnecting comes before clearing them.
  if (m_widget != nullptr) m_widget->GetSizeChangedEvent().Disconnect(&m_sizeChangedCommand);
  if (m_lightWidget != nullptr) m_lightWidget->GetSizeChangedEvent().Disconnect(&m_sizeChangedCommand);
  if (m_targetDeletedEvent != nullptr) m_targetDeletedEvent->Disconnect(&m_targetDeletedCommand);
  m_targetDeletedEvent = nullptr;
  m_widget = nullptr;
  m_lightWidget = nullptr;
}

void CTooltipBase::Reattach() {
  // The target and its event connections stay; only the rectangle is made anew for the current
  // size.
  Unregister();
  Register();
}

// The widget is half destroyed: only its events, still alive, are touched.
void CTooltipBase::OnTargetDeleted() {
  Unregister();
  // Not null here: the command is connected to this event alone, by CreateInWidget, and Detach
  // disconnects it.
  m_targetDeletedEvent->Disconnect(&m_targetDeletedCommand);
  m_targetDeletedEvent = nullptr;
  m_widget = nullptr;
}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
