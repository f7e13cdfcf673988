/*
 * Implements an owned, growable byte string over a vector whose element count includes the
 * terminating NUL, plus free helpers for plain C strings. Most changes to the text go through
 * SetBytes or AppendBytes, which cope with source bytes lying in the string's own buffer; Replace
 * and long Format results are built aside and then attached. Count 0 means unset, and an unset
 * string reads as the shared s_empty, so code that writes must first obtain a buffer of its own.
 * Number parsing and formatting share one cached "C" locale.
 */
#include "Nimbal/Core/CharString.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>

namespace Nimbal {
namespace Core {

namespace {

// The "C" locale, made once and kept for the life of the process.
locale_t GetCLocale() {
  // A function-local static, so concurrent first calls still create one locale. It may be null
  // when creation fails; the callers test for that and then work in the current locale.
  static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return s_locale;
}

// Switches this thread (only) to the "C" locale for its lifetime.
class CCLocaleScope {
public:
  // m_previous stays null when no "C" locale could be made, and the destructor then restores
  // nothing.
  CCLocaleScope() {
    locale_t c = GetCLocale();
    m_previous = c ? uselocale(c) : static_cast<locale_t>(0);
  }
  ~CCLocaleScope() {
    if (m_previous) uselocale(m_previous);
  }
  // A copy would restore the previous locale a second time, possibly after another scope has
  // changed it.
  CCLocaleScope(const CCLocaleScope&) = delete;
  CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
  locale_t m_previous;
};

// Unlike tolower, this ignores the locale and accepts negative char values.
inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const char CCharString::s_empty[1] = {'\0'};

CCharString::CCharString(const char* text) {
  if (text) SetBytes(text, StringLength(text), false);
}

CCharString::CCharString(const CCharString& other) { SetBytes(other.GetString(), other.GetLength(), false); }

// Swapping with the still empty new vector leaves `other` unset.
CCharString::CCharString(CCharString&& other) noexcept { m_vector.Swap(other.m_vector); }

CCharString::CCharString(char* text, bool adopt) {
  if (adopt) {
    Attach(text);
  } else if (text) {
    SetBytes(text, StringLength(text), false);
  }
}

CCharString& CCharString::operator=(CCharString&& other) noexcept {
  if (this != &other) {
    // Released before the swap so that the source ends up unset rather than holding this string's
    // old text. The self test above keeps a self-move from deleting the text.
    Release();
    m_vector.Swap(other.m_vector);
  }
  return *this;
}

void CCharString::Release() { delete[] m_vector.DetachBuffer(); }

bool CCharString::PointsIntoBuffer(const char* p) const {
  const char* buffer = m_vector.GetBuffer();
  if (!buffer || !p) return false;
  // Compared as addresses: the pointer may belong to an unrelated array.
  std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(buffer);
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
  // The range is the capacity, not the element count, because a pointer into the spare room also
  // dangles once the buffer is reallocated.
  return address >= begin && address < begin + static_cast<std::uintptr_t>(m_vector.GetCapacity());
}

void CCharString::SetBytes(const char* bytes, int count, bool shrink) {
  if (count < 0) count = 0;
  if (PointsIntoBuffer(bytes)) {
    char* buffer = m_vector.GetBuffer();
    int offset = static_cast<int>(bytes - buffer);
    // Strictly less, so that the bytes end before the terminating NUL. With "hello world" (count
    // 12), taking 5 bytes from offset 6 gives 11 < 12 and is done in place; memmove is needed
    // because source and target may overlap.
    if (offset + count < m_vector.GetCount()) {
      // Inside the current text: move it to the front; the resize keeps it.
      std::memmove(buffer, bytes, count);
      m_vector.Resize(count + 1, shrink);
      m_vector.GetBuffer()[count] = '\0';
    } else {
      // The range reaches past the current elements, for example into the spare room of a string
      // emptied without shrinking, and a resize need not keep those bytes. The recursive call gets
      // a separate array, so it cannot come back here.
      std::unique_ptr<char[]> copy(new char[count]);
      std::memcpy(copy.get(), bytes, count);
      SetBytes(copy.get(), count, shrink);
    }
    return;
  }
  // Count 0 first, so that a reallocation copies nothing of the old text.
  m_vector.Resize(0, false);
  m_vector.Resize(count + 1, shrink);
  char* buffer = m_vector.GetBuffer();
  if (count > 0) std::memcpy(buffer, bytes, count);
  buffer[count] = '\0';
}

void CCharString::AppendBytes(const char* bytes, int count, bool shrink) {
  if (count <= 0 || !bytes) return;
  if (PointsIntoBuffer(bytes)) {
    // The resize may move the buffer: copy the bytes out first.
    std::unique_ptr<char[]> copy(new char[count]);
    std::memcpy(copy.get(), bytes, count);
    AppendBytes(copy.get(), count, shrink);
    return;
  }
  int length = GetLength();
  // The old NUL is overwritten by the first new byte: length 3 plus 2 bytes needs 6 elements, with
  // the new NUL at index 5.
  m_vector.Resize(length + count + 1, shrink);
  char* buffer = m_vector.GetBuffer();
  std::memcpy(buffer + length, bytes, count);
  buffer[length + count] = '\0';
}

void CCharString::Attach(char* buffer) {
  if (!buffer) {
    Release();
    return;
  }
  // The count comes from the first NUL, so anything the array holds beyond it is not part of the
  // text.
  m_vector.AttachBuffer(buffer, StringLength(buffer) + 1);
}

char* CCharString::Detach() {
  // An unset string may still hold an old text in its buffer: hand over "".
  if (m_vector.GetCount() == 0 && m_vector.GetBuffer()) m_vector.GetBuffer()[0] = '\0';
  return m_vector.DetachBuffer();
}

char* CCharString::Duplicate() const {
  // Copies by length rather than up to the first NUL, so NULs inside the text survive.
  int length = GetLength();
  char* copy = new char[length + 1];
  std::memcpy(copy, GetString(), length);
  copy[length] = '\0';
  return copy;
}

char* CCharString::GetPointerAt(int index) {
  if (index < 0 || index > GetLength()) return nullptr;
  // Never hand out the shared "" for writing.
  if (m_vector.GetCount() == 0) SetBytes(nullptr, 0, false);
  // The caller may write through this pointer but must leave the NUL at `length` in place, since
  // GetString hands the buffer out as a C string.
  return m_vector.GetBuffer() + index;
}

const char* CCharString::GetPointerAt(int index) const {
  if (index < 0 || index > GetLength()) return nullptr;
  return GetString() + index;
}

bool CCharString::ToDouble(double* out) const {
  double value = 0.0;
  int consumed = ParseDouble(GetString(), &value);
  if (out) *out = value;
  return consumed > 0;
}

// Comparison stops at the first NUL, so texts that differ only after an embedded NUL compare
// equal; unset and empty strings are equal too.
bool CCharString::operator==(const char* text) const { return std::strcmp(GetString(), text ? text : "") == 0; }

bool CCharString::operator==(const CCharString& other) const {
  return std::strcmp(GetString(), other.GetString()) == 0;
}

bool CCharString::operator<(const CCharString& other) const {
  return std::strcmp(GetString(), other.GetString()) < 0;
}

int CCharString::Find(const char* pattern, int start) const {
  if (!pattern) return -1;
  if (start < 0) start = 0;
  // This also means that an empty pattern is found at `start` in a non-empty text but never in an
  // empty one.
  if (start >= GetLength()) return -1;
  const char* text = GetString();
  const char* found = std::strstr(text + start, pattern);
  return found ? static_cast<int>(found - text) : -1;
}

int CCharString::CountOccurrences(const char* pattern) const {
  if (!pattern || !*pattern) return 0;
  int patternLength = StringLength(pattern);
  int count = 0;
  // Stepping over the whole match keeps occurrences apart: "aaaa" holds "aa" twice. An empty
  // pattern would never advance, hence the test above.
  for (const char* p = std::strstr(GetString(), pattern); p; p = std::strstr(p + patternLength, pattern)) ++count;
  return count;
}

int CCharString::FindChar(char c, int start) const {
  if (start < 0) start = 0;
  int length = GetLength();
  if (start > length) return -1;
  // The terminating NUL at `length` takes part in the search.
  const char* text = GetString();
  // memchr searches by length and so passes embedded NULs, where Find stops at the first one.
  const void* found = std::memchr(text + start, c, static_cast<std::size_t>(length - start) + 1);
  return found ? static_cast<int>(static_cast<const char*>(found) - text) : -1;
}

int CCharString::ReverseFindChar(char c, int start) const {
  const char* text = GetString();
  int length = GetLength();
  int from = (start >= 0 && start <= length) ? start : length;
  for (int i = from; i >= 0; --i) {
    if (text[i] == c) return i;
  }
  return -1;
}

void CCharString::Assign(const char* text, bool shrink) {
  if (!text) {
    Release();
    return;
  }
  SetBytes(text, StringLength(text), shrink);
}

void CCharString::Assign(const CCharString& other, bool shrink) {
  if (&other == this) {
    // Self-assignment has nothing to copy, but an unset string still becomes empty, as it does
    // when assigned from another unset string.
    if (m_vector.GetCount() == 0) SetBytes(nullptr, 0, shrink);
    return;
  }
  SetBytes(other.GetString(), other.GetLength(), shrink);
}

void CCharString::Append(const char* text, bool shrink) { AppendBytes(text, StringLength(text), shrink); }

void CCharString::Append(const char* bytes, int count, bool shrink) { AppendBytes(bytes, count, shrink); }

void CCharString::Append(const CCharString& other, bool shrink) {
  // AppendBytes returns early on zero bytes and would leave this string unset, so the empty state
  // is made here.
  if (m_vector.GetCount() == 0 && other.GetLength() == 0) {
    SetBytes(nullptr, 0, shrink);
    return;
  }
  AppendBytes(other.GetString(), other.GetLength(), shrink);
}

void CCharString::Insert(const char* text, int position) {
  int length = GetLength();
  if (!text || position < 0 || position > length) return;
  int count = StringLength(text);
  if (count == 0) return;
  // Opening the gap would move or overwrite the source, so it is copied to a separate string
  // first.
  if (PointsIntoBuffer(text)) {
    CCharString copy(text);
    Insert(copy.GetString(), position);
    return;
  }
  m_vector.Resize(length + count + 1, false);
  char* buffer = m_vector.GetBuffer();
  // The tail moves right, its NUL included, to make room.
  std::memmove(buffer + position + count, buffer + position, length - position);
  std::memcpy(buffer + position, text, count);
  buffer[length + count] = '\0';
}

int CCharString::Replace(const char* pattern, const char* replacement) {
  int occurrences = CountOccurrences(pattern);
  if (occurrences == 0) return 0;
  if (!replacement) replacement = "";
  int patternLength = StringLength(pattern);
  int replacementLength = StringLength(replacement);
  int length = GetLength();
  // Computed in 64 bits because many growing replacements can exceed int: "aXbX" with "X" replaced
  // by "yy" gives 4 + (2 - 1) * 2 = 6.
  long long newLength = length + static_cast<long long>(replacementLength - patternLength) * occurrences;
  if (newLength <= 0) {
    Release();
    return occurrences;
  }
  if (newLength >= INT_MAX) throw std::bad_alloc();
  // One new buffer for all occurrences; the old text (which pattern and
  // replacement may point into) stays intact until the end.
  char* result = new char[newLength + 1];
  char* out = result;
  const char* text = GetString();
  const char* rest = text;
  // Uses the same search and step as CountOccurrences, so the number of replacements matches the
  // size computed above.
  for (const char* p = std::strstr(rest, pattern); p; p = std::strstr(rest, pattern)) {
    std::memcpy(out, rest, p - rest);
    out += p - rest;
    std::memcpy(out, replacement, replacementLength);
    out += replacementLength;
    rest = p + patternLength;
  }
  // Copies what follows the last match; the extra byte is the terminating NUL.
  std::memcpy(out, rest, text + length - rest + 1);
  m_vector.AttachBuffer(result, static_cast<int>(newLength) + 1);
  return occurrences;
}

void CCharString::Empty(bool shrink) {
  if (shrink) {
    Release();
  } else {
    // The buffer stays for reuse with the old bytes still in it, which is why Detach writes a NUL
    // before handing it over.
    m_vector.Resize(0, false);
  }
}

void CCharString::Truncate(int length, bool shrink) {
  if (length < 0) length = 0;
  // Never lengthens the text, and leaves an unset string unset.
  if (length >= GetLength()) return;
  m_vector.Resize(length + 1, shrink);
  m_vector.GetBuffer()[length] = '\0';
}

void CCharString::Reserve(int length, bool shrink) {
  if (m_vector.GetCount() == 0) SetBytes(nullptr, 0, false);
  int count = m_vector.GetCount();
  // Never below the current count, so a small or negative `length` cannot cut the text.
  int needed = length + 1 > count ? length + 1 : count;
  // Size the buffer through the count, then give the text its own count back.
  m_vector.Resize(needed, shrink);
  // No shrinking here, or the room just gained could be given back. For "abc", Reserve(100) sets
  // the count to 101 and then back to 4.
  m_vector.Resize(count, false);
}

void CCharString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CCharString::FormatV(const char* format, va_list args) {
  if (!format) {
    Release();
    return;
  }
  // Decimal points and the like must not follow the process locale.
  CCLocaleScope cLocale;
  char small[256];
  va_list copy;
  // The first vsnprintf uses up its argument list, and `args` must stay fresh for the second pass.
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  if (length < 0) {
    Release();
    return;
  }
  // The arguments may point into this string: format aside, then take the result.
  if (length < static_cast<int>(sizeof(small))) {
    SetBytes(small, length, false);
    return;
  }
  std::unique_ptr<char[]> result(new char[length + 1]);
  std::vsnprintf(result.get(), length + 1, format, args);
  m_vector.AttachBuffer(result.release(), length + 1);
}

void CCharString::MakeLower() {
  int length = GetLength();
  char* buffer = m_vector.GetBuffer();
  // An unset string may have no buffer, but its length is 0 and the loop does not run.
  for (int i = 0; i < length; ++i) buffer[i] = ToLowerAscii(buffer[i]);
}

void CCharString::AssignLeft(const CCharString& source, int count, bool shrink) {
  if (count <= 0) {
    Release();
    return;
  }
  int length = source.GetLength();
  // `source` may be this very string; SetBytes then shortens it in place.
  SetBytes(source.GetString(), count < length ? count : length, shrink);
}

void CCharString::AssignMid(const CCharString& source, int first, int last, bool shrink) {
  if (first < 0) first = 0;
  int length = source.GetLength();
  if (first >= length) {
    Release();
    return;
  }
  // Tested before `last` is clamped. As first < length holds here, the clamped `last` cannot fall
  // below `first`, so at least one byte is copied: bytes 1 to 3 of "hello" give "ell".
  if (last < first) {
    Empty(shrink);
    return;
  }
  if (last > length - 1) last = length - 1;
  SetBytes(source.GetString() + first, last - first + 1, shrink);
}

void CCharString::GetSubString(int first, int last, CCharString* out) const {
  if (out) out->AssignMid(*this, first, last, true);
}

// Writes the digits backwards from the end of the array, the sign last. The longest result,
// "-2147483648", takes 11 characters and the NUL, which fits in 16.
void IntegerToString(const int& value, CCharString& out, bool shrink) {
  char digits[16];
  char* p = digits + sizeof(digits);
  *--p = '\0';
  // Through unsigned arithmetic so that INT_MIN has a magnitude too.
  unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  // A do loop, so that 0 still yields one digit.
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  out.Assign(p, shrink);
}

int StringLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

char* DuplicateText(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

bool StringsEqual(const char* a, const char* b) {
  if (a && b) return std::strcmp(a, b) == 0;
  return !a && !b;
}

int ParseDouble(const char* text, double* out) {
  if (!text) return 0;
  char* end = nullptr;
  locale_t c = GetCLocale();
  double value = c ? strtod_l(text, &end, c) : std::strtod(text, &end);
  if (out) *out = value;
  // Counts skipped leading white space as well: "  1.5x" returns 5. When no number is found,
  // strtod sets `end` to the start and the result is 0.
  return static_cast<int>(end - text);
}

int ParseLong(const char* text, long* out, int base) {
  if (!text) return 0;
  // strtol refuses these bases without setting the end pointer.
  if (base != 0 && (base < 2 || base > 36)) {
    if (out) *out = 0;
    return 0;
  }
  char* end = nullptr;
  locale_t c = GetCLocale();
  long value = c ? strtol_l(text, &end, base, c) : std::strtol(text, &end, base);
  // Stored numbers are 32-bit: saturate as a 32-bit strtol would.
  if (value > INT32_MAX) value = INT32_MAX;
  // Only the value is limited, not the count of bytes read: "3000000000" stores 2147483647 and
  // returns 10.
  if (value < INT32_MIN) value = INT32_MIN;
  if (out) *out = value;
  return static_cast<int>(end - text);
}

int FindCharIn(const char* text, char c, int start) {
  if (!text) text = "";
  if (start < 0) start = 0;
  int length = StringLength(text);
  if (start > length) return -1;
  if (c == '\0') return length;
  const char* found = std::strchr(text + start, c);
  return found ? static_cast<int>(found - text) : -1;
}

int ReverseFindCharIn(const char* text, char c, int start) {
  if (!text) text = "";
  int length = StringLength(text);
  // Here 0 means the end of the text, unlike CCharString::ReverseFindChar, where a start of 0
  // looks at the first byte only.
  int from = (start <= 0 || start > length) ? length : start;
  for (int i = from; i >= 0; --i) {
    if (text[i] == c) return i;
  }
  return -1;
}

int FindFirstOf(const char* text, const char* chars, int start) {
  if (!text) text = "";
  if (start < 0) start = 0;
  if (start >= StringLength(text)) return -1;
  // A distance from `start`, not an index into `text`: "key=val" with "=" and start 1 gives 2.
  // When none of `chars` occurs, it is the rest of the length.
  return static_cast<int>(std::strcspn(text + start, chars ? chars : ""));
}

bool HasWildcards(const char* text) { return text && std::strchr(text, '*') != nullptr; }

// Matches greedily and backtracks only to the most recent '*', which is enough because an earlier
// one never needs to take more. For "aab" against "*ab", the star first takes nothing, 'b' fails
// on the second 'a', the star then takes one byte and "ab" matches.
bool MatchWildcards(const char* text, const char* pattern, bool caseSensitive, char terminator) {
  if (!text) text = "";
  if (!pattern) pattern = "";
  auto ends = [terminator](char c) { return c == '\0' || c == terminator; };
  auto same = [caseSensitive](char a, char b) {
    return caseSensitive ? a == b : ToLowerAscii(a) == ToLowerAscii(b);
  };
  const char* star = nullptr;    // pattern position just after the most recent '*'
  const char* resume = nullptr;  // text position that '*' was last tried to end at
  while (!ends(*text)) {
    // Tested before the plain comparison, so that a '*' in the pattern stays a wildcard even where
    // the text has a '*' too.
    if (!ends(*pattern) && *pattern == '*') {
      star = ++pattern;
      resume = text;
    } else if (!ends(*pattern) && same(*pattern, *text)) {
      ++pattern;
      ++text;
    } else if (star) {
      // Let the '*' swallow one more byte and try the rest again.
      pattern = star;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (!ends(*pattern) && *pattern == '*') ++pattern;
  // Pattern left over here means no match; letting a star take more would only leave less text for
  // it.
  return ends(*pattern);
}

}  // namespace Core
}  // namespace Nimbal
