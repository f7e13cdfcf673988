#pragma once
// A loaded code image (the executable or a shared module): its load address and
// the file it was loaded from. The data-folder code finds the bundle's own file
// with GetModuleOf(nullptr); run-time class names carry the load address.

namespace Nimbal {
namespace System {

class CCodeModule {
public:
  // The image that contains `address`; a null address means the image holding
  // this framework (the bundle). When the loader knows no image there, the
  // module has a null handle and the executable's path.  [any]
  static CCodeModule GetModuleOf(const void* address);

  // Asks the loader about `base`. When it knows the address, the handle becomes
  // the image's load address and the path its canonical file path; otherwise the
  // handle stays `base` and the path is the executable's.  [any]
  explicit CCodeModule(const void* base);
  CCodeModule(const CCodeModule& other);
  CCodeModule(CCodeModule&& other) noexcept;
  CCodeModule& operator=(const CCodeModule& other);
  CCodeModule& operator=(CCodeModule&& other) noexcept;
  ~CCodeModule();

  const void* GetHandle() const { return m_base; }
  // The file path; "" when none is known.
  const char* GetPath() const { return m_path ? m_path : ""; }
  // The part of the path after its last "/"; "" when no path is known.
  const char* GetFileName() const;

  // The running executable's canonical path as a new[] text, or null.  [any]
  static char* GetExecutablePath();
  // The target of a symbolic link, whatever its length, as a new[] text; null
  // when `path` is no readable link.  [any]
  static char* ReadSymbolicLink(const char* path);

private:
  const void* m_base;
  char* m_path;  // new[], or null
};

}  // namespace System
}  // namespace Nimbal
