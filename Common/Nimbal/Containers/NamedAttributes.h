#pragma once
// Sets of name/value texts: the attributes of a skin element, the skin's
// variables and defines, the parameters of template instances. Names are exact,
// case-sensitive texts; each name is in a set at most once.
//
// A set belongs to one thread at a time; nothing here locks.

#include <unordered_map>

#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/CharStringHash.h"

namespace Nimbal {
namespace Containers {

class IConstNamedAttributes {
public:
  // The value of the name (never null for a present name: "" when empty), valid
  // until that entry changes; null for an absent or null name.
  virtual const char* GetAttribute(const char* name) const = 0;
  // New iterators owned by the caller, standing on no entry until First. Both
  // walk the entries in the same order; they stay valid while no entry is added
  // or removed (replacing a value is fine).
  virtual IConstValueIterator<const char*>* CreateNameIterator() const = 0;
  virtual IConstValueIterator<const char*>* CreateValueIterator() const = 0;
  virtual ~IConstNamedAttributes() {}
};

class INamedAttributes : public virtual IConstNamedAttributes {
public:
  // Adds the pair or replaces the value of the name (copies of both; a null value
  // is stored as ""). A null name does nothing.
  virtual void SetAttribute(const char* name, const char* value) = 0;
  virtual void RemoveAttribute(const char* name) = 0;
  virtual void Clear() = 0;
};

class CNamedAttributes : public virtual INamedAttributes {
public:
  CNamedAttributes();
  CNamedAttributes(const CNamedAttributes& other);
  CNamedAttributes& operator=(const CNamedAttributes& other);
  ~CNamedAttributes() override;

  const char* GetAttribute(const char* name) const override;
  IConstValueIterator<const char*>* CreateNameIterator() const override;
  IConstValueIterator<const char*>* CreateValueIterator() const override;
  void SetAttribute(const char* name, const char* value) override;
  void RemoveAttribute(const char* name) override;
  void Clear() override;

  // Sets every pair of the other set in this one.
  void CopyFrom(const IConstNamedAttributes& other);

  // Typed lookups; they read any set through GetAttribute and give the default
  // for an absent or unreadable value. Numbers are read in the "C" locale.

  // A leading base-10 integer (leading blanks and a sign allowed).
  static int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue);
  // A leading floating-point number.
  static float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue);
  // When the value contains "#", the text after its first character read as a
  // hexadecimal number v gives (v >> 16, v >> 8, v) as bytes, so "#FF8000" is
  // (255, 128, 0). TColor has the byte members r, g and b.
  template <class TColor>
  static TColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name, const TColor& defaultColor) {
    TColor color = defaultColor;
    unsigned char rgb[3];
    if (GetColorBytes(attributes, name, rgb)) {
      color.r = rgb[0];
      color.g = rgb[1];
      color.b = rgb[2];
    }
    return color;
  }
  static bool IsAttributeEqual(const IConstNamedAttributes& attributes, const char* name, const char* text);
  // The folder and the value joined as a normalised file path, as a new[] text
  // for the caller; null when the attribute is absent.
  static char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* folder);

  // Replaces, in text, every name of `variables` written between two delimiters
  // by its value; a lone delimiter or an unknown name stays as it is. True when
  // anything was replaced (the text is unchanged otherwise). With a maxLength of
  // 0 or more, a result longer than that leaves the text unchanged, returns
  // false and sets *tooLong (when given).
  static bool ExpandVariables(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter,
                              int maxLength = -1, bool* tooLong = nullptr);
  // ExpandVariables on every value of target; true when a value changed.
  static bool ExpandAttributesVariables(const IConstNamedAttributes& variables, INamedAttributes& target, char delimiter,
                                        int maxLength = -1, bool* tooLong = nullptr);

private:
  static bool GetColorBytes(const IConstNamedAttributes& attributes, const char* name, unsigned char* rgb);

  // Keys are the set's own copies of the names (new[] arrays it frees).
  using CMap = std::unordered_map<const char*, Core::CCharString, Core::CCharStringHash, Core::CCharEquals>;
  CMap m_attributes;
};

}  // namespace Containers
}  // namespace Nimbal
