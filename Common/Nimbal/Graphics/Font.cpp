/*
 * Turns font descriptions into native fonts on demand and shares them among holders of equal keys.
 * A change event marks a font dirty through its listener and the next GetNativeFont rebuilds, so
 * several changes in a row cost one rebuild. CFont owns what it builds; CSharedFont borrows from a
 * CFontManager, which makes each new entry through a temporary CFont. Acquire and Release must
 * pair up under the same key. A mutex guards the registered font files, while the fonts and the
 * manager's table have no lock.
 */
#include "Nimbal/Graphics/Font.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/Graphics/NativeGraphics.h"

namespace Nimbal {
namespace Graphics {

// ---- CFont

CFont::CFont(CNativeFont* native) : m_native(nullptr), m_dirty(false), m_listener(this, &CFont::SetDirty) {
  GetChangeEvent().Connect(m_listener);
  SetNativeFont(native);
}

CFont::CFont(const IFontDescription& description)
    : CFontDescription(description), m_native(nullptr), m_dirty(true), m_listener(this, &CFont::SetDirty) {
  GetChangeEvent().Connect(m_listener);
}

CFont::CFont(const CFont& other)
    : IFontDescription(),
      IFont(),
      CFontDescription(other),
      m_native(nullptr),
      m_dirty(true),
      m_listener(this, &CFont::SetDirty) {
  GetChangeEvent().Connect(m_listener);
}

CFont::~CFont() {
  // The event belongs to a base, which is destroyed after m_listener, so the listener must come
  // off first.
  GetChangeEvent().Disconnect(&m_listener);
  ReleaseIfNotNull(m_native);
}

IFont* CFont::Clone() const { return new CFont(*this); }

CNativeFont* CFont::GetNativeFont() const {
  if (m_dirty) {
    ReleaseIfNotNull(m_native);
    m_native = CreateNativeFont(*this);
    // Cleared even when no font could be made, so a null result stays until the description
    // changes.
    m_dirty = false;
  }
  return m_native;
}

CNativeFont* CFont::GetNativeFont() { return static_cast<const CFont*>(this)->GetNativeFont(); }

void CFont::SetNativeFont(CNativeFont* native) {
  ReleaseIfNotNull(m_native);
  m_native = native;
  if (native != nullptr)
    ReadNativeFont(native, *this);
  else
    CopyFrom(CFontDescription());
  // Rewriting the description can raise the change event and so SetDirty; clearing the flag last
  // keeps the given font from being rebuilt.
  m_dirty = false;
}

CNativeFont* CFont::DetachNativeFont() {
  CNativeFont* native = GetNativeFont();
  // Forgotten without a release, since the reference passes to the caller.
  m_native = nullptr;
  m_dirty = false;
  return native;
}

// ---- CSharedFont

CSharedFont::CSharedFont(CFontManager& manager)
    : m_manager(manager), m_native(nullptr), m_dirty(true), m_listener(this, &CSharedFont::SetDirty) {
  GetChangeEvent().Connect(m_listener);
}

CSharedFont::CSharedFont(CFontManager& manager, const IFontDescription& description)
    : CFontDescription(description),
      m_manager(manager),
      m_native(nullptr),
      m_dirty(true),
      m_listener(this, &CSharedFont::SetDirty) {
  GetChangeEvent().Connect(m_listener);
}

CSharedFont::CSharedFont(const CSharedFont& other)
    : IFontDescription(),
      IFont(),
      CFontDescription(other),
      m_manager(other.m_manager),
      m_native(nullptr),
      m_dirty(true),
      m_listener(this, &CSharedFont::SetDirty) {
  GetChangeEvent().Connect(m_listener);
}

CSharedFont::~CSharedFont() {
  // Released under the key it was acquired with, as the description may have changed since;
  // m_native is borrowed and not released here.
  if (m_acquired) m_manager.Release(*m_acquired);
  GetChangeEvent().Disconnect(&m_listener);
}

IFont* CSharedFont::Clone() const { return new CSharedFont(*this); }

CNativeFont* CSharedFont::GetNativeFont() const {
  if (m_dirty) {
    // A sole holder moving from key A to key B drops A's entry here, then joins or creates B's
    // below.
    if (m_acquired) m_manager.Release(*m_acquired);
    m_acquired.reset(new CFontDescription(static_cast<const IFontDescription&>(*this)));
    m_native = m_manager.Acquire(*m_acquired);
    m_dirty = false;
  }
  return m_native;
}

CNativeFont* CSharedFont::GetNativeFont() { return static_cast<const CSharedFont*>(this)->GetNativeFont(); }

// ---- CFontManager

namespace {

// Must agree with SKeyEqual: equal keys need equal hashes, or a lookup misses an existing entry.
struct SKeyHash {
  size_t operator()(const CFontDescription& d) const { return HashFontKey(d); }
};
struct SKeyEqual {
  bool operator()(const CFontDescription& a, const CFontDescription& b) const { return IsSameFontKey(a, b); }
};

}  // namespace

struct CFontManager::STable {
  std::unordered_map<CFontDescription, CSharedNativeRecord*, SKeyHash, SKeyEqual> entries;
};

CFontManager::CFontManager() : m_table(new STable) {}

CFontManager::~CFontManager() {
  // Entries still held at the end: their native fonts go with the manager.
  for (auto& entry : m_table->entries) {
    ReleaseIfNotNull(entry.second->m_native);
    delete entry.second;
  }
}

CNativeFont* CFontManager::Acquire(const IFontDescription& description) {
  const CFontDescription key(description);
  auto found = m_table->entries.find(key);
  if (found != m_table->entries.end()) {
    CSharedNativeRecord* record = found->second;
    ++record->m_count;
    record->m_event.Notify();
    return static_cast<CNativeFont*>(record->m_native);
  }
  CFont maker(description);
  CSharedNativeRecord* record = new CSharedNativeRecord;
  // A null font is stored too, so later holders of the key get the same null without another try.
  // The count is not raised here, as Release relies on a new record already counting its first
  // holder.
  record->m_native = maker.DetachNativeFont();
  m_table->entries.emplace(key, record);
  return static_cast<CNativeFont*>(record->m_native);
}

void CFontManager::Release(const IFontDescription& description) {
  auto found = m_table->entries.find(CFontDescription(description));
  if (found == m_table->entries.end()) return;
  CSharedNativeRecord* record = found->second;
  // The count still includes the holder that is leaving: at 2 the entry stays, at 1 it is erased,
  // before ReleaseSharedNative, so that the table keeps no record without holders.
  if (record->m_count == 1) m_table->entries.erase(found);
  ReleaseSharedNative(record);
}

int CFontManager::GetCount(const IFontDescription& description) const {
  auto found = m_table->entries.find(CFontDescription(description));
  return found == m_table->entries.end() ? 0 : found->second->m_count;
}

int CFontManager::GetEntryCount() const { return static_cast<int>(m_table->entries.size()); }

// Lasting: fonts held by objects that outlive the module's statics (an editor
// a host keeps in a static) still release into it.
CFontManager& CFontManager::GetInstance() { return Core::LastingInstance<CFontManager>(); }

// ---- process-wide default font

namespace {

// Made after the manager it holds a font of, so it goes before it.
struct SDefaultFont {
  // The temporary CFont owns the UI font just long enough to read its description; the shared font
  // then acquires its own through the manager at once.
  SDefaultFont() : font(CFontManager::GetInstance(), CFont(CNativeFont::CreateUIFont())) { font.GetNativeFont(); }
  CSharedFont font;
};

}  // namespace

// Lasting too: an editor closing after the statics still asks for it.
CSharedFont& GetDefaultFont() { return Core::LastingInstance<SDefaultFont>().font; }

const IFontDescription& GetDefaultFontDescription() { return GetDefaultFont(); }

namespace {

std::mutex& FontFilesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<std::string>& FontFiles() {
  static std::set<std::string> files;
  return files;
}

bool RegisterFontFile(const std::string& path) {
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

}  // namespace

bool AddFontFile(const char* path) {
  if (!path || !*path) return false;
  std::lock_guard<std::mutex> lock(FontFilesMutex());
  if (!RegisterFontFile(path)) return false;
  // A path is held once however often it is added, so one RemoveFontFile undoes repeated adds.
  FontFiles().insert(path);
  return true;
}

void RemoveFontFile(const char* path) {
  if (!path) return;
  std::lock_guard<std::mutex> lock(FontFilesMutex());
  if (FontFiles().erase(path) == 0) return;
  // fontconfig forgets application fonts only all at once: the others come back.
  FcConfigAppFontClear(nullptr);
  for (const std::string& other : FontFiles()) RegisterFontFile(other);
}

}  // namespace Graphics
}  // namespace Nimbal
