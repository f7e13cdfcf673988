// Collections in a GUI skin: UI items whose model objects join the skin's
// model and leave it again, and the one budget of the skin's parse over every
// nesting level.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/SkinUICollectionItem.h"
#include "Platform/Native/Alert.h"
#include "skinui/SkinUITestSupport.h"

namespace {

using Nimbal::DataModel::ICollection;
using NimbalTest::CSkinUIFixture;

class CollectionTest : public CSkinUIFixture {
protected:
  void SetUp() override { Platform::Native::ClearShownAlerts(); }
  void TearDown() override { data.TearDown(); }
  bool Has(const char* id) { return data.GetModel().GetAllObjects().Find(id) != nullptr; }
  ICollection* Collection(const char* id) {
    return Nimbal::SkinEngine::FindObject<ICollection>(&data.GetModel().GetAllObjects(), id, false);
  }
};

TEST_F(CollectionTest, ItemsJoinTheSkinModelAndFollowTheCountAtRunTime) {
  // The item's knob refers to the item's parameter, which is therefore made.
  ASSERT_TRUE(Parse("<SKIN><MODEL><COLLECTION id='c' count='2'><PARAM id='$item_id$.v'/>"
                    "<IMAGE_PARAM_KNOB param_id='$item_id$.v'/></COLLECTION></MODEL></SKIN>"));
  EXPECT_TRUE(Has("c[0].v"));
  EXPECT_TRUE(Has("c[1].v"));
  EXPECT_FALSE(Has("c[2].v"));
  ICollection* c = Collection("c");
  ASSERT_NE(c, nullptr);
  c->SetCount(4);
  EXPECT_TRUE(Has("c[3].v"));
  c->SetCount(1);
  EXPECT_TRUE(Has("c[0].v"));
  EXPECT_FALSE(Has("c[1].v"));
  EXPECT_FALSE(Has("c[3].v"));
  // What is left charged is the one item and the two elements it replayed.
  EXPECT_EQ(parser.GetBudget().GetElementCount(), 3);
}

TEST_F(CollectionTest, EmptyCollectionsSucceed) {
  EXPECT_TRUE(Parse("<SKIN><MODEL><COLLECTION id='c' count='3'/><FOREACH id='f' collection_id='c'/></MODEL></SKIN>"));
  EXPECT_TRUE(Platform::Native::ShownAlerts().empty());
}

TEST_F(CollectionTest, NestedCollectionsStopAtTheSkinsBudgetWithOneReportNamingTheItem) {
  // A small budget keeps the test fast; 1000 × 1000 items are far beyond it.
  const int limit = 500;
  parser.SetBudgetLimits(limit, Nimbal::Core::InputLimits::kMaxExpandedBytes);
  EXPECT_FALSE(Parse("<SKIN><MODEL><COLLECTION id='a' count='1000'>"
                     "<COLLECTION id='$item_id$.b' item_name='inner' count='1000'><PARAM id='$inner$.v'/>"
                     "<IMAGE_PARAM_KNOB param_id='$inner$.v'/></COLLECTION></COLLECTION></MODEL></SKIN>"));
  const Nimbal::SkinEngine::CSkinParseBudget& budget = parser.GetBudget();
  const int charged = budget.GetElementCount();
  EXPECT_LE(charged, limit);
  EXPECT_GT(charged, limit - 10);
  EXPECT_TRUE(Has("a[0].b[0].v"));
  EXPECT_FALSE(Has("a[0].b[999].v"));
  EXPECT_FALSE(Has("a[1].b[0].v"));
  const std::vector<Platform::Native::CAlertRecord> shown = Platform::Native::ShownAlerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].informativeText.find("error: a[0].b["), std::string::npos) << shown[0].informativeText;
  EXPECT_NE(shown[0].informativeText.find("the skin would create more than 500 elements"), std::string::npos);
  EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kError).size(), 1u);

  // Items deleted give back their share; growing again takes the same and
  // reports nothing new.
  ICollection* a = Collection("a");
  ASSERT_NE(a, nullptr);
  a->SetCount(0);
  EXPECT_EQ(budget.GetElementCount(), 0);
  EXPECT_FALSE(Has("a[0].b[0].v"));
  a->SetCount(1);
  EXPECT_EQ(budget.GetElementCount(), charged);
  EXPECT_TRUE(Has("a[0].b[0].v"));
  EXPECT_EQ(Platform::Native::ShownAlerts().size(), 1u);
}

}  // namespace
