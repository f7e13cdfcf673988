/*
 * Hosts one content widget as the document view of a native scroll view. SetContent moves the
 * event connection, the ownership and the document view to the new content together, and
 * OnContentNativeEvent turns the wheel events it reports into scrolling. Line scroll amounts are
 * also kept in members, so that DoCreate can apply values set earlier.
 */
#include "Nimbal/GUI/Widgets/ScrollablePane.h"

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/ScrollView.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;

CScrollablePane::CScrollablePane()
    : CMouseTarget(&m_mouseTarget),
      CKeyboardTarget(&m_keyboardTarget),
      m_horizontalLineScroll(1),
      m_verticalLineScroll(1),
      m_content(nullptr, false),
      m_contentEvents(this, &CScrollablePane::OnContentNativeEvent) {}

// Members are destroyed in reverse order, so m_contentEvents would go before m_content. Clearing
// the content here disconnects the two while both still exist.
CScrollablePane::~CScrollablePane() { SetContent(nullptr, false); }

bool CScrollablePane::DoCreate(IWidget& parent) {
  const bool created = CreateNativeView(parent.GetNativeView(), Native::ScrollViewClass(), "CScrollablePane");
  Native::CScrollView* scrollView = Native::AsScrollView(m_nativeView);
  if (scrollView == nullptr) return created;
  Native::CView* document = Native::DocumentView(scrollView);
  // The old clip view holds the document view, so replacing it could free the document. This
  // reference keeps it alive until it is attached again below.
  Native::Retain(document);
  // A flipped clip view: the document area runs top-down like the rest of the toolkit.
  Native::CView* oldClip = Native::ClipView(scrollView);
  // The new clip view's class is derived from the old one's own class, and it takes over the same
  // frame.
  Native::CView* clip =
      Native::CreateView(OSXGUIUtils::GetFlippedClass(Native::ClassOf(oldClip)), Native::Frame(oldClip));
  Native::SetClipView(scrollView, clip);
  Native::Release(clip);
  Native::SetDocumentView(scrollView, document);
  Native::Release(document);
  Native::SetAutohidesScrollers(scrollView, true);
  Native::SetLineScroll(scrollView, m_horizontalLineScroll, m_verticalLineScroll);
  return created;
}

void CScrollablePane::SetContent(IWidget* content, bool owned) {
  IWidget* former = m_content.Get();
  // Setting the same widget again leaves its connection alone, so one wheel event is not handled
  // twice; the ownership flag is still updated.
  if (former != content) {
    // Must come before m_content.Set, which may delete the former content.
    if (former != nullptr) former->GetNativeEventsEvent().Disconnect(&m_contentEvents);
    if (content != nullptr) content->GetNativeEventsEvent().Connect(m_contentEvents);
  }
  m_content.Set(content, owned);
  Native::SetDocumentView(Native::AsScrollView(m_nativeView), content != nullptr ? content->GetNativeView() : nullptr);
}

// Other events of the content are ignored. At three lines a notch, a delta of 1 scrolls by -3
// lines, towards the top, and a delta of -2 scrolls 6 lines down.
void CScrollablePane::OnContentNativeEvent(IEvent& event) {
  Native::CEvent* wheel = event.GetNativeEvent().GetNSEvent();
  if (wheel == nullptr || Native::EventType(wheel) != Native::kScrollWheel) return;
  // A notch away from the user (positive) shows more of the document's top.
  Native::ScrollLinesDown(Native::AsScrollView(m_nativeView), -Native::DeltaY(wheel) * Native::kLinesPerWheelNotch);
}

void CScrollablePane::SetHorizontalLineScroll(int amount) {
  m_horizontalLineScroll = amount;
  Native::CScrollView* scrollView = Native::AsScrollView(m_nativeView);
  // The native call sets both axes at once, so the other axis is read back and passed in
  // unchanged.
  Native::SetLineScroll(scrollView, amount, Native::VerticalLineScroll(scrollView));
}

void CScrollablePane::SetVerticalLineScroll(int amount) {
  m_verticalLineScroll = amount;
  Native::CScrollView* scrollView = Native::AsScrollView(m_nativeView);
  Native::SetLineScroll(scrollView, Native::HorizontalLineScroll(scrollView), amount);
}

void CScrollablePane::SetHasHorizontalScroller(bool has) {
  Native::SetHasHorizontalScroller(Native::AsScrollView(m_nativeView), has);
}

void CScrollablePane::SetHasVerticalScroller(bool has) {
  Native::SetHasVerticalScroller(Native::AsScrollView(m_nativeView), has);
}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
