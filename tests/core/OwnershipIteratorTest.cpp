/*
 * Walks a std::list of ownership holders with iterators that hand out the held objects instead of
 * the holders. The converter passed as a template argument makes that step, for both the two-way
 * and the const iterator.
 */
#include "Nimbal/Containers/StdIterators.h"
#include "Nimbal/Core/Ownership.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

using namespace Nimbal::Containers;
using Nimbal::Core::TOwnership;

namespace {

class IShape {
public:
  virtual int GetSides() const = 0;
  virtual ~IShape() {}
};

class CShape : public IShape {
public:
  explicit CShape(int sides) : m_sides(sides) {}
  int GetSides() const override { return m_sides; }

private:
  int m_sides;
};

TEST(OwnershipIterators, WalkTheObjectsHeldByOwnershipHolders) {
  CShape borrowed(4);
  std::list<TOwnership<IShape>> shapes;
  shapes.emplace_back(new CShape(3), true);
  // This shape lives on the stack, so its holder must not own it.
  shapes.emplace_back(&borrowed, false);
  shapes.emplace_back(new CShape(5), true);

  using Converter = TOwnershipToRefConverter<IShape>;
  TStd2WaysIterator<IShape, std::list<TOwnership<IShape>>, Converter> it(&shapes);
  std::vector<int> backwards;
  // Stepping back past the first element also ends the walk, so IsEnd() serves both directions.
  for (it.Last(); !it.IsEnd(); it.Previous()) backwards.push_back(it.Get().GetSides());
  EXPECT_EQ((std::vector<int>{5, 4, 3}), backwards);

  TStdConstIterator<IShape, std::list<TOwnership<IShape>>, Converter> constIt(&shapes);
  constIt.First();
  constIt.Next();
  // Equal addresses show that the iterator refers to the held object and not to a copy.
  EXPECT_EQ(&borrowed, &constIt.Get());
}

}  // namespace
