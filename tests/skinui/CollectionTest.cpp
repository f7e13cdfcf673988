// Collections in a GUI skin: UI items whose model objects join the skin's
// model and leave it again, and one budget of items per skin over every
// nesting level.

#include <string>

#include <gtest/gtest.h>

#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/SkinUICollectionItem.h"
#include "Platform/Native/Alert.h"
#include "skinui/SkinUITestSupport.h"

namespace {

using Nimbal::DataModel::ICollection;
using Nimbal::SkinEngine::CCollectionItemCounter;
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
  EXPECT_EQ(handler.GetItemCounter()->GetCount(), 1);
}

TEST_F(CollectionTest, EmptyCollectionsSucceed) {
  EXPECT_TRUE(Parse("<SKIN><MODEL><COLLECTION id='c' count='3'/><FOREACH id='f' collection_id='c'/></MODEL></SKIN>"));
  EXPECT_TRUE(Platform::Native::ShownAlerts().empty());
}

TEST_F(CollectionTest, NestedCollectionsStopAtTheSkinsBudgetWithOneReportNamingTheCollection) {
  // 1000 × 1000 items would take minutes and all the memory; 300 × 300 is
  // already far beyond the budget.
  ASSERT_TRUE(Parse("<SKIN><MODEL><COLLECTION id='a' count='300'>"
                    "<COLLECTION id='$item_id$.b' item_name='inner' count='300'><PARAM id='$inner$.v'/>"
                    "<IMAGE_PARAM_KNOB param_id='$inner$.v'/></COLLECTION></COLLECTION></MODEL></SKIN>"));
  EXPECT_EQ(handler.GetItemCounter()->GetCount(), static_cast<int>(CCollectionItemCounter::kMaxItems));
  EXPECT_TRUE(Has("a[0].b[299].v"));
  EXPECT_FALSE(Has("a[299].b[0].v"));
  const std::vector<Platform::Native::CAlertRecord> shown = Platform::Native::ShownAlerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].informativeText.find("a[3].b["), std::string::npos) << shown[0].informativeText;
  EXPECT_NE(shown[0].informativeText.find("Too many collection items"), std::string::npos);
  // Items given back make room again.
  ICollection* a = Collection("a");
  ASSERT_NE(a, nullptr);
  a->SetCount(0);
  EXPECT_EQ(handler.GetItemCounter()->GetCount(), 0);
  a->SetCount(1);
  EXPECT_EQ(handler.GetItemCounter()->GetCount(), 301);
  EXPECT_TRUE(Has("a[0].b[299].v"));
}

}  // namespace
