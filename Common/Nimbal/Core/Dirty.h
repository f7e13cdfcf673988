#pragma once
// A dirty flag without events: clear when made, set by SetDirty, cleared by
// ResetDirty; a copy takes the flag of its source.

namespace Nimbal {
namespace Core {

class IDirty {
public:
  virtual bool IsDirty() const = 0;
  virtual void ResetDirty() = 0;
  virtual ~IDirty() {}
};

class CDirty : public virtual IDirty {
public:
  CDirty() : m_dirty(false) {}
  CDirty(const CDirty& other) : m_dirty(other.m_dirty) {}
  CDirty& operator=(const CDirty& other) {
    m_dirty = other.m_dirty;
    return *this;
  }

  bool IsDirty() const override { return m_dirty; }
  void ResetDirty() override { m_dirty = false; }
  virtual void SetDirty() { m_dirty = true; }

private:
  bool m_dirty;
};

}  // namespace Core
}  // namespace Nimbal
