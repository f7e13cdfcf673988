#pragma once
// The framework's text type: a growable, zero-terminated byte string, and the
// null-safe C-string helpers that go with it.
//
// Texts are bytes: lengths count bytes, comparisons are strcmp, letter cases are
// plain ASCII. Numbers are parsed and formatted in the "C" locale whatever
// locale the process runs under.
//
// A string has three states that all read as "": unset (no text, element
// count 0), empty (element count 1) and a text of n bytes (element count n + 1,
// with the NUL at index n). Reading never gives a null pointer.
//
// A string or tokenizer belongs to one thread at a time; nothing here locks.

#include <cstdarg>

#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Core {

class CCharString {
public:
  using Storage = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

  // Null gives an unset string; otherwise a copy of the text.
  CCharString(const char* text = nullptr);
  // A copy of the other's text; an unset other gives the empty text.
  CCharString(const CCharString& other);
  CCharString(CCharString&& other) noexcept;
  // With adopt, takes over a new[] array holding a NUL-terminated text.
  CCharString(char* text, bool adopt);
  ~CCharString() = default;

  // Releases the current buffer and takes over `buffer` (new[], NUL-terminated; null: unset).
  void Attach(char* buffer);
  // Hands the buffer to the caller (delete[]); null when there was none. The string becomes unset.
  char* Detach();
  // A new[] copy of the text; "" for an unset string.
  char* Duplicate() const;

  // Never null. Valid until the string next changes.
  const char* GetString() const { return m_vector.GetCount() < 2 ? s_empty : m_vector.GetBuffer(); }
  operator const char*() const { return GetString(); }
  int GetLength() const { return m_vector.GetCount() > 0 ? m_vector.GetCount() - 1 : 0; }
  int GetCapacity() const { return m_vector.GetCapacity(); }
  // The byte at 0 <= index <= length (length: the terminating NUL); null otherwise.
  // The writable form gives an unset string a buffer of its own first.
  char* GetPointerAt(int index);
  const char* GetPointerAt(int index) const;
  // Reads a leading number as strtod does; *out is 0 when nothing was read.
  bool ToDouble(double* out) const;

  // Byte comparisons; null counts as "".
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator==(const CCharString& other) const;
  bool operator!=(const CCharString& other) const { return !(*this == other); }
  bool operator<(const CCharString& other) const;

  // First occurrence at or after `start`; -1 when none, `start` >= length or null pattern.
  int Find(const char* pattern, int start = 0) const;
  // Non-overlapping occurrences, left to right; 0 for a null or empty pattern.
  int CountOccurrences(const char* pattern) const;
  // First index in [start, length] holding `c` (the NUL at length takes part); -1 when none.
  int FindChar(char c, int start = 0) const;
  // Last index at or before `start` holding `c`; a negative or too large start scans from the NUL.
  int ReverseFindChar(char c, int start = -1) const;

  CCharString& operator=(const char* text) {
    Assign(text, true);
    return *this;
  }
  CCharString& operator=(const CCharString& other) {
    Assign(other, true);
    return *this;
  }
  CCharString& operator=(CCharString&& other) noexcept;
  CCharString& operator+=(const char* text) {
    Append(text, false);
    return *this;
  }
  CCharString& operator+=(const CCharString& other) {
    Append(other, false);
    return *this;
  }

  // A shrink flag lets the buffer become smaller; it never changes the text.
  // Null makes the string unset and releases its buffer. `text` may point into this string.
  void Assign(const char* text, bool shrink = true);
  void Assign(const CCharString& other, bool shrink = true);
  // Null and "" change nothing. `text` may point into this string.
  void Append(const char* text, bool shrink = false);
  // Exactly `count` bytes (NULs included), then a terminating NUL.
  void Append(const char* bytes, int count, bool shrink = false);
  // An unset string becomes empty even when the other is empty.
  void Append(const CCharString& other, bool shrink = false);
  // Inserts before the byte at 0 <= position <= length; otherwise nothing happens.
  void Insert(const char* text, int position);
  // Replaces every non-overlapping occurrence, left to right; returns how many.
  // A null replacement counts as "". An empty result leaves the string unset.
  int Replace(const char* pattern, const char* replacement);
  // Makes the string unset; with shrink the buffer is released.
  void Empty(bool shrink = true);
  // Cuts the text to its first `length` bytes when shorter than now (negative counts as 0).
  void Truncate(int length, bool shrink = false);
  // Room for at least `length` bytes of text; an unset string becomes empty.
  void Reserve(int length, bool shrink = false);
  // printf-style, in the "C" locale; the result may have any length.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  // ASCII 'A'-'Z' to 'a'-'z'; other bytes stay.
  void MakeLower();
  // The first min(count, source length) bytes of `source`; count <= 0: unset, buffer released.
  void AssignLeft(const CCharString& source, int count, bool shrink = true);
  // Bytes first..min(last, length - 1) of `source`; unset when first >= its length or last < first.
  void AssignMid(const CCharString& source, int first, int last, bool shrink = true);
  void GetSubString(int first, int last, CCharString* out) const;

  void Swap(CCharString& other) { m_vector.Swap(other.m_vector); }

private:
  bool PointsIntoBuffer(const char* p) const;
  // Make the text (or append) `count` bytes; the bytes may lie in this string's buffer.
  void SetBytes(const char* bytes, int count, bool shrink);
  void AppendBytes(const char* bytes, int count, bool shrink);
  void Release();

  // Read-only: the text of every string holding fewer than two elements.
  static const char s_empty[1];

  Storage m_vector;
};

inline bool operator==(const char* text, const CCharString& string) { return string == text; }
inline bool operator!=(const char* text, const CCharString& string) { return string != text; }

// The decimal text of `value`: optional '-', digits, nothing else, whatever the locale.
void IntegerToString(const int& value, CCharString& out, bool shrink = true);
// strlen; 0 for null.
int StringLength(const char* text);
// A new[] copy of `text` (delete[] it); null for null.
char* DuplicateText(const char* text);
// strcmp == 0 for two texts; two nulls are equal, a null and a text are not.
bool StringsEqual(const char* a, const char* b);
// strtod in the "C" locale: returns the bytes read (0: none) and stores the value.
// A null text returns 0 and leaves *out alone.
int ParseDouble(const char* text, double* out);
// strtol in the "C" locale, saturating at the 32-bit limits; otherwise as ParseDouble.
// A base other than 0 and 2 to 36 reads nothing: 0 bytes, value 0.
int ParseLong(const char* text, long* out, int base = 10);
// As CCharString::FindChar on `text` (null counts as "").
int FindCharIn(const char* text, char c, int start = 0);
// Scans down from `start`, or from the NUL when start <= 0 or beyond the length; -1 when none.
int ReverseFindCharIn(const char* text, char c, int start = 0);
// From `start` (< length), how many bytes are not in `chars` (strcspn); -1 when start >= length.
int FindFirstOf(const char* text, const char* chars, int start = 0);
// The text is non-null and holds a '*'.
bool HasWildcards(const char* text);
// True when `pattern` matches all of `text`; '*' matches any run of bytes. Both end at their
// NUL or at the first `terminator`. Without caseSensitive ASCII letters match either case.
bool MatchWildcards(const char* text, const char* pattern, bool caseSensitive = true, char terminator = '\0');

}  // namespace Core
}  // namespace Nimbal
