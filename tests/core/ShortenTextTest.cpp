/*
 * Tests the shortening of display names to a maximum length, first as a whole and then step by
 * step. Text that fits is unchanged; otherwise spaces go from the right, then characters inside
 * the words by ever harsher steps, and a plain cut comes last. The steps work on one word in place
 * and pass on how many characters are still in excess, so shortening ends as soon as that reaches
 * zero.
 */
#include "Nimbal/CoreUtilities/ShortenText.h"

#include <gtest/gtest.h>

using namespace Nimbal::CoreUtilities;
using Nimbal::Core::CCharString;

namespace {

TEST(ShortenText, FitsNamesIntoTheMaximumLength) {
  struct Case {
    const char* text;
    int maxLength;
    const char* expected;
  };
  // For "Frequency" in 4 the excess is 5. The vowel step takes y, e, u and e from the right,
  // leaving "Frqnc" and an excess of 1, and the lower-case step then takes the n to give "Frqc".
  const Case cases[] = {
      {"Low Cut Freq", 20, "Low Cut Freq"},   // fits: unchanged
      {"Low Cut Freq", 12, "Low Cut Freq"},
      {"Low Cut Freq", 11, "Low CutFreq"},    // the rightmost space goes first
      {"Low Cut Freq", 10, "LowCutFreq"},
      {"Low Cut Freq", 8, "LwCtFreq"},        // then inner vowels, word by word
      {"Band 1 Gain", 8, "Bnd1Gain"},
      {"Frequency", 4, "Frqc"},               // inner lower-case letters before the last one
      {"AAAA BBBB", 3, "ABB"},                // repeated letters from the right of a run
      {"Bass Boost", 5, "BsBst"},
      {"a  b", 3, "a b"},                     // each space counts by itself
      {"Gain -- Left", 8, "GainLeft"},        // a word of punctuation vanishes
      {"Gain (L)", 5, "Gn(L)"},               // brackets stay
      {"Some Name", 0, ""},
      {"Some Name", -3, ""},
      {"", 0, ""},
      {"", 5, ""},
      {"ABCDEFGH", 3, "ABC"},                 // nothing to abbreviate: cut
  };
  for (const Case& c : cases) {
    CCharString result = ShortenText(CCharString(c.text), c.maxLength);
    EXPECT_STREQ(result.GetString(), c.expected) << '"' << c.text << "\" in " << c.maxLength;
  }
}

TEST(ShortenText, AbbreviatedResultsHaveExactlyTheMaximumLength) {
  const char* texts[] = {"Low Cut Freq", "High Shelf Gain (R)", "Output -- Level", "Threshold", "x y z"};
  for (const char* text : texts) {
    // Runs up to and including the full length, where the text comes back whole. Stopping exactly
    // at the maximum shows that no step removes more than it needs to.
    for (int maxLength = 0; maxLength <= Nimbal::Core::StringLength(text); ++maxLength) {
      EXPECT_EQ(ShortenText(CCharString(text), maxLength).GetLength(), maxLength) << text << " in " << maxLength;
    }
  }
}

TEST(ShortenText, StepsRemoveFromTheRightWhileCharactersRemainToGo) {
  struct Case {
    // Changes the word and returns the excess that is left. With "-a-" and 5, two characters go
    // and 3 is returned for the next step.
    int (*step)(CCharString&, int);
    const char* word;
    int excess;
    const char* expectedWord;
    int expectedExcess;
  };
  const Case cases[] = {
      {RemovePunctuation, "-a-", 5, "a", 3},   // the first character too
      {RemovePunctuation, "(a)", 5, "(a)", 5},
      {RemovePunctuation, "a.b,c", 1, "a.bc", 0},
      {RemoveVowels, "aeb", 5, "ab", 4},       // never the first character
      {RemoveVowels, "Audio", 1, "Audi", 0},
      {RemoveVowels, "AEIOU", 5, "AEIOU", 5},  // only lower-case vowels
      {RemoveRepeatedCharacters, "sss", 5, "s", 3},
      {RemoveRepeatedCharacters, "Aaa", 5, "Aa", 4},
      {RemoveRepeatedCharacters, "abbcc", 1, "abbc", 0},
      {RemoveLowerCaseLetters, "Abc", 1, "Ac", 0},  // inner characters before the last
      {RemoveLowerCaseLetters, "Abc", 2, "A", 0},
      {RemoveLowerCaseLetters, "AB-c", 5, "AB", 3},
      {RemoveLowerCaseLetters, "a", 5, "a", 5},
      {RemoveLowerCaseLetters, "", 5, "", 5},
      {RemoveVowels, "abc", 0, "abc", 0},
  };
  for (const Case& c : cases) {
    CCharString word(c.word);
    EXPECT_EQ(c.step(word, c.excess), c.expectedExcess) << c.word;
    EXPECT_STREQ(word.GetString(), c.expectedWord) << c.word;
  }
}

TEST(ShortenText, SplitsWordsAtSpacesAndRemovesRightmostSpaces) {
  CWords words;
  // Leading, trailing and doubled spaces must not produce empty words.
  SplitWords(CCharString("  one two  three "), words);
  ASSERT_EQ(words.GetCount(), 3);
  EXPECT_STREQ(words[0].GetString(), "one");
  EXPECT_STREQ(words[1].GetString(), "two");
  EXPECT_STREQ(words[2].GetString(), "three");
  // Reuses the filled list, so the split has to clear the old words even when it finds none.
  SplitWords(CCharString("   "), words);
  EXPECT_EQ(words.GetCount(), 0);

  // The number here is the maximum length, not the excess: 7 characters into 5 drops the two
  // rightmost spaces.
  EXPECT_STREQ(RemoveSpaces(CCharString("a b c d"), 5).GetString(), "a bcd");
  EXPECT_STREQ(RemoveSpaces(CCharString("a b"), 3).GetString(), "a b");
}

}  // namespace
