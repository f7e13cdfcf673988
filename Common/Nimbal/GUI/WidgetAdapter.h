#pragma once
// Widgets for views the toolkit did not create (a window's content view, the
// host's view, superviews met on the way). The adapter swaps the view's class
// for a run-time subclass of it, so the view's messages reach the adapter, and
// finds its adapter through a process-wide map since the view has no instance
// variable for it. Adapters live until their view is deallocated or the module
// unloads; at unload every adopted view gets its former class back.

#include <list>
#include <unordered_map>

#include "Nimbal/GUI/Widget.h"
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace GUI {

class IObjectAdapter {
public:
  virtual void Detach() = 0;
  virtual ~IObjectAdapter() {}
};

class CWidgetAdapter : public CWidgetBase, protected virtual IObjectAdapter {
public:
  explicit CWidgetAdapter(Platform::Native::CObject* view);  // [main]
  ~CWidgetAdapter() override;

  // Gives the view its former class back; the adapter stays, without a view. [main]
  void Detach() override;
  void Flush() override {}
  bool IsTransparent() override { return false; }
  void SetCacheMode(int) override {}

  // The adapter of an adopted view, or null. [any]
  static CWidgetAdapter* Find(Platform::Native::CObject* view);

protected:
  void OnNativeDealloc(INativeEvent& message) override;

private:
  void RestoreClass();
};

// The adapters to undo at module exit, in the order they were made.
class CPendingObjectsList {
public:
  CPendingObjectsList() = default;
  ~CPendingObjectsList() { DestroyAll(); }
  void Add(IObjectAdapter* object);     // [any]
  void Remove(IObjectAdapter* object);  // [any]
  // Detaches and deletes every adapter, then empties the list. [main]
  void DestroyAll();
  size_t GetCount();  // [any]

private:
  Nimbal::System::CCriticalSection m_lock;
  std::list<IObjectAdapter*> m_objects;
};

CPendingObjectsList& GetPendingObjectsList();

// The widget standing for a view: its own widget or adapter, else a new adapter;
// null for null. [main]
IWidget* GetWidgetForView(Platform::Native::CObject* view);

}  // namespace GUI
}  // namespace Nimbal
