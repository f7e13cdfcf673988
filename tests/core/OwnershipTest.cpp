/*
 * Pins down who deletes an object held by the ownership holders, their cloning variant and the
 * destroy adapter. CShape counts its live instances, and the fixture resets that count before each
 * test and expects zero afterwards, so a leak or a double delete shows up as a wrong number. The
 * holder tests at the end do without the fixture: they record the order in which base classes are
 * built and destroyed, and check that a held member is copied.
 */
#include "Nimbal/Core/Holder.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/CoreUtilities/DestroyAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Nimbal::Core;
using Nimbal::CoreUtilities::TDestroyAdapter;

namespace {

// Counts live instances and tells clones from originals.
class CShape {
public:
  static int s_alive;
  // The generation is 0 for an original and grows by one with each Clone(), so a test can tell how
  // many clonings lie behind a shape.
  explicit CShape(int id, int generation = 0) : m_id(id), m_generation(generation) { ++s_alive; }
  virtual ~CShape() { --s_alive; }
  virtual CShape* Clone() const { return new CShape(m_id, m_generation + 1); }
  int m_id;
  int m_generation;
};
int CShape::s_alive = 0;

class OwnershipTest : public ::testing::Test {
protected:
  void SetUp() override { CShape::s_alive = 0; }
  // This runs after the test body has returned, so shapes and holders local to the body are
  // already gone.
  void TearDown() override { EXPECT_EQ(0, CShape::s_alive) << "leaked or double-deleted shapes"; }
};

TEST_F(OwnershipTest, DeletesOnlyWhatItOwnsExactlyOnce) {
  CShape borrowed(1);
  {
    TOwnership<CShape> holder(&borrowed, false);
    EXPECT_EQ(&borrowed, holder.Get());
    EXPECT_FALSE(holder.IsOwned());
  }
  EXPECT_EQ(1, CShape::s_alive);  // the borrowed one survives

  {
    TOwnership<CShape> holder(new CShape(2), true);
    EXPECT_EQ(2, CShape::s_alive);
  }
  EXPECT_EQ(1, CShape::s_alive);

  TOwnership<CShape> empty;
  EXPECT_EQ(nullptr, empty.Get());
  EXPECT_EQ(nullptr, static_cast<const IVoid&>(empty).GetVoid());
}

TEST_F(OwnershipTest, SetDeletesThePreviousObjectOnlyWhenOwned) {
  CShape borrowed(1);
  CShape* first = new CShape(2);
  TOwnership<CShape> holder(first, true);

  CShape* second = new CShape(3);
  holder.Set(second, true);  // first was owned: deleted
  // Three shapes existed before Set; deleting the first leaves the borrowed one and the second.
  EXPECT_EQ(2, CShape::s_alive);
  EXPECT_EQ(second, holder.Get());

  holder.Set(second, false);  // same object: only the flag changes
  EXPECT_EQ(2, CShape::s_alive);
  holder.Set(&borrowed, false);  // second is now borrowed: kept
  EXPECT_EQ(2, CShape::s_alive);
  // The holder gave up this shape when its flag became false, so the test has to delete it. The
  // count drops to 1 and the next Set brings it back to 2.
  delete second;

  holder.Set(new CShape(4), true);  // previous was borrowed: kept
  EXPECT_EQ(2, CShape::s_alive);
  holder.Set(nullptr, true);
  EXPECT_EQ(1, CShape::s_alive);
}

TEST_F(OwnershipTest, TypeFreeViewGivesTheHeldObjectAndDeletesThroughIDestroy) {
  std::vector<std::unique_ptr<IVoid>> members;
  members.emplace_back(new TOwnership<CShape>(new CShape(5), true));
  members.emplace_back(new TOwnership<std::string>(new std::string("text"), true));
  EXPECT_EQ(5, static_cast<CShape*>(members[0]->GetVoid())->m_id);
  EXPECT_EQ("text", *static_cast<const std::string*>(static_cast<const IVoid&>(*members[1]).GetVoid()));
  // The vector knows its members only as IVoid. Each holder still knows the real type and deletes
  // its object with the right destructor.
  members.clear();  // ASan reports the string if it leaks
  EXPECT_EQ(0, CShape::s_alive);
}

TEST_F(OwnershipTest, MovingHandsTheObjectAndFlagOver) {
  std::vector<TOwnership<CShape>> holders;
  // If a move left the old holder owning its object, each regrowth would delete shapes that the
  // new holders still point to.
  for (int i = 0; i < 10; ++i) holders.emplace_back(new CShape(i), true);  // regrowth moves them
  EXPECT_EQ(10, CShape::s_alive);
  EXPECT_EQ(7, holders[7].Get()->m_id);

  TOwnership<CShape> taken(std::move(holders[0]));
  // The source is left empty, so clearing the vector deletes nine shapes and the one in taken
  // survives.
  EXPECT_EQ(nullptr, holders[0].Get());
  EXPECT_TRUE(taken.IsOwned());
  holders.clear();
  EXPECT_EQ(1, CShape::s_alive);
}

TEST_F(OwnershipTest, CloneHolderCopiesOwnAClone) {
  CShape borrowed(1);
  TOwnershipWithClone<CShape> original(&borrowed, false);

  TOwnershipWithClone<CShape> copy(original);
  ASSERT_NE(nullptr, copy.Get());
  EXPECT_NE(&borrowed, copy.Get());
  EXPECT_EQ(1, copy.Get()->m_id);
  EXPECT_EQ(1, copy.Get()->m_generation);  // made by Clone
  EXPECT_TRUE(copy.IsOwned());
  EXPECT_EQ(&borrowed, original.Get());  // the source is unchanged
  EXPECT_FALSE(original.IsOwned());

  TOwnershipWithClone<CShape> assigned(new CShape(9), true);
  assigned = copy;  // deletes its owned shape, takes a clone of the copy's
  EXPECT_EQ(1, assigned.Get()->m_id);
  // The source was already a first-generation clone, so its clone is the second.
  EXPECT_EQ(2, assigned.Get()->m_generation);
  // The borrowed shape, the copy's clone and the assigned clone remain; the shape with id 9 is
  // gone.
  EXPECT_EQ(3, CShape::s_alive);

  const auto& self = assigned;
  // Deleting the old object first would leave nothing valid to clone. The generation staying at 2
  // shows that no clone was made at all.
  assigned = self;  // self-assignment keeps the object
  EXPECT_EQ(2, assigned.Get()->m_generation);
}

TEST_F(OwnershipTest, CopyingAnEmptyCloneHolderYieldsAnEmptyOne) {
  TOwnershipWithClone<CShape> empty;
  TOwnershipWithClone<CShape> copy(empty);
  EXPECT_EQ(nullptr, copy.Get());

  TOwnershipWithClone<CShape> full(new CShape(3), true);
  full = empty;  // owned shape deleted, nothing cloned
  EXPECT_EQ(nullptr, full.Get());
  EXPECT_EQ(0, CShape::s_alive);
}

TEST_F(OwnershipTest, DestroyAdapterOwnsObjectsOfUnrelatedTypes) {
  std::vector<std::unique_ptr<IDestroy>> owned;
  owned.emplace_back(new TDestroyAdapter<CShape>(new CShape(1)));
  owned.emplace_back(new TDestroyAdapter<std::vector<int>>(new std::vector<int>(100)));
  // An adapter may hold null; destroying it must do no harm.
  owned.emplace_back(new TDestroyAdapter<CShape>(nullptr));
  EXPECT_EQ(1, CShape::s_alive);
  owned.clear();
}

// A member that must exist before the other bases of its owner are built.
struct CLog {
  // The log is kept by reference and the destructor writes to it, so it must outlive this object.
  explicit CLog(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {
    m_log.push_back(std::string("build ") + m_name);
  }
  ~CLog() { m_log.push_back(std::string("destroy ") + m_name); }
  std::vector<std::string>& m_log;
  const char* m_name;
};

// Uses the CLog in both constructor and destructor, so that object must be built earlier and
// destroyed later.
struct CPart {
  explicit CPart(CLog& log) : m_log(log) { m_log.m_log.push_back("build part"); }
  ~CPart() { m_log.m_log.push_back("destroy part"); }
  CLog& m_log;
};

class COwner;
struct CBackPointer {
  // The owner is still under construction when this runs, so only its address is stored and
  // nothing is read through it.
  CBackPointer(COwner& owner, int tag) : m_owner(&owner), m_tag(tag) {}
  COwner* m_owner;
  int m_tag;
};

// Bases are built in the order listed here, whatever the order of the initialiser list, and
// destroyed in reverse. The CLog holder must therefore come before CPart, which receives a
// reference to the held object.
class COwner : public THolder<CLog, 0>, public TRefHolder<CBackPointer, 0>, public CPart {
public:
  explicit COwner(std::vector<std::string>& log)
      : THolder<CLog, 0>(log, "member"), TRefHolder<CBackPointer, 0>(*this, 7), CPart(THolder<CLog, 0>::m_held) {}
};

TEST(Holder, MemberOutlivesTheOtherBasesAndRefMemberPointsBack) {
  std::vector<std::string> log;
  {
    COwner owner(log);
    // Both holder bases have a GetHeld, so the cast says which one is meant; a plain call would be
    // ambiguous.
    const CBackPointer& back = static_cast<TRefHolder<CBackPointer, 0>&>(owner).GetHeld();
    EXPECT_EQ(&owner, back.m_owner);
    EXPECT_EQ(7, back.m_tag);
  }
  EXPECT_EQ((std::vector<std::string>{"build member", "build part", "destroy part", "destroy member"}), log);
}

struct CNamed : THolder<std::string, 1> {
  explicit CNamed(const char* name) : THolder<std::string, 1>(name) {}
};

TEST(Holder, CopiesItsMember) {
  THolder<std::string, 1> a("abc");
  THolder<std::string, 1> b(a);
  b.GetHeld() += "d";
  EXPECT_EQ("abc", a.GetHeld());
  EXPECT_EQ("abcd", b.GetHeld());

  CNamed named("x");
  // The implicit copy constructor passes a CNamed to its base. A forwarding constructor there
  // would match it better than the base's copy constructor and try to make a string from a CNamed,
  // so the holder has to rule that case out.
  CNamed copy(named);  // the holder base is copied, not built from the owner
  EXPECT_EQ("x", copy.GetHeld());
}

}  // namespace
