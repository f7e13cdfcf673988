/*
 * Tests iterators that present standard containers through an element interface, whether the
 * container holds pointers, objects or map entries. A converter chooses what part of an entry is
 * seen. A new iterator stands on no element, so a walk begins with First or Last and goes on until
 * IsEnd, or IsDone for the value iterator. Walking off either side leads to the same end state.
 */
#include "Nimbal/Containers/StdIterators.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Nimbal::Containers;

namespace {

class IItem {
public:
  virtual int GetValue() const = 0;
  virtual void SetValue(int value) = 0;
  virtual ~IItem() {}
};

class CItem : public IItem {
public:
  explicit CItem(int value = 0) : m_value(value) {}
  int GetValue() const override { return m_value; }
  void SetValue(int value) override { m_value = value; }

private:
  int m_value;
};

// Takes the interface, so the one-way and the two-way iterators go through the same loop.
std::vector<int> WalkForwards(IConstIterator<IItem>& it) {
  std::vector<int> values;
  for (it.First(); !it.IsEnd(); it.Next()) values.push_back(it.Get().GetValue());
  return values;
}

std::vector<int> WalkBackwards(TIConst2WaysIterator<IItem>& it) {
  std::vector<int> values;
  // Stepping back from the first element must reach the end state, otherwise this loop would not
  // finish.
  for (it.Last(); !it.IsEnd(); it.Previous()) values.push_back(it.Get().GetValue());
  return values;
}

// Empty, single and longer lists: on an empty one First and Last must both land at the end.
const std::vector<int> kListCases[] = {{}, {1}, {1, 2, 3}};

TEST(StdIterators, WalkAListOfPointersInBothDirections) {
  for (const std::vector<int>& values : kListCases) {
    std::vector<CItem> storage(values.begin(), values.end());
    std::list<CItem*> pointers;
    // The pointers stay valid because storage does not change size after this.
    for (CItem& item : storage) pointers.push_back(&item);

    TStdConstIterator<IItem, std::list<CItem*>> constIt(&pointers);
    EXPECT_TRUE(constIt.IsEnd()) << "a new iterator stands on no element";
    EXPECT_EQ(values, WalkForwards(constIt));

    TStd2WaysIterator<IItem, std::list<CItem*>> twoWays(&pointers);
    EXPECT_EQ(values, WalkForwards(twoWays));
    EXPECT_EQ(std::vector<int>(values.rbegin(), values.rend()), WalkBackwards(twoWays));
  }
}

TEST(StdIterators, TwoWaysIteratorStepsOffEitherEndToTheEnd) {
  std::vector<CItem> storage{CItem(1), CItem(2)};
  std::list<CItem*> pointers{&storage[0], &storage[1]};
  TStd2WaysIterator<IItem, std::list<CItem*>> it(&pointers);
  it.First();
  // There is no position before the first element, so this lands at the end, just as Next does
  // from the last one.
  it.Previous();
  EXPECT_TRUE(it.IsEnd());
  it.Previous();  // at the end it stays there
  EXPECT_TRUE(it.IsEnd());
  it.Last();
  EXPECT_EQ(2, it.Get().GetValue());
  it.Next();
  EXPECT_TRUE(it.IsEnd());
  it.Next();  // past the end it stays there
  EXPECT_TRUE(it.IsEnd());
  it.First();
  it.MoveToEnd();
  EXPECT_TRUE(it.IsEnd());
}

TEST(StdIterators, WritableIteratorChangesItemsStoredByValue) {
  std::vector<CItem> items{CItem(1), CItem(2)};
  TStdIterator<IItem, std::vector<CItem>> it(&items);
  for (it.First(); !it.IsEnd(); it.Next()) it.Get().SetValue(it.Get().GetValue() * 10);
  EXPECT_EQ(10, items[0].GetValue());
  EXPECT_EQ(20, items[1].GetValue());

  // The view is the same iterator, so First below moves it too. Comparing addresses shows that the
  // const Get yields the stored item and not a copy.
  const IIterator<IItem>& constView = it;
  it.First();
  EXPECT_EQ(&items[0], &constView.Get());
}

// A converter of the caller's own: a map entry seen as its mapped object.
struct CMappedItem {
  template <class Entry>
  static auto& Convert(Entry& entry) {
    // Returned by reference, so the item in the map is reached itself, and a const entry gives a
    // const item.
    return entry.second;
  }
};

TEST(StdIterators, CallerConverterReachesMapValues) {
  // Entered with key 2 first, but a map is ordered by key, so the walk starts with 10.
  std::map<int, CItem> map{{2, CItem(20)}, {1, CItem(10)}};
  TStd2WaysIterator<IItem, std::map<int, CItem>, CMappedItem> it(&map);
  EXPECT_EQ((std::vector<int>{10, 20}), WalkForwards(it));
  EXPECT_EQ((std::vector<int>{20, 10}), WalkBackwards(it));
}

TEST(StdIterators, ValueIteratorStandsOnNoEntryUntilFirst) {
  const std::vector<std::pair<const char*, int>> entries{{"a", 1}, {"b", 2}};
  const std::vector<std::pair<const char*, int>> none;
  const struct {
    const std::vector<std::pair<const char*, int>>* container;
    std::vector<std::string> expected;
  } cases[] = {{&entries, {"a", "b"}}, {&none, {}}};
  for (const auto& c : cases) {
    TStdConstValueIterator<const char*, std::vector<std::pair<const char*, int>>, CFirstAdapt> it(c.container);
    EXPECT_TRUE(it.IsDone());
    // The value type is a pointer, so null can mean that there is no current entry.
    EXPECT_EQ(nullptr, it.GetCurrent());
    std::vector<std::string> keys;
    for (it.First(); !it.IsDone(); it.Next()) keys.push_back(it.GetCurrent());
    EXPECT_EQ(c.expected, keys);
    EXPECT_EQ(nullptr, it.GetCurrent());
    // First puts the iterator back on an entry if there is one, so Reset has something to undo in
    // the filled case.
    it.First();
    it.Reset();
    EXPECT_TRUE(it.IsDone());
  }
}

}  // namespace
