/*
 * Checks three kinds of view over vectors: one joins two vectors end to end, one presents picked
 * elements, and one shows elements as another type. The views hand out references to elements that
 * live in the source collections, which the tests prove by comparing addresses or by writing
 * through a view. The sources must therefore outlive the views, and are declared before them.
 */
#include "Nimbal/Containers/VectorAdapter.h"
#include "Nimbal/Containers/VectorMapper.h"
#include "Nimbal/Containers/VectorMux.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Nimbal::Containers;
using Nimbal::CoreUtilities::TDynamicCollection;

namespace {

class IConstItem {
public:
  virtual int GetValue() const = 0;
  virtual ~IConstItem() {}
};

// With virtual inheritance the IConstItem part may lie at another address than the IItem, so a
// view has to convert the pointer and cannot just reinterpret it.
class IItem : public virtual IConstItem {
public:
  virtual void SetValue(int value) = 0;
};

class CItem : public virtual IItem {
public:
  int GetValue() const override { return m_value; }
  void SetValue(int value) override { m_value = value; }
  int m_value = 0;
};

using CItems = TDynamicCollection<CItem, IItem>;

// A collection holding the given values.
struct CFilled : CItems {
  // The base is sized first, so the body can write to existing elements of m_vector; an empty list
  // gives a collection without elements.
  explicit CFilled(std::vector<int> values) : CItems(static_cast<int>(values.size())) {
    for (size_t i = 0; i < values.size(); ++i) m_vector[static_cast<int>(i)].m_value = values[i];
  }
};

// Walks the view through GetCount and GetAt alone, so a wrong count or a wrong index mapping both
// show up as a different list.
template <class I>
std::vector<int> ValuesOf(const IConstVector<I>& vector) {
  std::vector<int> values;
  for (int i = 0; i < vector.GetCount(); ++i) values.push_back(vector.GetAt(i).GetValue());
  return values;
}

TEST(VectorMux, ConcatenatesTwoVectorsAndSwapsThem) {
  CFilled a({1, 2});
  CFilled b({3, 4, 5});
  TConstVectorMux<IItem> mux(&a, &b);
  EXPECT_EQ(5, mux.GetCount());
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), ValuesOf(mux));
  // Index 2 is the first one past the two elements of a, so it maps to index 0 of b.
  EXPECT_EQ(&b.GetAt(0), &mux.GetAt(2));
  mux.Swap();
  EXPECT_EQ(&b.GetAt(0), &mux.GetAt(0));
  EXPECT_EQ((std::vector<int>{3, 4, 5, 1, 2}), ValuesOf(mux));
}

TEST(VectorMux, WritesReachTheVectorHoldingTheElement) {
  CFilled a({1});
  CFilled b({2, 3});
  TVectorMux<IItem> mux(&a, &b);
  IVector<IItem>& view = mux;
  view.GetAt(0).SetValue(10);
  // Index 2 less the one element of a gives index 1 of b, so 3 becomes 30.
  view.GetAt(2).SetValue(30);
  EXPECT_EQ((std::vector<int>{10}), ValuesOf(a));
  EXPECT_EQ((std::vector<int>{2, 30}), ValuesOf(b));
}

TEST(VectorMux, MissingOrEmptyVectorCountsAsEmpty) {
  CFilled empty({});
  CFilled b({7, 8});
  const struct {
    CItems* first;
    CItems* second;
    std::vector<int> expected;
  } cases[] = {
      {nullptr, &b, {7, 8}},
      {&b, nullptr, {7, 8}},
      {&empty, &b, {7, 8}},
      {&b, &empty, {7, 8}},
      {nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    TConstVectorMux<IItem> mux(c.first, c.second);
    EXPECT_EQ(c.expected, ValuesOf(mux));
  }
}

TEST(VectorMapper, PresentsChosenElementsOfSeveralVectors) {
  CFilled a({1, 2, 3});
  CFilled b({4, 5});
  TVectorMapper<IItem> mapper;
  EXPECT_EQ(0, mapper.GetCount());
  // The order of the Add calls sets the positions: b's 5 comes first, then 1 and 3 from a.
  mapper.Add(&b, 1);
  mapper.Add(&a, 0);
  mapper.Add(&a, 2);
  EXPECT_EQ((std::vector<int>{5, 1, 3}), ValuesOf(mapper));
  mapper.GetAt(0).SetValue(50);
  EXPECT_EQ(50, b.GetAt(1).GetValue());

  TVectorMapper<IItem> copy(mapper);
  // Copying the mapper copies its references to the elements, not the elements.
  EXPECT_EQ(&mapper.GetAt(2), &copy.GetAt(2));
}

TEST(VectorAdapter, ShowsElementsAsTheirBaseInterface) {
  CFilled items({1, 2, 3, 4});
  TVectorAdapter<IItem, IConstItem> all(&items);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ValuesOf(all));
  EXPECT_EQ(static_cast<IConstItem*>(&items.GetAt(3)), &all.GetAt(3));

  // A count of -1 means up to the end. A first index equal to the size (4) or past it (6) gives an
  // empty window, not an error.
  const struct {
    int first;
    int count;
    std::vector<int> expected;
  } windows[] = {{1, -1, {2, 3, 4}}, {1, 2, {2, 3}}, {4, -1, {}}, {6, -1, {}}};
  for (const auto& w : windows) {
    TConstVectorAdapter<IItem, IConstItem> window(&items, w.first, w.count);
    EXPECT_EQ(w.expected, ValuesOf(window)) << w.first << ", " << w.count;
  }
}

// Converts an item into a second view kept beside it.
struct CDoubled : CItem {
  CItem m_doubled;
};
struct CToDoubled {
  // The result lives inside the item, so the returned reference stays valid after the call. It is
  // computed afresh on each call, so a value written to m_doubled is lost at the next one.
  static CItem& Convert(CDoubled& item) {
    item.m_doubled.m_value = 2 * item.m_value;
    return item.m_doubled;
  }
  // Refreshing m_doubled writes to the item, hence the cast; this is valid only while the item
  // itself was not defined const.
  static const CItem& Convert(const CDoubled& item) { return Convert(const_cast<CDoubled&>(item)); }
};

TEST(VectorAdapter, PassesEveryElementThroughTheConverter) {
  TDynamicCollection<CDoubled, CDoubled> items(2);
  items.m_vector[0].m_value = 3;
  items.m_vector[1].m_value = 4;
  TVectorAdapter<CDoubled, CItem, IVector<CDoubled>, CToDoubled> doubled(&items);
  EXPECT_EQ((std::vector<int>{6, 8}), ValuesOf<CItem>(doubled));
}

}  // namespace
