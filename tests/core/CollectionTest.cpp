/*
 * Checks collections that store concrete elements but show them through an interface, and a value
 * vector that does the same for plain values. Many elements derive from a counting base, so the
 * tests can tell how many constructions and assignments a copy costs and that no element outlives
 * its container. For that the counts are reset before an inner scope opens and read again after it
 * closes. ValuesOf reads through the constant interface, which lets whole contents be compared as
 * lists of int.
 */
#include "Nimbal/CoreUtilities/Collection.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/Containers/ValueVector.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/LiveObjectCounter.h"

using namespace Nimbal::Containers;
using namespace Nimbal::CoreUtilities;
using Nimbal::Core::CStepGrowthStrategy;
using Nimbal::Core::TNCDynamicVector;
using NimbalTest::CLiveObject;

namespace {

class IItem {
public:
  virtual int GetValue() const = 0;
  virtual void SetValue(int value) = 0;
  virtual ~IItem() {}
};

// The interface is what a collection shows to its users, while CLiveObject holds m_value and does
// the counting.
class CItem : public IItem, public CLiveObject {
public:
  CItem() {}
  explicit CItem(int value) : CLiveObject(value) {}
  int GetValue() const override { return m_value; }
  void SetValue(int value) override { m_value = value; }
};

using CItems = TDynamicCollection<CItem, IItem>;

std::vector<int> ValuesOf(const IConstVector<IItem>& vector) {
  std::vector<int> values;
  for (int i = 0; i < vector.GetCount(); ++i) values.push_back(vector.GetAt(i).GetValue());
  return values;
}

TEST(DynamicCollection, HoldsDefaultElementsSeenThroughTheInterface) {
  CLiveObject::ResetCounts();
  {
    CItems empty;
    EXPECT_EQ(0, empty.GetCount());
    CItems items(3);
    EXPECT_EQ(3, items.m_vector.GetCapacity());
    IVector<IItem>& view = items;
    EXPECT_EQ(3, view.GetCount());
    view.GetAt(1).SetValue(7);
    EXPECT_EQ(7, items.m_vector[1].m_value);
    EXPECT_EQ(3, CLiveObject::Alive());
  }
  EXPECT_EQ(0, CLiveObject::Alive());
}

TEST(DynamicCollection, OwnerResizesThroughTheVectorKeepingElements) {
  CItems items(2);
  items.GetAt(0).SetValue(1);
  items.GetAt(1).SetValue(2);
  // Growing from 2 to 4 carries the first two elements over. Index 2 is never set and so still
  // shows the default 0.
  items.m_vector.Resize(4);
  items.GetAt(3).SetValue(4);
  EXPECT_EQ((std::vector<int>{1, 2, 0, 4}), ValuesOf(items));
}

TEST(DynamicCollection, CopyAssignsEachElementIntoAVectorOfExactlyTheCount) {
  CItems source(5);
  // The vector was first sized for 5 elements, so a copy made by capacity instead of count would
  // show in the numbers below.
  source.m_vector.Resize(3);
  for (int i = 0; i < 3; ++i) source.GetAt(i).SetValue(i + 1);
  CLiveObject::ResetCounts();
  {
    CItems copy(source);
    // A copy first builds three default elements and then assigns to each, which is why both
    // counters read 3.
    EXPECT_EQ(3, CLiveObject::s_constructed);
    EXPECT_EQ(3, CLiveObject::s_assigned);
    EXPECT_EQ(3, copy.m_vector.GetCapacity());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ValuesOf(copy));
    copy.GetAt(0).SetValue(9);
    EXPECT_EQ(1, source.GetAt(0).GetValue());

    CItems assigned(6);
    // The target starts with six elements and must end with exactly the three of the source.
    assigned = source;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ValuesOf(assigned));
  }
  EXPECT_EQ(0, CLiveObject::Alive());
}

// Elements that cannot be copied live in a non-copying vector.
class CPinned : public IItem {
public:
  CPinned() {}
  CPinned(const CPinned&) = delete;
  CPinned& operator=(const CPinned&) = delete;
  int GetValue() const override { return m_value; }
  void SetValue(int value) override { m_value = value; }

private:
  int m_value = 0;
};

TEST(DynamicCollection, NonCopyingVersionGivesFreshElementsOnReallocation) {
  // CPinned has no assignment, so the default vector, which copies elements when it reallocates,
  // is replaced by the version that does not.
  TDynamicCollection<CPinned, IItem, IVector<IItem>, TNCDynamicVector<CPinned, CStepGrowthStrategy>> pinned(2);
  pinned.GetAt(0).SetValue(5);
  pinned.m_vector.Resize(1);  // within the capacity: nothing moves
  pinned.m_vector.Resize(2);
  EXPECT_EQ(5, pinned.GetAt(0).GetValue());
  // A count of 3 exceeds the capacity of 2, so the buffer is replaced and the 5 is lost with it.
  pinned.m_vector.Resize(3);
  EXPECT_EQ((std::vector<int>{0, 0, 0}), ValuesOf(pinned));
}

// Records the order in which elements are destroyed.
std::vector<int> g_destroyed;
class CLoggedItem : public CItem {
public:
  CLoggedItem() {}
  explicit CLoggedItem(int value) : CItem(value) {}
  ~CLoggedItem() override { g_destroyed.push_back(m_value); }
};

TEST(Collection, BuiltFromAnArrayHoldsIndependentCopiesAndDeletesThemInIndexOrder) {
  g_destroyed.clear();
  {
    std::vector<CLoggedItem> items{CLoggedItem(1), CLoggedItem(2), CLoggedItem(3)};
    // Filling the vector from a list copies temporaries and destroys them, which logs values too.
    // Clearing again leaves the log to the collection alone.
    g_destroyed.clear();
    {
      TCollection<CLoggedItem, IItem> collection(3, items.data());
      const IItem* first = &collection.GetAt(0);
      items[0].SetValue(10);
      EXPECT_EQ((std::vector<int>{1, 2, 3}), ValuesOf(collection));
      EXPECT_EQ(first, &collection.GetAt(0));
    }
    // This has to be checked before the outer scope closes, because the vector's own elements log
    // their values as well when they die.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), g_destroyed);
  }
}

TEST(Collection, BuiltWithoutItemsHoldsDefaultElements) {
  CLiveObject::ResetCounts();
  {
    TCollection<CItem, IItem> defaults(3, nullptr);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), ValuesOf(defaults));
    TCollection<CItem, IItem> none;
    EXPECT_EQ(0, none.GetCount());
    // A negative count is accepted and treated as an empty collection.
    TCollection<CItem, IItem> negative(-2, nullptr);
    EXPECT_EQ(0, negative.GetCount());
  }
  EXPECT_EQ(0, CLiveObject::Alive());
}

TEST(ValueVector, ReadsAndWritesValuesInItsStorage) {
  TValueVector<float, float> values(2);
  IValueVector<float>& view = values;
  EXPECT_EQ(2, view.GetCount());
  EXPECT_EQ(0.0f, view.GetValue(1));
  view.SetValue(1, 2.5f);
  // The owner resizes the storage underneath the view; the view reports the new count at once and
  // the value 2.5 is kept.
  values.GetVector().Resize(3);
  EXPECT_EQ(2.5f, view.GetValue(1));
  EXPECT_EQ(3, view.GetCount());
}

}  // namespace
