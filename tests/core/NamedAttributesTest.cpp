/*
 * Exercises a set of name and text pairs, then the serializer and deserializer that store such a
 * set in a data object. Pairs flattens a set into a std::map, so whole sets compare in one
 * expectation whatever their iteration order. Typed lookups, path joining and variable expansion
 * go through static functions that take the set as an argument. The round trips write to an
 * in-memory store and read it back, so the reader relies on the layout that the writer test spells
 * out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/NamedAttributesSerializer.h"
#include "support/RecordingStream.h"

using Nimbal::Containers::CNamedAttributes;
using Nimbal::Containers::IConstValueIterator;
using Nimbal::Core::CCharString;
using namespace Nimbal::Serialization;

namespace {

// The set's pairs, walked with its two iterators in lockstep.
std::map<std::string, std::string> Pairs(const CNamedAttributes& attributes) {
  // Names and values come from separate iterators, so a name gets its own value only while both
  // walk the set in the same order. The checks on values->IsDone() catch walks of different
  // length.
  std::map<std::string, std::string> pairs;
  IConstValueIterator<const char*>* names = attributes.CreateNameIterator();
  IConstValueIterator<const char*>* values = attributes.CreateValueIterator();
  // A new iterator counts as done until First() positions it, so a loop that leaves First() out
  // would visit nothing.
  EXPECT_TRUE(names->IsDone());
  for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next()) {
    EXPECT_FALSE(values->IsDone());
    pairs[names->GetCurrent()] = values->GetCurrent();
  }
  EXPECT_TRUE(values->IsDone());
  // Both iterators belong to the caller once created.
  delete names;
  delete values;
  return pairs;
}

// GetColorAttribute returns this test-local type, which it takes from the default argument. The
// initialisers below depend on the member order red, green, blue.
struct SColor {
  unsigned char r, g, b;
};

TEST(NamedAttributes, NamesAreExactAndUniqueAndValuesNeverNull) {
  CNamedAttributes attributes;
  attributes.SetAttribute("a", "1");
  attributes.SetAttribute("a", "2");
  // A null value is stored as empty text, while a null name stores nothing. A null result from
  // GetAttribute therefore means that the name is absent, not that its value is empty.
  attributes.SetAttribute("empty", nullptr);
  attributes.SetAttribute(nullptr, "ignored");
  EXPECT_STREQ("2", attributes.GetAttribute("a"));
  EXPECT_EQ(nullptr, attributes.GetAttribute("A"));
  EXPECT_EQ(nullptr, attributes.GetAttribute(nullptr));
  EXPECT_STREQ("", attributes.GetAttribute("empty"));
  EXPECT_EQ((std::map<std::string, std::string>{{"a", "2"}, {"empty", ""}}), Pairs(attributes));

  // A value taken from the set itself.
  attributes.SetAttribute("copy", attributes.GetAttribute("a"));
  // The argument may point into the very entry being replaced, so the new text has to be copied
  // before the old one is released.
  attributes.SetAttribute("a", attributes.GetAttribute("a"));
  EXPECT_STREQ("2", attributes.GetAttribute("copy"));
  EXPECT_STREQ("2", attributes.GetAttribute("a"));

  // The copy has its own entries: removing "a" from the source must not reach it.
  CNamedAttributes copy(attributes);
  attributes.RemoveAttribute("a");
  attributes.RemoveAttribute("missing");
  attributes.RemoveAttribute(nullptr);
  EXPECT_EQ(nullptr, attributes.GetAttribute("a"));
  EXPECT_STREQ("2", copy.GetAttribute("a"));
  // Assignment replaces and does not merge. The target still holds "a", which the source has lost,
  // so the maps match only if it goes.
  copy = attributes;
  EXPECT_EQ(Pairs(attributes), Pairs(copy));
  attributes.Clear();
  EXPECT_TRUE(Pairs(attributes).empty());
}

TEST(NamedAttributes, TypedLookupsFallBackToTheirDefaults) {
  CNamedAttributes a;
  // Leading space is skipped and parsing stops at the first character that is no part of the
  // number, so this reads as -12.
  a.SetAttribute("int", " -12px");
  a.SetAttribute("letters", "abc");
  a.SetAttribute("float", "0.5");
  a.SetAttribute("huge", "1e300");
  a.SetAttribute("empty", "");
  a.SetAttribute("green", "#00FF00");
  a.SetAttribute("orange", "color #FF8000");
  a.SetAttribute("hash", "#");
  a.SetAttribute("plain", "FF8000");
  EXPECT_EQ(-12, CNamedAttributes::GetIntAttribute(a, "int", 7));
  // Text without a leading number gives the default, as a missing name does, rather than zero.
  EXPECT_EQ(7, CNamedAttributes::GetIntAttribute(a, "letters", 7));
  EXPECT_EQ(7, CNamedAttributes::GetIntAttribute(a, "missing", 7));
  EXPECT_EQ(0.5f, CNamedAttributes::GetFloatAttribute(a, "float", 2.0f));
  EXPECT_EQ(2.0f, CNamedAttributes::GetFloatAttribute(a, "empty", 2.0f));
  // A number beyond the float range becomes infinity; the default is kept for text that is no
  // number.
  EXPECT_TRUE(std::isinf(CNamedAttributes::GetFloatAttribute(a, "huge", 2.0f)));

  const SColor white{255, 255, 255};
  // The '#' decides whether a text is a colour. "#00FF00" gives 0, 255, 0, and a lone "#" gives
  // black because no digits follow, but "FF8000" without the mark falls back to white.
  const struct {
    const char* name;
    SColor expected;
  } colors[] = {
      {"green", {0, 255, 0}}, {"plain", white}, {"missing", white}, {"hash", {0, 0, 0}},
  };
  for (const auto& c : colors) {
    SColor color = CNamedAttributes::GetColorAttribute(a, c.name, white);
    EXPECT_EQ(c.expected.r, color.r) << c.name;
    EXPECT_EQ(c.expected.g, color.g) << c.name;
    EXPECT_EQ(c.expected.b, color.b) << c.name;
  }
  EXPECT_TRUE(CNamedAttributes::IsAttributeEqual(a, "float", "0.5"));
  // The comparison is by text, so equal numbers spelled differently do not match, and a missing
  // attribute does not equal empty text.
  EXPECT_FALSE(CNamedAttributes::IsAttributeEqual(a, "float", "0.50"));
  EXPECT_FALSE(CNamedAttributes::IsAttributeEqual(a, "missing", ""));
}

TEST(NamedAttributes, PathAttributesJoinAndNormalise) {
  CNamedAttributes a;
  a.SetAttribute("file", "a\\b.xml");
  // The folder is put in front with a slash and backslashes become slashes. The result is a new
  // array that the caller frees with delete[]; a missing attribute gives null.
  char* path = CNamedAttributes::GetPathAttribute(a, "file", "skins");
  EXPECT_STREQ("skins/a/b.xml", path);
  delete[] path;
  EXPECT_EQ(nullptr, CNamedAttributes::GetPathAttribute(a, "missing", "skins"));
}

TEST(NamedAttributes, ExpandVariablesReplacesDefinedNamesBetweenDelimiters) {
  CNamedAttributes variables;
  variables.SetAttribute("a", "x");
  variables.SetAttribute("b", "y");
  // An empty name can be defined too, which makes "$$" a reference to it.
  variables.SetAttribute("", "E");
  // A replaced reference uses up both delimiters: in "$a$b$" the x takes two, leaving "b$" with no
  // opening one. An undefined name uses up only the first, so its closing delimiter can open the
  // next reference. In "price $5 $a$" the name "5 " is unknown, and the second '$' then starts
  // "$a$".
  const struct {
    const char* text;
    const char* expanded;  // null: unchanged, false
  } cases[] = {
      {"$a$$b$", "xy"},
      {"$a$b$", "xb$"},
      {"$a$ and $b$", "x and y"},
      {"price $5 $a$", "price $5 x"},
      {"$undefined$ $a$", "$undefined$ x"},
      {"$$", "E"},
      {"$undefined$", nullptr},
      {"no delimiter", nullptr},
      {"$a", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    CCharString text(c.text);
    // The text is changed in place, and the result tells whether anything was replaced.
    EXPECT_EQ(c.expanded != nullptr, CNamedAttributes::ExpandVariables(variables, text, '$')) << c.text;
    EXPECT_STREQ(c.expanded ? c.expanded : c.text, text.GetString()) << c.text;
  }

  CNamedAttributes target;
  target.SetAttribute("one", "$a$");
  target.SetAttribute("two", "plain");
  EXPECT_TRUE(CNamedAttributes::ExpandAttributesVariables(variables, target, '$'));
  EXPECT_EQ((std::map<std::string, std::string>{{"one", "x"}, {"two", "plain"}}), Pairs(target));
  // The first pass left no delimiters behind, so a second one changes nothing and returns false.
  EXPECT_FALSE(CNamedAttributes::ExpandAttributesVariables(variables, target, '$'));
}

TEST(NamedAttributesSerializer, SetsAreACountAndIndexedNameValueObjects) {
  CNamedAttributes one;
  one.SetAttribute("skin", "dark");
  EXPECT_EQ("count=int:1\n0={\nname=string:\"skin\"\nvalue=string:\"dark\"\n}\n",
            NimbalTest::Record(CNamedAttributesSerializer(one)));

  for (int size : {0, 1, 2, 40}) {
    CNamedAttributes written;
    for (int i = 0; i < size; ++i) written.SetAttribute(("name" + std::to_string(i)).c_str(), std::to_string(i * i).c_str());
    CMemDataObject store;
    EXPECT_TRUE(CNamedAttributesSerializer(written).Serialize(store)) << size;
    // Starting at -1 keeps an untouched variable from passing as the count of the empty set.
    int count = -1;
    EXPECT_TRUE(store.ReadInt("count", &count));
    EXPECT_EQ(size, count);
    CNamedAttributes read;
    // This entry must be gone after reading, which shows that the reader empties the set before
    // filling it.
    read.SetAttribute("stale", "gone");
    EXPECT_TRUE(CNamedAttributesDeSerializer(read).DeSerialize(store)) << size;
    EXPECT_EQ(Pairs(written), Pairs(read)) << size;
  }
}

TEST(NamedAttributesSerializer, MissingCountEmptiesAndImplausibleCountsFail) {
  CNamedAttributes read;
  read.SetAttribute("stale", "gone");
  CMemDataObject empty;
  EXPECT_TRUE(CNamedAttributesDeSerializer(read).DeSerialize(empty));
  EXPECT_TRUE(Pairs(read).empty());

  // The store holds a single indexed object, so 3 claims more than is there. A refused count still
  // empties the set, and the stale entry does not survive the failure.
  for (int count : {-1, INT_MIN, 3, INT_MAX}) {
    CMemDataObject store;
    store.WriteInt("count", count);
    store.WriteObject("0", CNamedAttributesSerializer(read));
    read.SetAttribute("stale", "gone");
    EXPECT_FALSE(CNamedAttributesDeSerializer(read).DeSerialize(store)) << count;
    EXPECT_TRUE(Pairs(read).empty()) << count;
  }
}

// A bad entry makes the result false but does not stop the reader or undo earlier entries. Entry 1
// is a number, so its name and value stay empty and are set as the pair "" and "".
TEST(NamedAttributesSerializer, FailedEntriesAreSetWithEmptyTexts) {
  CMemDataObject store;
  store.WriteInt("count", 2);
  struct SPair : ISerialize {
    bool Serialize(IWriteDataStream& s) const override { return s.WriteString("name", "kept") && s.WriteString("value", "v"); }
  };
  store.WriteObject("0", SPair());
  store.WriteInt("1", 5);  // not an object
  CNamedAttributes read;
  EXPECT_FALSE(CNamedAttributesDeSerializer(read).DeSerialize(store));
  EXPECT_EQ((std::map<std::string, std::string>{{"kept", "v"}, {"", ""}}), Pairs(read));
}

TEST(NamedAttributesSerializer, WriterReportsAFailedWrite) {
  // A stream that refuses objects.
  struct SNoObjects : CMemDataObject {
    // Writing the count still works, so the failure can come only from the entry. The empty set
    // below writes no objects and succeeds on the same stream.
    bool WriteObject(const char*, const ISerialize&) override { return false; }
  } stream;
  CNamedAttributes attributes;
  attributes.SetAttribute("a", "1");
  EXPECT_FALSE(CNamedAttributesSerializer(attributes).Serialize(stream));
  CNamedAttributes none;
  EXPECT_TRUE(CNamedAttributesSerializer(none).Serialize(stream));
}

}  // namespace
