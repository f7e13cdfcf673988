/*
 * Checks the string class and its free helper functions for searching, number parsing and wildcard
 * matching. A string without text is either unset or holds the empty text; GetString reads the
 * same for both, so the tests tell them apart by GetCapacity and by what Detach returns. Many
 * cases pass a string its own text, because a change may move or release the buffer while it is
 * still being read. Arrays that Detach and Duplicate return belong to the caller and are released
 * with delete[].
 */
#include "Nimbal/Core/CharString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstring>
#include <string>

using namespace Nimbal::Core;

namespace {

// --- states and ownership ---------------------------------------------------

TEST(CharString, UnsetAndEmptyBothReadAsEmptyTextNeverNull) {
  // Four ways to have no text: never set, set from null, set from "", and emptied with its buffer
  // kept.
  CCharString unset;
  CCharString fromNull(nullptr);
  CCharString empty("");
  CCharString emptied("abc");
  emptied.Empty(false);
  for (const CCharString* s : {&unset, &fromNull, &empty, &emptied}) {
    ASSERT_NE(s->GetString(), nullptr);
    EXPECT_STREQ(s->GetString(), "");
    EXPECT_STREQ(static_cast<const char*>(*s), "");
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_TRUE(*s == "");
    EXPECT_TRUE(*s == nullptr);
  }
  EXPECT_TRUE(unset == empty);
  EXPECT_EQ(unset.Detach(), nullptr);
}

TEST(CharString, SharedEmptyTextIsNeverHandedOutForWriting) {
  CCharString a;
  CCharString b;
  // Two unset strings read the same shared text ...
  EXPECT_EQ(a.GetString(), b.GetString());
  // ... but a writable pointer belongs to the string alone.
  char* p = a.GetPointerAt(0);
  ASSERT_NE(p, nullptr);
  // GetPointerAt gives the unset string a buffer of its own first; a write through the shared text
  // would show up in every other unset string.
  EXPECT_NE(static_cast<const char*>(p), b.GetString());
  *p = '\0';
  EXPECT_STREQ(b.GetString(), "");
  // Valid positions run from 0 to the length, terminator included. Here the length is 0, so 1 is
  // already outside; for "abc" below, 3 is the last one allowed.
  EXPECT_EQ(a.GetPointerAt(1), nullptr);
  EXPECT_EQ(a.GetPointerAt(-1), nullptr);

  CCharString abc("abc");
  EXPECT_EQ(*abc.GetPointerAt(2), 'c');
  EXPECT_EQ(*abc.GetPointerAt(3), '\0');
  EXPECT_EQ(abc.GetPointerAt(4), nullptr);
}

TEST(CharString, CopiesOfUnsetStringsAreEmptyAndCopiesAreIndependent) {
  CCharString unset;
  CCharString copy(unset);
  EXPECT_STREQ(copy.GetString(), "");
  char* buffer = copy.Detach();  // a copy is the empty text, with a buffer
  ASSERT_NE(buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  delete[] buffer;

  CCharString original("text");
  CCharString other(original);
  other.Append("!");
  EXPECT_STREQ(original.GetString(), "text");
  EXPECT_STREQ(other.GetString(), "text!");
}

TEST(CharString, AdoptsAttachesDetachesAndDuplicatesArrays) {
  // With the flag true the string takes over this very array without copying, so it must come from
  // new[].
  char* text = new char[4];
  std::strcpy(text, "abc");
  CCharString adopted(text, true);
  EXPECT_EQ(adopted.GetString(), text);
  EXPECT_EQ(adopted.GetLength(), 3);

  char* other = new char[3];
  std::strcpy(other, "xy");
  adopted.Attach(other);  // releases "abc"
  EXPECT_STREQ(adopted.GetString(), "xy");

  // Detach hands the array over and leaves no buffer behind, so the string will not release it a
  // second time.
  char* detached = adopted.Detach();
  EXPECT_EQ(detached, other);
  EXPECT_STREQ(adopted.GetString(), "");
  EXPECT_EQ(adopted.GetCapacity(), 0);
  delete[] detached;

  // With the flag false the text is copied, which also makes a local array acceptable.
  char local[] = "copy me";
  CCharString copied(local, false);
  local[0] = 'X';
  EXPECT_STREQ(copied.GetString(), "copy me");

  CCharString none(static_cast<char*>(nullptr), true);
  EXPECT_EQ(none.Detach(), nullptr);

  // Unlike Detach, Duplicate returns an array even for an unset string, and the string keeps its
  // own.
  char* duplicate = CCharString().Duplicate();
  EXPECT_STREQ(duplicate, "");
  delete[] duplicate;
  duplicate = copied.Duplicate();
  EXPECT_STREQ(duplicate, "copy me");
  EXPECT_NE(static_cast<const char*>(duplicate), copied.GetString());
  delete[] duplicate;
}

TEST(CharString, DetachOfAnUnsetStringWithBufferGivesEmptyText) {
  CCharString s("old text");
  s.Empty(false);  // keeps the buffer
  // The kept buffer once held "old text"; the caller must receive it terminated at 0, not with the
  // former contents.
  char* buffer = s.Detach();
  ASSERT_NE(buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  delete[] buffer;
}

TEST(CharString, MovesLeaveTheSourceUnset) {
  CCharString a("moving");
  CCharString b(std::move(a));
  EXPECT_STREQ(b.GetString(), "moving");
  // A moved-from string can still be read and has length 0.
  EXPECT_EQ(a.GetLength(), 0);
  CCharString c("old");
  c = std::move(b);
  EXPECT_STREQ(c.GetString(), "moving");
  EXPECT_EQ(b.GetLength(), 0);
}

// --- comparison -------------------------------------------------------------

TEST(CharString, ComparesBytesWithNullAsEmpty) {
  CCharString abc("abc");
  EXPECT_TRUE(abc == "abc");
  EXPECT_TRUE("abc" == abc);
  EXPECT_FALSE(abc != "abc");
  EXPECT_TRUE(abc != "abd");
  EXPECT_TRUE("ab" != abc);
  // Null compares as the empty text, so it differs from "abc" but would equal an unset string.
  EXPECT_TRUE(abc != nullptr);
  EXPECT_TRUE(abc == CCharString("abc"));
  EXPECT_TRUE(abc != CCharString("ABC"));
  // Capitals sort first, as 'A' is 65 and 'a' is 97.
  EXPECT_TRUE(CCharString("ABC") < abc);
  EXPECT_TRUE(CCharString() < abc);
  EXPECT_FALSE(abc < abc);
  // Bytes above 127 compare as unsigned, as strcmp does.
  EXPECT_TRUE(CCharString("z") < CCharString("\xC3\xA9"));
}

// --- searching --------------------------------------------------------------

TEST(CharString, FindsPatternsFromAStartIndex) {
  CCharString s("abcabc");
  EXPECT_EQ(s.Find("bc", 0), 1);
  // The result is an index into the whole text, not a distance from the start: searching from 2
  // gives 4.
  EXPECT_EQ(s.Find("bc", 2), 4);
  EXPECT_EQ(s.Find("bc", 5), -1);
  EXPECT_EQ(s.Find("x", 0), -1);
  EXPECT_EQ(s.Find(nullptr, 0), -1);
  // An empty pattern matches right at the start index, provided that index is below the length. In
  // an empty string 0 already is the length, hence -1 below.
  EXPECT_EQ(s.Find("", 3), 3);
  EXPECT_EQ(s.Find("a", 6), -1);  // start at the length
  EXPECT_EQ(CCharString().Find("", 0), -1);
}

TEST(CharString, CountsNonOverlappingOccurrences) {
  // After a match the search resumes behind it, so "aaa" holds "aa" once: the single 'a' left over
  // is too short.
  EXPECT_EQ(CCharString("aaaa").CountOccurrences("aa"), 2);
  EXPECT_EQ(CCharString("aaa").CountOccurrences("aa"), 1);
  EXPECT_EQ(CCharString("abab").CountOccurrences("ab"), 2);
  EXPECT_EQ(CCharString("abab").CountOccurrences(""), 0);
  EXPECT_EQ(CCharString("abab").CountOccurrences(nullptr), 0);
  EXPECT_EQ(CCharString().CountOccurrences("a"), 0);
}

TEST(CharString, FindsCharactersForwardsIncludingTheTerminatingNul) {
  CCharString abc("abc");
  // The terminator counts as a character at index 3, the last valid start; starting at 4 finds
  // nothing.
  EXPECT_EQ(abc.FindChar('\0', 0), 3);
  EXPECT_EQ(abc.FindChar('c', 4), -1);
  EXPECT_EQ(abc.FindChar('b', 0), 1);
  EXPECT_EQ(abc.FindChar('b', 2), -1);
  EXPECT_EQ(abc.FindChar('\0', 3), 3);
  EXPECT_EQ(CCharString().FindChar('\0', 0), 0);
}

TEST(CharString, FindsCharactersBackwards) {
  CCharString path("a/b/c");
  // A start of -1 or past the end means the whole text. Any other start is the first position
  // looked at, going backwards: from 2 the '/' at 1 is found, from 0 only 'a' is seen.
  EXPECT_EQ(path.ReverseFindChar('/', -1), 3);
  EXPECT_EQ(path.ReverseFindChar('/', 99), 3);
  EXPECT_EQ(path.ReverseFindChar('/', 2), 1);
  EXPECT_EQ(path.ReverseFindChar('/', 0), -1);
  EXPECT_EQ(CCharString("abc").ReverseFindChar('a', 0), 0);
  EXPECT_EQ(CCharString("abc").ReverseFindChar('x', -1), -1);
  // The free form treats start 0 as "from the end".
  EXPECT_EQ(ReverseFindCharIn("abc", 'a', 0), 0);
  // This text shows the difference from the member function: looking only at position 0 would give
  // 0, not 3.
  EXPECT_EQ(ReverseFindCharIn("abca", 'a', 0), 3);
  EXPECT_EQ(ReverseFindCharIn("abca", 'a', 2), 0);
  EXPECT_EQ(ReverseFindCharIn(nullptr, 'a', 0), -1);
  // Null reads as the empty text, whose terminator sits at 0.
  EXPECT_EQ(ReverseFindCharIn(nullptr, '\0', 0), 0);
}

TEST(CharString, FreeSearchFunctionsTreatNullAsEmpty) {
  EXPECT_EQ(FindCharIn("abc", 'c', 0), 2);
  EXPECT_EQ(FindCharIn("abc", '\0', 1), 3);
  EXPECT_EQ(FindCharIn("abc", 'a', 4), -1);
  EXPECT_EQ(FindCharIn(nullptr, 'a', 0), -1);
  EXPECT_EQ(FindCharIn(nullptr, '\0', 0), 0);

  const char* numberStart = ".+- 0123456789";
  EXPECT_EQ(FindFirstOf("12", numberStart, 0), 0);
  EXPECT_EQ(FindFirstOf("x1", numberStart, 0), 1);
  // Without a match the result is the number of characters scanned, here 2, and not -1. Callers
  // must compare it with the remaining length; -1 means that nothing was left to scan.
  EXPECT_EQ(FindFirstOf("xy", numberStart, 0), 2);
  // 'b' is skipped and '1' found one step after the start, although its index in the text is 2.
  EXPECT_EQ(FindFirstOf("ab1", numberStart, 1), 1);  // counted from start
  EXPECT_EQ(FindFirstOf("", numberStart, 0), -1);
  EXPECT_EQ(FindFirstOf(nullptr, numberStart, 0), -1);
  EXPECT_EQ(FindFirstOf("ab", numberStart, 2), -1);

  EXPECT_EQ(StringLength(nullptr), 0);
  EXPECT_EQ(StringLength("four"), 4);
  EXPECT_TRUE(StringsEqual("a", "a"));
  EXPECT_FALSE(StringsEqual("a", "b"));
  EXPECT_TRUE(StringsEqual(nullptr, nullptr));
  // Here null and "" differ, whereas the string's own comparison operators treat them as equal.
  EXPECT_FALSE(StringsEqual(nullptr, ""));
  EXPECT_FALSE(StringsEqual("", nullptr));

  EXPECT_TRUE(HasWildcards("a*"));
  // Only '*' is a wildcard; '?' is an ordinary character, in the matcher too.
  EXPECT_FALSE(HasWildcards("a?"));
  EXPECT_FALSE(HasWildcards(nullptr));
}

// --- changing ---------------------------------------------------------------

TEST(CharString, ReplaceSubstitutesNonOverlappingOccurrencesLeftToRight) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    int expectedCount;
    const char* expected;
  };
  // Replaced text is not searched again, so "x" to "xx" ends after two replacements. Null as
  // replacement deletes the matches, while a null or empty pattern matches nothing.
  const Case cases[] = {
      {"aaaa", "aa", "b", 2, "bb"},
      {"aaa", "aa", "b", 1, "ba"},
      {"a.b.c", ".", "::", 2, "a::b::c"},
      {"abc", "x", "y", 0, "abc"},
      {"abc", "", "y", 0, "abc"},
      {"abc", nullptr, "y", 0, "abc"},
      {"abcb", "b", nullptr, 2, "ac"},
      {"abab", "ab", "", 2, ""},
      {"xx", "x", "xx", 2, "xxxx"},
  };
  for (const Case& c : cases) {
    CCharString s(c.text);
    EXPECT_EQ(s.Replace(c.pattern, c.replacement), c.expectedCount) << c.text;
    EXPECT_STREQ(s.GetString(), c.expected) << c.text;
  }
}

TEST(CharString, ReplaceToNothingLeavesTheStringUnset) {
  CCharString s("abab");
  EXPECT_EQ(s.Replace("ab", ""), 2);
  EXPECT_EQ(s.GetLength(), 0);
  // Removing all the text also releases the buffer, though no shrink flag was given.
  EXPECT_EQ(s.GetCapacity(), 0);
  EXPECT_EQ(s.Detach(), nullptr);  // unset, no buffer
}

TEST(CharString, ReplaceAcceptsPatternAndReplacementFromItsOwnText) {
  CCharString s("ab-ab");
  // Both arguments point into the buffer being replaced, so it must stay intact until the result
  // is built. Two matches each grow from 2 to 5 characters: 5 + 2 * 3 = 11.
  EXPECT_EQ(s.Replace(s.GetPointerAt(3), s.GetString()), 2);  // each "ab" becomes "ab-ab"
  EXPECT_STREQ(s.GetString(), "ab-ab-ab-ab");
}

TEST(CharString, InsertPlacesTextBeforeAPositionWithinTheText) {
  struct Case {
    const char* text;
    const char* inserted;
    int position;
    const char* expected;
  };
  const Case cases[] = {
      {"ac", "b", 1, "abc"},   {"bc", "a", 0, "abc"}, {"ab", "x", 2, "abx"},  // at the length: appends
      {"ab", "x", 3, "ab"},    {"ab", "x", -1, "ab"}, {"ab", nullptr, 1, "ab"},
      {"ab", "", 1, "ab"},     {"", "x", 0, "x"},     {"abcd", "0123456789", 2, "ab0123456789cd"},
  };
  // Positions from 0 to the length are accepted; with any other position, or with null, the text
  // stays as it was.
  for (const Case& c : cases) {
    CCharString s(c.text);
    s.Insert(c.inserted, c.position);
    EXPECT_STREQ(s.GetString(), c.expected) << c.text << " + " << (c.inserted ? c.inserted : "(null)");
  }
  CCharString unset;
  unset.Insert("x", 0);
  EXPECT_STREQ(unset.GetString(), "x");
}

TEST(CharString, InsertAcceptsItsOwnText) {
  CCharString s("abcd");
  // The source overlaps the tail that has to make room: "ab", then the old "abcd", then "cd".
  // Moving the tail before the source is read would spoil the inserted text.
  s.Insert(s.GetString(), 2);
  EXPECT_STREQ(s.GetString(), "ababcdcd");
}

TEST(CharString, SelfAssignmentAndSelfAppendAreSafe) {
  CCharString s("self");
  const CCharString& alias = s;
  s = alias;
  EXPECT_STREQ(s.GetString(), "self");
  s.Append(alias, false);
  EXPECT_STREQ(s.GetString(), "selfself");
  // Enough appends of itself to force reallocations on the way.
  for (int i = 0; i < 5; ++i) s.Append(s);
  // Eight characters doubled five times are 256, which hold "self" 64 times.
  EXPECT_EQ(s.GetLength(), 8 * 32);
  EXPECT_EQ(s.CountOccurrences("self"), 64);

  CCharString u;
  u = static_cast<const CCharString&>(u);
  EXPECT_STREQ(u.GetString(), "");
}

TEST(CharString, AssignAndAppendAcceptPointersIntoTheirOwnBuffer) {
  CCharString s("0123456789");
  // Source and destination overlap and the shrink flag is set, so the tail must be read before the
  // buffer is overwritten or released.
  s.Assign(s.GetPointerAt(4), true);  // tail of itself
  EXPECT_STREQ(s.GetString(), "456789");

  s.Assign(s.GetString(), false);  // the whole text
  EXPECT_STREQ(s.GetString(), "456789");

  s.Append(s.GetPointerAt(3), false);  // grows past the capacity while reading itself
  EXPECT_STREQ(s.GetString(), "456789789");
  // The count limits the append to the first two bytes, "45".
  s.Append(s.GetString(), 2, true);
  EXPECT_STREQ(s.GetString(), "45678978945");

  // A pointer into the buffer past the text (left from a longer text).
  CCharString t("abcdefgh");
  const char* stale = t.GetPointerAt(4);
  // Truncating without shrinking ends the text at 2 but leaves "efgh" in place at 4. A shrink here
  // could release the buffer and leave the pointer dangling.
  t.Truncate(2, false);
  t.Assign(stale, true);
  EXPECT_STREQ(t.GetString(), "efgh");
}

TEST(CharString, AppendsTextsBytesAndStrings) {
  CCharString s;
  s.Append(static_cast<const char*>(nullptr));
  s.Append("");
  // Appending null or "" as a plain pointer allocates nothing, unlike appending an empty string
  // object below.
  EXPECT_EQ(s.Detach(), nullptr);  // still unset

  s.Append(CCharString(), false);
  char* buffer = s.Detach();  // appending an empty string makes an unset one empty
  ASSERT_NE(buffer, nullptr);
  delete[] buffer;

  s.Append("ab");
  s.Append("x\0y", 3, false);  // exactly the bytes given, NUL included
  EXPECT_EQ(s.GetLength(), 5);
  // Comparing six bytes covers the terminator after the five; a text comparison would stop at the
  // NUL inside.
  EXPECT_EQ(std::memcmp(s.GetString(), "abx\0y", 6), 0);

  s += "!";
  s += CCharString("?");
  EXPECT_EQ(s.GetLength(), 7);

  // Repeated appends grow geometrically.
  CCharString grown;
  for (int i = 0; i < 1000; ++i) grown.Append("x");
  EXPECT_EQ(grown.GetLength(), 1000);
  // Less than twice the length bounds the slack that growing ahead may leave.
  EXPECT_LT(grown.GetCapacity(), 2000);
}

TEST(CharString, AssignOfNullMakesTheStringUnsetAndReleasesTheBuffer) {
  CCharString s("text");
  s.Assign(static_cast<const char*>(nullptr), false);
  EXPECT_EQ(s.GetCapacity(), 0);
  // A string that has released its buffer can be assigned again.
  s = "again";
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(s.GetCapacity(), 0);
  EXPECT_STREQ(s.GetString(), "");

  CCharString unset;
  // Assigning an unset string object gives the empty text with a buffer, while assigning a null
  // pointer gives the unset state.
  s.Assign(unset, true);
  EXPECT_STREQ(s.GetString(), "");
  EXPECT_NE(s.GetCapacity(), 0);  // the empty text, not unset
}

TEST(CharString, ShrinkFlagOnlyAffectsTheBuffer) {
  CCharString s;
  s.Reserve(100, false);
  // Reserve takes a number of characters; the capacity also counts the terminator, hence 101 for
  // 100.
  EXPECT_GE(s.GetCapacity(), 101);
  EXPECT_STREQ(s.GetString(), "");

  s.Assign("short", false);
  EXPECT_GE(s.GetCapacity(), 101);
  s.Assign("short", true);
  EXPECT_LT(s.GetCapacity(), 101);
  EXPECT_STREQ(s.GetString(), "short");

  s.Reserve(50, false);
  int reserved = s.GetCapacity();
  EXPECT_GE(reserved, 51);
  s.Reserve(2, true);  // never below what the text needs
  // "short" needs five characters and a terminator, so the request for 2 is raised to at least 6.
  EXPECT_GE(s.GetCapacity(), 6);
  EXPECT_LT(s.GetCapacity(), reserved);
  EXPECT_STREQ(s.GetString(), "short");

  s.Empty(false);
  EXPECT_NE(s.GetCapacity(), 0);
  s.Empty(true);
  EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(CharString, TruncateOnlyShortens) {
  CCharString s("abc");
  s.Truncate(10);
  EXPECT_STREQ(s.GetString(), "abc");
  s.Truncate(2);
  EXPECT_STREQ(s.GetString(), "ab");
  // A negative length counts as 0.
  s.Truncate(-5);
  EXPECT_STREQ(s.GetString(), "");
  char* buffer = s.Detach();  // the empty text, not unset
  ASSERT_NE(buffer, nullptr);
  delete[] buffer;
}

TEST(CharString, AssignsLeftAndMiddleParts) {
  CCharString source("abcd");
  CCharString s;
  // A count beyond the source takes all of it, and a count of 0 leaves the string unset with its
  // buffer released.
  s.AssignLeft(source, 10);
  EXPECT_STREQ(s.GetString(), "abcd");
  s.AssignLeft(source, 2);
  EXPECT_STREQ(s.GetString(), "ab");
  s.AssignLeft(source, 0);
  EXPECT_EQ(s.GetCapacity(), 0);

  // The arguments are the first and last index, both included, not a start and a count: 1 to 2 of
  // "abcd" is "bc". A last index past the end is cut to the end; a first index at the length gives
  // an unset string.
  s.AssignMid(source, 1, 99);
  EXPECT_STREQ(s.GetString(), "bcd");
  s.AssignMid(source, 1, 2);
  EXPECT_STREQ(s.GetString(), "bc");
  s.AssignMid(source, 4, 9);
  EXPECT_EQ(s.GetCapacity(), 0);
  s.Assign("x");
  s.AssignMid(source, 2, 1, false);  // empty range: unset, buffer kept
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_NE(s.GetCapacity(), 0);

  CCharString sub;
  // GetSubString also includes its last index, so 0 to 1 gives two characters.
  source.GetSubString(0, 1, &sub);
  EXPECT_STREQ(sub.GetString(), "ab");

  // A string may take a part of itself.
  CCharString self("0123456789");
  self.AssignMid(self, 3, 5);
  EXPECT_STREQ(self.GetString(), "345");
  self.AssignLeft(self, 2);
  EXPECT_STREQ(self.GetString(), "34");
}

TEST(CharString, MakeLowerChangesOnlyAsciiCapitals) {
  CCharString s("AbC-\xC3\x89Z9");
  s.MakeLower();
  // The bytes C3 89 are a capital letter in UTF-8; they pass through unchanged because only A to Z
  // are folded.
  EXPECT_STREQ(s.GetString(), "abc-\xC3\x89z9");
}

TEST(CharString, FormatStoresResultsOfAnyLength) {
  CCharString s;
  // The small reserve makes the long result below outgrow the buffer, so formatting must cope with
  // text that does not fit.
  s.Reserve(4);
  s.Format("%d-%s", 42, "x");
  EXPECT_STREQ(s.GetString(), "42-x");

  std::string longText(100000, 'q');
  s.Format("<%s>", longText.c_str());
  EXPECT_EQ(s.GetLength(), 100002);
  EXPECT_EQ(std::string(s.GetString()), "<" + longText + ">");

  // The arguments may be this string's own text.
  s.Format("[%s][%s]", s.GetString(), s.GetString());
  // Two copies of 100002 characters and four brackets. The old text has to survive until
  // formatting is finished, since the arguments still read it.
  EXPECT_EQ(s.GetLength(), 2 * 100002 + 4);
  CCharString small("ab");
  small.Format("%s%s", small.GetString(), small.GetString());
  EXPECT_STREQ(small.GetString(), "abab");
}

TEST(CharString, IntegerToStringWritesPlainDecimals) {
  struct Case {
    int value;
    const char* expected;
  };
  // INT_MIN has no positive counterpart in int, so a conversion that negates first would overflow
  // there.
  const Case cases[] = {{-12, "-12"}, {0, "0"}, {1000000, "1000000"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  CCharString out("previous");
  for (const Case& c : cases) {
    IntegerToString(c.value, out, true);
    EXPECT_STREQ(out.GetString(), c.expected);
  }
}

// --- numbers ----------------------------------------------------------------

TEST(CharString, ParsesLeadingNumbers) {
  double d = -1;
  // The result is the number of characters used, leading blanks included: two blanks and "2.5e1"
  // make 7.
  EXPECT_EQ(ParseDouble("  2.5e1xyz", &d), 7);
  EXPECT_EQ(d, 25.0);
  // Text without a number returns 0 and stores 0, whereas null returns 0 and leaves the output
  // alone, as the 7 below shows.
  EXPECT_EQ(ParseDouble("abc", &d), 0);
  EXPECT_EQ(d, 0.0);
  d = 7;
  EXPECT_EQ(ParseDouble(nullptr, &d), 0);
  EXPECT_EQ(d, 7.0);

  long l = -1;
  EXPECT_EQ(ParseLong("-42 rest", &l, 10), 3);
  EXPECT_EQ(l, -42);
  EXPECT_EQ(ParseLong("ff", &l, 16), 2);
  EXPECT_EQ(l, 255);
  EXPECT_EQ(ParseLong("x", &l, 10), 0);
  EXPECT_EQ(l, 0);
  l = 3;
  EXPECT_EQ(ParseLong(nullptr, &l, 10), 0);
  EXPECT_EQ(l, 3);

  CCharString number(" 0.25 ");
  EXPECT_TRUE(number.ToDouble(&d));
  EXPECT_EQ(d, 0.25);
  d = 9;
  EXPECT_FALSE(CCharString("none").ToDouble(&d));
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(CCharString().ToDouble(&d));
}

TEST(CharString, ParseLongSaturatesAtThe32BitLimits) {
  long l = 0;
  EXPECT_EQ(ParseLong("2147483647", &l, 10), 10);
  EXPECT_EQ(l, INT32_MAX);
  // One past the limit gives the limit, even where long has 64 bits. The digits still count as
  // used, so parsing can go on behind the number.
  EXPECT_EQ(ParseLong("2147483648", &l, 10), 10);
  EXPECT_EQ(l, INT32_MAX);
  EXPECT_EQ(ParseLong("-99999999999999999999999", &l, 10), 24);
  EXPECT_EQ(l, INT32_MIN);
  EXPECT_EQ(ParseLong("-2147483648", &l, 10), 11);
  EXPECT_EQ(l, INT32_MIN);
}

TEST(CharString, ParseLongRefusesBasesStrtolCannotRead) {
  // Bases other than 0 and 2 to 36 use no characters and store 0, overwriting the 5.
  for (int base : {-1, 1, 37, 1000}) {
    long l = 5;
    EXPECT_EQ(ParseLong("101", &l, base), 0) << base;
    EXPECT_EQ(l, 0) << base;
  }
  long l = 0;
  // Base 0 takes the base from the prefix: "0x1f" is read as hexadecimal, 16 + 15 = 31.
  EXPECT_EQ(ParseLong("0x1f", &l, 0), 4);
  EXPECT_EQ(l, 31);
  EXPECT_EQ(ParseLong("11", &l, 2), 2);
  EXPECT_EQ(l, 3);
  EXPECT_EQ(ParseLong("zz", &l, 36), 2);
  EXPECT_EQ(l, 36 * 35 + 35);
}

// Switches the process to a locale whose decimal separator is a comma, if one is installed.
class CommaLocale : public ::testing::Test {
protected:
  void SetUp() override {
    // The name is copied into a string because later setlocale calls may overwrite the text
    // returned here.
    m_previous = std::setlocale(LC_ALL, nullptr);
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE",
                                "fr_FR"};
    for (const char* name : candidates) {
      // A name can be installed and still use another separator, so the active locale is checked
      // as well.
      if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return;
    }
    // A rejected candidate may have been left active, so the former locale is restored before
    // skipping.
    std::setlocale(LC_ALL, m_previous.c_str());
    GTEST_SKIP() << "no locale with a comma decimal separator is installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

  std::string m_previous;
};

TEST_F(CommaLocale, NumbersParseWithAFullStop) {
  double d = 0;
  // The C library's strtod would follow the locale and stop at the full stop, using one character
  // instead of 3.
  EXPECT_EQ(ParseDouble("0.5", &d), 3);
  EXPECT_EQ(d, 0.5);
  EXPECT_TRUE(CCharString("1.25").ToDouble(&d));
  EXPECT_EQ(d, 1.25);
  EXPECT_EQ(ParseDouble("0,5", &d), 1);  // a comma ends the number
  long l = 0;
  EXPECT_EQ(ParseLong("1234567", &l, 10), 7);
  EXPECT_EQ(l, 1234567);
}

TEST_F(CommaLocale, NumbersFormatWithAFullStopAndNoGrouping) {
  CCharString s;
  // The ' flag asks for the locale's digit grouping; the expected text has none, so formatting
  // must not follow the active locale.
  s.Format("%f %g %.2e %'d", 0.5, 0.5, 1234.5, 1234567);
  EXPECT_STREQ(s.GetString(), "0.500000 0.5 1.23e+03 1234567");
  IntegerToString(1000000, s, true);
  EXPECT_STREQ(s.GetString(), "1000000");
  // Formatting leaves the process locale as it was.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

// --- wildcards --------------------------------------------------------------

TEST(CharString, MatchesWildcardPatterns) {
  struct Case {
    const char* text;
    const char* pattern;
    bool caseSensitive;
    // This character ends both text and pattern early; with '\0' both are used in full.
    char terminator;
    bool expected;
  };
  // A '*' matches any run, the empty one included. In "aab" against "*ab" the first 'a' fits but
  // the next is not 'b', so the star must take one more character and try again. Null counts as
  // empty, for the text and for the pattern.
  const Case cases[] = {
      {"abc", "a*c", true, '\0', true},
      {"ABC", "a*", false, '\0', true},
      {"ABC", "a*", true, '\0', false},
      {"", "*", true, '\0', true},
      {"abc", "*", true, '\0', true},
      {"abc", "", true, '\0', false},
      {"", "", true, '\0', true},
      {"ab.c", "a*", true, '.', true},
      {"ab.c", "ab", true, '.', true},      // the text ends at the terminator
      {"ab", "ab.x", true, '.', true},      // so does the pattern
      {"ab", "abc", true, '\0', false},
      {"abc", "ab", true, '\0', false},     // the whole text must match
      {"xaxb", "*a*b", true, '\0', true},
      {"xaxbc", "*a*b", true, '\0', false},
      {"aab", "*ab", true, '\0', true},     // needs backtracking
      {"mississippi", "m*iss*ppi", true, '\0', true},
      {"mississippi", "m*iss*ppx", true, '\0', false},
      {"abc", "a**c", true, '\0', true},
      {"a?c", "a?c", true, '\0', true},     // '?' is a plain byte
      {"abc", "a?c", true, '\0', false},
      {"Gain*", "GAIN*", false, '\0', true},
      {"\xC3\xA9", "\xC3\x89", false, '\0', false},  // only ASCII letters fold
      {nullptr, "*", true, '\0', true},
      {"a", nullptr, true, '\0', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWildcards(c.text, c.pattern, c.caseSensitive, c.terminator), c.expected)
        << (c.text ? c.text : "(null)") << " ~ " << (c.pattern ? c.pattern : "(null)");
  }
}

}  // namespace
