#pragma once
// Fonts: a description plus the native font made from it. Changing the
// description marks the font dirty; the native font is remade on next use.
// CFont owns its native font; CSharedFont shares native fonts of equal keys
// through the process-wide CFontManager. GUI thread only ([main]).

#include <memory>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Graphics/FontDescription.h"
#include "Nimbal/Graphics/NativeFont.h"

namespace Nimbal {
namespace Graphics {

class IFont : public virtual IFontDescription {
public:
  // A new copy owned by the caller.
  virtual IFont* Clone() const = 0;
  // The native font of the current description (made when dirty), still owned
  // by the font or its cache; null when no native font can be made.
  virtual CNativeFont* GetNativeFont() = 0;
  virtual CNativeFont* GetNativeFont() const = 0;
  ~IFont() override {}
};

class CFont : public CFontDescription, public virtual IFont {
public:
  // Takes over the native font reference and reads the description from it
  // (null: the default description). Not dirty.
  explicit CFont(CNativeFont* native = nullptr);
  explicit CFont(const IFontDescription& description);
  CFont(const CFont& other);
  ~CFont() override;
  CFont& operator=(const CFont&) = delete;

  IFont* Clone() const override;
  CNativeFont* GetNativeFont() override;
  CNativeFont* GetNativeFont() const override;
  // Releases the held font, takes over the given one and reads the description
  // from it (null: resets to the default description); not dirty afterwards.
  void SetNativeFont(CNativeFont* native);
  // GetNativeFont, then forgets the font: the caller owns the returned reference.
  CNativeFont* DetachNativeFont();

private:
  void SetDirty() { m_dirty = true; }

  mutable CNativeFont* m_native;
  mutable bool m_dirty;
  Core::TCommand<CFont> m_listener;
};

class CFontManager;

class CSharedFont : public CFontDescription, public virtual IFont {
public:
  explicit CSharedFont(CFontManager& manager);
  CSharedFont(CFontManager& manager, const IFontDescription& description);
  CSharedFont(const CSharedFont& other);
  ~CSharedFont() override;
  CSharedFont& operator=(const CSharedFont&) = delete;

  IFont* Clone() const override;
  CNativeFont* GetNativeFont() override;
  CNativeFont* GetNativeFont() const override;

private:
  void SetDirty() { m_dirty = true; }

  CFontManager& m_manager;
  mutable CNativeFont* m_native;
  // The key the held native font was acquired under (changes since must not leak entries).
  mutable std::unique_ptr<CFontDescription> m_acquired;
  mutable bool m_dirty;
  Core::TCommand<CSharedFont> m_listener;
};

// Native fonts by description key, each with a reference count of its holders.
class CFontManager {
public:
  CFontManager();
  virtual ~CFontManager();
  CFontManager(const CFontManager&) = delete;
  CFontManager& operator=(const CFontManager&) = delete;

  // The native font of the description's key; one more holder of it.
  virtual CNativeFont* Acquire(const IFontDescription& description);
  // One holder less; the entry goes with its last holder. Unknown keys: nothing.
  virtual void Release(const IFontDescription& description);
  // Holders of the key's entry, 0 when there is none.
  int GetCount(const IFontDescription& description) const;
  int GetEntryCount() const;

  // The module's manager, made on first use; it outlasts the module's statics.
  static CFontManager& GetInstance();

private:
  struct STable;
  std::unique_ptr<STable> m_table;
};

// The process-wide font on the system's user-interface font, its native font acquired.
CSharedFont& GetDefaultFont();
const IFontDescription& GetDefaultFontDescription();

// Font files registered with fontconfig for the process, so that fonts may
// name their faces: false when the file holds no font it can read. Removing a
// file that was not added does nothing.  [any]
bool AddFontFile(const char* path);
void RemoveFontFile(const char* path);

}  // namespace Graphics
}  // namespace Nimbal
