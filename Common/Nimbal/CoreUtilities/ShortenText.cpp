/*
 * Shortens a text in stages that share one budget, the number of characters still to remove. When
 * dropping spaces is enough, RemoveSpaces does the whole job. Otherwise the text is split into
 * words, each stage passes what is left of the budget from word to word, and the words are joined
 * without spaces. Any remaining excess is cut from the end.
 */
#include "Nimbal/CoreUtilities/ShortenText.h"

#include <cstring>

namespace Nimbal {
namespace CoreUtilities {

using Core::CCharString;

namespace {

// Punctuation of the classic locale, without the brackets that often carry meaning ("(L)").
bool IsRemovablePunctuation(char c) {
  bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
  return punctuation && c != '(' && c != ')';
}

// strchr also finds the terminating NUL of its list, so '\0' is excluded first. Upper-case vowels
// do not qualify.
bool IsVowel(char c) { return c != '\0' && std::strchr("aeiouy", c) != nullptr; }

bool IsLowerCaseLetter(char c) { return c >= 'a' && c <= 'z'; }

void RemoveAt(CCharString& word, int index) {
  int length = word.GetLength();
  char* text = word.GetPointerAt(0);
  std::memmove(text + index, text + index + 1, length - index);  // the NUL moves too
  word.Truncate(length - 1, false);
}

// Removes from right to left, down to index `first`, the characters that qualify.
template <class Qualifies>
int RemoveFromRight(CCharString& word, int excess, int first, Qualifies qualifies) {
  for (int i = word.GetLength() - 1; i >= first && excess > 0; --i) {
    // Indices below i are untouched so far: word[i - 1] is as the step found it.
    if (qualifies(word.GetString(), i)) {
      RemoveAt(word, i);
      --excess;
    }
  }
  return excess;
}

}  // namespace

void SplitWords(const CCharString& text, CWords& words) {
  words.Resize(0, false);
  const char* p = text.GetString();
  int length = text.GetLength();
  int start = 0;
  while (start < length) {
    while (start < length && p[start] == ' ') ++start;
    int end = start;
    while (end < length && p[end] != ' ') ++end;
    // Trailing spaces leave start and end equal, and no empty word is stored for them.
    if (end > start) {
      int index = words.GetCount();
      words.Resize(index + 1, false);
      words[index].AssignMid(text, start, end - 1, true);
    }
    start = end;
  }
}

CCharString RemoveSpaces(const CCharString& text, int maxLength) {
  CCharString result(text);
  int toRemove = text.GetLength() - maxLength;
  for (int i = result.GetLength() - 1; i >= 0 && toRemove > 0; --i) {
    if (result.GetString()[i] == ' ') {
      RemoveAt(result, i);
      --toRemove;
    }
  }
  return result;
}

int RemovePunctuation(CCharString& word, int excess) {
  return RemoveFromRight(word, excess, 0, [](const char* w, int i) { return IsRemovablePunctuation(w[i]); });
}

int RemoveVowels(CCharString& word, int excess) {
  return RemoveFromRight(word, excess, 1, [](const char* w, int i) { return IsVowel(w[i]); });
}

// Index 1 is the lowest tested, so w[i - 1] stays inside the word. A run such as "lll" shrinks to
// one "l".
int RemoveRepeatedCharacters(CCharString& word, int excess) {
  return RemoveFromRight(word, excess, 1, [](const char* w, int i) { return w[i] == w[i - 1]; });
}

int RemoveLowerCaseLetters(CCharString& word, int excess) {
  int length = word.GetLength();
  // Shorter words stay as they are; for the others the first character survives, so `last` is at
  // least 1 below.
  if (length < 2) return excess;
  auto qualifies = [](char c) { return IsLowerCaseLetter(c) || IsRemovablePunctuation(c); };
  // The inner characters first, from the second-to-last down to the second ...
  for (int i = length - 2; i >= 1 && excess > 0; --i) {
    if (qualifies(*word.GetPointerAt(i))) {
      RemoveAt(word, i);
      --excess;
    }
  }
  // ... and the last one only when that was not enough.
  int last = word.GetLength() - 1;
  if (excess > 0 && qualifies(word.GetString()[last])) {
    RemoveAt(word, last);
    --excess;
  }
  return excess;
}

CCharString ShortenText(const CCharString& text, int maxLength) {
  int length = text.GetLength();
  int excess = length - maxLength;
  if (excess < 0) return text;
  int spaces = 0;
  for (int i = 0; i < length; ++i) {
    if (text.GetString()[i] == ' ') ++spaces;
  }
  // Joining the words drops every space, so those are paid for in advance. "Low Cut Freq" in 11
  // gives 1 - 2 = -1, so spaces suffice; in 8 it gives 4 - 2 = 2, so two letters must go.
  excess -= spaces;
  if (excess < 1) return RemoveSpaces(text, maxLength);

  CWords words;
  SplitWords(text, words);
  int (*const stages[])(CCharString&, int) = {RemovePunctuation, RemoveVowels, RemoveRepeatedCharacters,
                                              RemoveLowerCaseLetters};
  // A stage visits all words before the next one starts, and the leftmost words pay first: "Low
  // Cut Freq" in 9 becomes "LwCutFreq".
  for (auto stage : stages) {
    for (int i = 0; i < words.GetCount() && excess >= 1; ++i) excess = stage(words[i], excess);
    if (excess < 1) break;
  }

  CCharString result;
  for (int i = 0; i < words.GetCount(); ++i) result.Append(words[i], false);
  if (excess > 0) {
    // This difference equals maxLength, as each removal lowered both numbers by one; it is
    // negative only for a negative maxLength.
    int kept = result.GetLength() - excess;
    result.Truncate(kept < 0 ? 0 : kept, true);
  }
  return result;
}

}  // namespace CoreUtilities
}  // namespace Nimbal
