/*
 * Keeps name/value texts in a hash map whose keys are raw arrays owned by the set, and builds
 * typed lookups and variable expansion on top. SetAttribute is where keys are allocated,
 * RemoveAttribute and Clear are where they are freed, and copying goes through SetAttribute so
 * that two sets never share a key. The static helpers work through the interfaces alone, so they
 * serve other implementations too. Loops over a whole set run a name and a value iterator in step,
 * which relies on both having the same order.
 */
#include "Nimbal/Containers/NamedAttributes.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Nimbal/Containers/StdIterators.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace Containers {

namespace {

const size_t kInitialBucketCount = 193;

// The size counts the terminator. The result is a new[] array, so it must be released with
// delete[].
char* CopyName(const char* name) {
  size_t size = std::strlen(name) + 1;
  char* copy = new char[size];
  std::memcpy(copy, name, size);
  return copy;
}

}  // namespace

CNamedAttributes::CNamedAttributes() : m_attributes(kInitialBucketCount) {}

// A memberwise copy of the map would copy the key pointers, and both destructors would then free
// the same arrays.
CNamedAttributes::CNamedAttributes(const CNamedAttributes& other)
    : IConstNamedAttributes(), INamedAttributes(), m_attributes(kInitialBucketCount) {
  CopyFrom(other);
}

CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& other) {
  // Without this test, self-assignment would clear the source before it is copied.
  if (this != &other) {
    Clear();
    CopyFrom(other);
  }
  return *this;
}

CNamedAttributes::~CNamedAttributes() { Clear(); }

const char* CNamedAttributes::GetAttribute(const char* name) const {
  if (!name) return nullptr;
  auto found = m_attributes.find(name);
  return found == m_attributes.end() ? nullptr : found->second.GetString();
}

IConstValueIterator<const char*>* CNamedAttributes::CreateNameIterator() const {
  return new TStdConstValueIterator<const char*, CMap, CFirstAdapt>(&m_attributes);
}

IConstValueIterator<const char*>* CNamedAttributes::CreateValueIterator() const {
  return new TStdConstValueIterator<const char*, CMap, CSecondAdapt>(&m_attributes);
}

void CNamedAttributes::SetAttribute(const char* name, const char* value) {
  if (!name) return;
  // A name already present keeps its key array and only its value changes, so iterators stay valid
  // and no second key is allocated.
  auto found = m_attributes.find(name);
  if (found != m_attributes.end()) {
    // The value may be a text of this very set: Assign copies it first.
    found->second.Assign(value ? value : "");
    return;
  }
  char* key = CopyName(name);
  m_attributes.emplace(key, Core::CCharString(value ? value : ""));
}

void CNamedAttributes::RemoveAttribute(const char* name) {
  if (!name) return;
  auto found = m_attributes.find(name);
  if (found == m_attributes.end()) return;
  // The key is remembered before the entry goes and freed after it, since the map may still hash
  // the key while erasing.
  const char* key = found->first;
  m_attributes.erase(found);
  delete[] key;
}

void CNamedAttributes::Clear() {
  // The map holds plain pointers and would not free them itself. Nothing may look up a name
  // between this loop and the clear, as the keys are dangling there.
  for (auto& entry : m_attributes) delete[] entry.first;
  m_attributes.clear();
}

// Merges rather than replaces: names missing from the other set keep their values here, which is
// why assignment clears first.
void CNamedAttributes::CopyFrom(const IConstNamedAttributes& other) {
  IConstValueIterator<const char*>* names = other.CreateNameIterator();
  IConstValueIterator<const char*>* values = other.CreateValueIterator();
  if (names && values) {
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
      SetAttribute(names->GetCurrent(), values->GetCurrent());
    }
  }
  delete names;
  delete values;
}

int CNamedAttributes::GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue) {
  long value = 0;
  if (Core::ParseLong(attributes.GetAttribute(name), &value, 10) == 0) return defaultValue;
  return static_cast<int>(value);
}

float CNamedAttributes::GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue) {
  double value = 0.0;
  if (Core::ParseDouble(attributes.GetAttribute(name), &value) == 0) return defaultValue;
  // Out of float range becomes an infinity, as the hardware gives, without the
  // undefined conversion.
  const double largest = std::numeric_limits<float>::max();
  // For example "1e39" becomes infinity. A NaN fails both comparisons and reaches the plain cast.
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

bool CNamedAttributes::GetColorBytes(const IConstNamedAttributes& attributes, const char* name, unsigned char* rgb) {
  const char* value = attributes.GetAttribute(name);
  if (!value || !std::strchr(value, '#')) return false;
  long number = 0;
  Core::ParseLong(value + 1, &number, 16);
  unsigned long bits = static_cast<unsigned long>(number);
  // Each cast keeps the low eight bits, so no masks are needed: for 0x102030 the shift by 8 gives
  // 0x1020, of which 0x20 (32) remains as green.
  rgb[0] = static_cast<unsigned char>(bits >> 16);
  rgb[1] = static_cast<unsigned char>(bits >> 8);
  rgb[2] = static_cast<unsigned char>(bits);
  return true;
}

// An absent attribute equals nothing, not even an empty or null text.
bool CNamedAttributes::IsAttributeEqual(const IConstNamedAttributes& attributes, const char* name, const char* text) {
  const char* value = attributes.GetAttribute(name);
  return value && text && std::strcmp(value, text) == 0;
}

char* CNamedAttributes::GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* folder) {
  const char* value = attributes.GetAttribute(name);
  if (!value) return nullptr;
  System::CFilePath path(folder);
  path.Append(value);
  path.Normalize();
  return path.Detach();
}

// Builds the result in out while text stays untouched until the end, which keeps source valid and
// makes every early return harmless. copied marks the first source character not yet taken over.
// With x = "12" and delimiter '$', "a$x$b" has open 1 and close 3; out becomes "a12", copied 4,
// and the tail makes it "a12b". Inserted values are not scanned again, so a variable that names
// itself cannot loop.
bool CNamedAttributes::ExpandVariables(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter,
                                       int maxLength, bool* tooLong) {
  if (delimiter == '\0') return false;
  int open = text.FindChar(delimiter, 0);
  if (open < 0) return false;
  const char* source = text.GetString();
  Core::CCharString out("");
  int copied = 0;
  bool changed = false;
  Core::CCharString name;
  for (;;) {
    int close = text.FindChar(delimiter, open + 1);
    if (close < 0) break;
    name.Assign("");
    name.Append(source + open + 1, close - open - 1);
    const char* value = variables.GetAttribute(name.GetString());
    if (value) {
      // Checked before appending, so out never grows past the limit; the sum is widened to keep it
      // from overflowing an int. tooLong is only ever set, so the caller must clear it beforehand.
      if (maxLength >= 0 && static_cast<long long>(out.GetLength()) + (open - copied) + Core::StringLength(value) > maxLength) {
        if (tooLong) *tooLong = true;
        return false;
      }
      out.Append(source + copied, open - copied);
      out.Append(value);
      copied = close + 1;
      changed = true;
      open = text.FindChar(delimiter, close + 1);
      if (open < 0) break;
    } else {
      // The closing delimiter may open the next name.
      open = close;
    }
  }
  if (!changed) return false;
  // The tail counts too: with a limit of 3, "a12" passes the check in the loop, but the remaining
  // "b" would make 4 and the whole expansion is dropped.
  if (maxLength >= 0 && static_cast<long long>(out.GetLength()) + Core::StringLength(source + copied) > maxLength) {
    if (tooLong) *tooLong = true;
    return false;
  }
  out.Append(source + copied);
  text = out;
  return true;
}

bool CNamedAttributes::ExpandAttributesVariables(const IConstNamedAttributes& variables, INamedAttributes& target,
                                                 char delimiter, int maxLength, bool* tooLong) {
  IConstValueIterator<const char*>* names = target.CreateNameIterator();
  IConstValueIterator<const char*>* values = target.CreateValueIterator();
  bool changed = false;
  if (names && values) {
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
      // Expansion works on a copy, and the result is set under a name already in the target, so no
      // entry is added and both iterators stay valid. A value that would be too long is left as it
      // was while the others are still expanded, so the return value and *tooLong can both be
      // true.
      Core::CCharString value(values->GetCurrent());
      if (ExpandVariables(variables, value, delimiter, maxLength, tooLong)) {
        target.SetAttribute(names->GetCurrent(), value.GetString());
        changed = true;
      }
    }
  }
  delete names;
  delete values;
  return changed;
}

}  // namespace Containers
}  // namespace Nimbal
