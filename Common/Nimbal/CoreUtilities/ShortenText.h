#pragma once
// Fits a name into a number of characters for displays that show only a few:
// spaces go first, then words are abbreviated by dropping punctuation, inner
// vowels, repeated letters and finally inner lower-case letters.
// "Low Cut Freq" becomes "Low CutFreq" in 11 characters and "LwCtFreq" in 8.

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace CoreUtilities {

using CWords = Core::TDynamicVector<Core::CCharString, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

// A copy of `text` when it fits; otherwise exactly maxLength characters (none for maxLength <= 0).
Core::CCharString ShortenText(const Core::CCharString& text, int maxLength);

// The steps of ShortenText.
// The non-empty runs of `text` between spaces, in order.
void SplitWords(const Core::CCharString& text, CWords& words);
// `text` without its rightmost (length - maxLength) spaces.
Core::CCharString RemoveSpaces(const Core::CCharString& text, int maxLength);
// Each takes a word (changed in place) and the number of characters still to remove,
// removes qualifying characters from right to left while that number is above 0,
// and returns what is left to remove.
int RemovePunctuation(Core::CCharString& word, int excess);
int RemoveVowels(Core::CCharString& word, int excess);
int RemoveRepeatedCharacters(Core::CCharString& word, int excess);
int RemoveLowerCaseLetters(Core::CCharString& word, int excess);

}  // namespace CoreUtilities
}  // namespace Nimbal
