/*
 * Checks that a tokenizer splits text at a separator character and yields the same fields from
 * either end, reversed when walked backwards. The two walk helpers restart the tokenizer with
 * First or Last, collect tokens until IsAtEnd, and so leave it past the end, a state that later
 * checks rely on. The other tests step by hand to cover turning round, leaving the text at either
 * side and stepping before a walk has been started.
 */
#include "Nimbal/Core/CharStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Nimbal::Core;

namespace {

using Fields = std::vector<std::string>;

Fields WalkForwards(CCharStringTokenizer& tokenizer) {
  Fields fields;
  // The loop has to ask IsAtEnd, because an empty token may be a real field and cannot serve as a
  // stop mark.
  for (tokenizer.First(); !tokenizer.IsAtEnd(); tokenizer.Next()) fields.push_back(tokenizer.GetToken().GetString());
  return fields;
}

Fields WalkBackwards(CCharStringTokenizer& tokenizer) {
  Fields fields;
  for (tokenizer.Last(); !tokenizer.IsAtEnd(); tokenizer.Previous()) fields.push_back(tokenizer.GetToken().GetString());
  return fields;
}

TEST(CharStringTokenizer, YieldsEveryFieldForwardsAndBackwards) {
  struct Case {
    const char* source;
    Fields forwards;
  };
  // A text with n separators has n + 1 fields, so ",," gives three empty ones. The empty text is
  // the exception and gives no field at all.
  const Case cases[] = {
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {",,", {"", "", ""}},
      {"abc", {"abc"}},
      {"one,two,three", {"one", "two", "three"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    CCharString source(c.source);
    CCharStringTokenizer tokenizer(source, ',');
    EXPECT_EQ(WalkForwards(tokenizer), c.forwards) << '"' << c.source << '"';
    Fields backwards(c.forwards.rbegin(), c.forwards.rend());
    // The same tokenizer has just run off the end, so this also shows that Last starts a new walk
    // from there.
    EXPECT_EQ(WalkBackwards(tokenizer), backwards) << '"' << c.source << '"';
    EXPECT_TRUE(tokenizer.IsAtEnd());
    EXPECT_STREQ(tokenizer.GetToken().GetString(), "");
  }
}

TEST(CharStringTokenizer, TurnsRoundInTheMiddleOfAWalk) {
  CCharString source("a,b,c");
  CCharStringTokenizer t(source, ',');
  t.First();
  EXPECT_EQ(t.GetToken(), "a");
  t.Next();
  EXPECT_EQ(t.GetToken(), "b");
  t.Previous();
  EXPECT_EQ(t.GetToken(), "a");
  t.Next();
  EXPECT_EQ(t.GetToken(), "b");
  t.Next();
  EXPECT_EQ(t.GetToken(), "c");
  t.Previous();
  EXPECT_EQ(t.GetToken(), "b");
  t.Previous();
  EXPECT_EQ(t.GetToken(), "a");
  EXPECT_FALSE(t.IsAtEnd());
  t.Previous();
  EXPECT_TRUE(t.IsAtEnd());
}

TEST(CharStringTokenizer, TurnsRoundAtEmptyFieldsAndAtTheEnds) {
  CCharString source(",x,");
  CCharStringTokenizer t(source, ',');
  t.Last();  // the empty last field
  EXPECT_EQ(t.GetToken(), "");
  t.Previous();
  EXPECT_EQ(t.GetToken(), "x");
  t.Previous();  // the empty first field
  EXPECT_EQ(t.GetToken(), "");
  EXPECT_FALSE(t.IsAtEnd());
  t.Next();
  EXPECT_EQ(t.GetToken(), "x");
  t.Next();
  EXPECT_EQ(t.GetToken(), "");
  EXPECT_FALSE(t.IsAtEnd());
  t.Previous();
  EXPECT_EQ(t.GetToken(), "x");

  // Turning round on the first field leaves the source.
  t.First();
  t.Previous();
  EXPECT_TRUE(t.IsAtEnd());
  // Turning round on the last field too.
  t.Last();
  t.Next();
  EXPECT_TRUE(t.IsAtEnd());
}

TEST(CharStringTokenizer, StaysAtTheEndUntilRestarted) {
  CCharString source("a,b");
  CCharStringTokenizer t(source, ',');
  WalkForwards(t);
  // Once the walk is over, neither direction steps back into the text, although "b" was the last
  // field seen. A new First or Last is needed.
  t.Previous();
  EXPECT_TRUE(t.IsAtEnd());
  t.Next();
  EXPECT_TRUE(t.IsAtEnd());
  EXPECT_EQ(t.GetToken(), "");
  t.First();
  EXPECT_FALSE(t.IsAtEnd());
  EXPECT_EQ(t.GetToken(), "a");
}

TEST(CharStringTokenizer, StepsBeforeAnyStartBeginAtTheMatchingEnd) {
  CCharString source("a,b");
  CCharStringTokenizer forwards(source, ',');
  // A new tokenizer has an empty token but does not count as being at the end. Its first Next acts
  // like First and its first Previous like Last.
  EXPECT_FALSE(forwards.IsAtEnd());
  EXPECT_EQ(forwards.GetToken(), "");
  forwards.Next();
  EXPECT_EQ(forwards.GetToken(), "a");
  CCharStringTokenizer backwards(source, ',');
  backwards.Previous();
  EXPECT_EQ(backwards.GetToken(), "b");
}

TEST(CharStringTokenizer, ANulSeparatorGivesTheWholeTextAsOneField) {
  CCharString source("a,b");
  CCharStringTokenizer t(source, '\0');
  EXPECT_EQ(WalkForwards(t), Fields{"a,b"});
  EXPECT_EQ(WalkBackwards(t), Fields{"a,b"});
}

}  // namespace
