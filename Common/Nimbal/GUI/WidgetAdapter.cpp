#include "Nimbal/GUI/WidgetAdapter.h"

#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

namespace {

class CAdoptedViewMap {
public:
  CWidgetAdapter* Find(Native::CObject* view) {
    Nimbal::Core::CAutoLock lock(m_lock);
    auto it = m_map.find(view);
    return it != m_map.end() ? it->second : nullptr;
  }
  void Insert(Native::CObject* view, CWidgetAdapter* adapter) {
    Nimbal::Core::CAutoLock lock(m_lock);
    m_map.emplace(view, adapter);  // an existing key keeps its adapter
  }
  void Erase(Native::CObject* view) {
    Nimbal::Core::CAutoLock lock(m_lock);
    m_map.erase(view);
  }

private:
  Nimbal::System::CCriticalSection m_lock;
  std::unordered_map<Native::CObject*, CWidgetAdapter*> m_map;
};

// Lasting: views adopted by an editor that exit destroys after the module's
// statics still look themselves up.
CAdoptedViewMap& AdoptedViews() { return Nimbal::Core::LastingInstance<CAdoptedViewMap>(); }

}  // namespace

CWidgetAdapter::CWidgetAdapter(Native::CObject* view) {
  // Made before the list, so that the map outlives the list's final clean-up.
  AdoptedViews();
  GetPendingObjectsList();
  if (view != nullptr && GetWidgetFromView(view) == nullptr) {
    if (Native::CView* nsView = OSXGUIUtils::AsNSView(view)) {
      m_nativeView = nsView;
      m_canBecomeKeyView = Native::SendBool(nsView, "canBecomeKeyView");
      Native::CClass* cls = GetNativeClass(Native::ClassOf(nsView), "GUIWidgetAdapter");
      Native::SetClass(nsView, cls);
      m_threadInvoker.SetThread(Native::CurrentThread());
    }
    AttachNative();
    AdoptedViews().Insert(view, this);
  }
  m_lastSize = GetSize();
  GetPendingObjectsList().Add(this);
}

CWidgetAdapter::~CWidgetAdapter() {
  // Never take a foreign view out of its superview, as the base would.
  if (m_nativeView != nullptr) Detach();
  GetPendingObjectsList().Remove(this);
}

CWidgetAdapter* CWidgetAdapter::Find(Native::CObject* view) {
  return view != nullptr ? AdoptedViews().Find(view) : nullptr;
}

void CWidgetAdapter::RestoreClass() {
  if (m_nativeView != nullptr && m_nativeSuperclass != nullptr) Native::SetClass(m_nativeView, m_nativeSuperclass);
}

void CWidgetAdapter::Detach() {
  DetachNative();
  RestoreClass();
  if (m_nativeView != nullptr && AdoptedViews().Find(m_nativeView) == this) AdoptedViews().Erase(m_nativeView);
  ForgetView();
}

void CWidgetAdapter::OnNativeDealloc(INativeEvent& message) {
  Native::CView* view = m_nativeView;
  RestoreClass();
  AdoptedViews().Erase(view);
  // The base replays the former class's dealloc; the view is already of that class.
  m_destroyedEvent.Notify();
  OnNativeDestroy(message);
  DetachNative();
  Private::CEvent event(message);
  m_nativeEventsEvent.Notify(event);
  Native::CClass* former = m_nativeSuperclass;
  ForgetView();
  message.CallDefault(former);
  delete this;
}

void CPendingObjectsList::Add(IObjectAdapter* object) {
  Nimbal::Core::CAutoLock lock(m_lock);
  m_objects.push_back(object);
}

void CPendingObjectsList::Remove(IObjectAdapter* object) {
  Nimbal::Core::CAutoLock lock(m_lock);
  m_objects.remove(object);
}

size_t CPendingObjectsList::GetCount() {
  Nimbal::Core::CAutoLock lock(m_lock);
  return m_objects.size();
}

void CPendingObjectsList::DestroyAll() {
  Nimbal::Core::CAutoLock lock(m_lock);
  while (!m_objects.empty()) {
    IObjectAdapter* object = m_objects.front();
    object->Detach();
    delete object;  // removes its own entry
    if (!m_objects.empty() && m_objects.front() == object) m_objects.pop_front();
  }
}

CPendingObjectsList& GetPendingObjectsList() {
  static CPendingObjectsList list;
  return list;
}

IWidget* GetWidgetForView(Native::CObject* view) {
  if (view == nullptr) return nullptr;
  if (CWidgetBase* widget = CWidgetBase::GetWidgetFromView(view)) return widget;
  return new CWidgetAdapter(view);
}

}  // namespace GUI
}  // namespace Nimbal
