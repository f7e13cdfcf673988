#pragma once
// The reference-counted base of the native graphics objects (contexts, images,
// fonts, text lines). Every creating call hands out one reference; Release
// gives it back and the last one deletes the object.

#include <atomic>

namespace Nimbal {
namespace Graphics {

class CNativeObject {
public:
  CNativeObject() : m_references(1) {}
  CNativeObject(const CNativeObject&) = delete;
  CNativeObject& operator=(const CNativeObject&) = delete;

  // [any] as long as the caller holds a reference.
  void Retain() { m_references.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int GetRetainCount() const { return m_references.load(std::memory_order_relaxed); }

protected:
  virtual ~CNativeObject() {}

private:
  std::atomic<int> m_references;
};

}  // namespace Graphics
}  // namespace Nimbal
