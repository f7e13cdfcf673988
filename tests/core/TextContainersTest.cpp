/*
 * Checks that text held as CCharString can be used as plain const char* through the value vector
 * interface and through iterators over a std::map. Both tests include empty texts, because a
 * caller uses the returned pointer directly and has to get an empty string there, not null.
 */
#include "Nimbal/Containers/StdIterators.h"
#include "Nimbal/Containers/ValueVector.h"
#include "Nimbal/Core/CharString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Nimbal::Containers;
using Nimbal::Core::CCharString;

namespace {

TEST(TextValueVector, KeepsCopiesAndNeverReadsNull) {
  TValueVector<const char*, CCharString> texts(3);
  IValueVector<const char*>& view = texts;
  char buffer[] = "gain";
  view.SetValue(0, buffer);
  buffer[0] = 'r';  // the vector holds its own copy
  view.SetValue(1, "");
  view.SetValue(2, nullptr);
  EXPECT_STREQ("gain", view.GetValue(0));
  // Entry 1 was set to an empty text and entry 2 to null; both read back the same.
  for (int i = 1; i < 3; ++i) {
    ASSERT_NE(nullptr, view.GetValue(i));
    EXPECT_STREQ("", view.GetValue(i));
  }
  EXPECT_EQ(0, texts.GetVector()[2].GetLength());

  texts.GetVector().Resize(4);  // growing keeps the texts
  EXPECT_STREQ("gain", view.GetValue(0));
  EXPECT_STREQ("", view.GetValue(3));
}

TEST(TextMapIterators, YieldKeysAndValueTextsInMapOrder) {
  std::map<CCharString, CCharString> map;
  map[CCharString("b")] = "two";
  map[CCharString("a")] = "one";
  map[CCharString("c")] = CCharString();

  TStdConstValueIterator<const char*, std::map<CCharString, CCharString>, CFirstAdapt> keys(&map);
  TStdConstValueIterator<const char*, std::map<CCharString, CCharString>, CSecondAdapt> values(&map);
  // A new iterator counts as done until First is called, so the loop has to start both with First.
  EXPECT_TRUE(keys.IsDone());
  EXPECT_TRUE(values.IsDone());
  std::vector<std::string> seenKeys, seenValues;
  for (keys.First(), values.First(); !keys.IsDone(); keys.Next(), values.Next()) {
    seenKeys.push_back(keys.GetCurrent());
    // The loop condition looks at keys alone, so this guards the read from values.
    ASSERT_FALSE(values.IsDone());
    seenValues.push_back(values.GetCurrent());
  }
  EXPECT_TRUE(values.IsDone());
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), seenKeys);
  EXPECT_EQ((std::vector<std::string>{"one", "two", ""}), seenValues);
}

}  // namespace
