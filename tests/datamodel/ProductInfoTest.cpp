/*
 * Checks a product record whose four texts can each be null, and which announces changes through
 * one event. A recorder connects itself to that event and reads all the fields back inside every
 * notification, so the tests see the half-copied states on the way as well as the final one. The
 * recorder keeps only a reference to the record, which therefore has to be created first and
 * outlive it. Copies are compared by text and by address, because equal text alone would not show
 * separate storage.
 */
#include "Nimbal/DataModel/Objects/ProductInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/Core/Command.h"

using Nimbal::DataModel::Objects::CProductInfo;
using Nimbal::DataModel::Objects::IConstProductInfo;

namespace {

// A std::string must not be built from a null pointer, so a missing text becomes a visible marker
// in the snapshot.
std::string Text(const char* text) { return text ? text : "<null>"; }

// At every notification, records the four fields as "name|version|notice|web".
class CFieldsRecorder : public Nimbal::Core::ICommand {
public:
  explicit CFieldsRecorder(const IConstProductInfo& info) : m_info(info) { info.GetChangedEvent().Connect(this); }
  void Execute() override {
    snapshots.push_back(Text(m_info.GetName()) + "|" + Text(m_info.GetVersion()) + "|" + Text(m_info.GetNotice()) +
                        "|" + Text(m_info.GetComment()));
  }
  std::vector<std::string> snapshots;

private:
  const IConstProductInfo& m_info;
};

}  // namespace

TEST(ProductInfo, FieldsNeverGivenReadAsNull) {
  CProductInfo product("Mixer", nullptr, "(c) maker", "https://example.org");
  EXPECT_STREQ("Mixer", product.GetName());
  EXPECT_EQ(nullptr, product.GetVersion());
  EXPECT_STREQ("(c) maker", product.GetNotice());
  // A product's comment is its web address.
  EXPECT_STREQ("https://example.org", product.GetComment());
  EXPECT_STREQ("https://example.org", product.GetWebAddress());

  CProductInfo empty;
  EXPECT_EQ(nullptr, empty.GetName());
  EXPECT_EQ(nullptr, empty.GetComment());

  const IConstProductInfo& asInterface = product;
  CProductInfo copy(asInterface);
  // Copying from the same class selects the copy constructor, not the one that takes the
  // interface, so both ways are tried.
  CProductInfo direct(product);
  for (const CProductInfo* info : {&copy, &direct}) {
    EXPECT_STREQ("Mixer", info->GetName());
    EXPECT_EQ(nullptr, info->GetVersion());
    EXPECT_STREQ("(c) maker", info->GetNotice());
    EXPECT_STREQ("https://example.org", info->GetComment());
    EXPECT_NE(product.GetName(), info->GetName());
  }
}

TEST(ProductInfo, CopyFromSetsEachFieldInTurnThenNotifiesOnceMore) {
  CProductInfo source("Peak Meter", nullptr, "notice", "web");
  CProductInfo target("Old", "1.0", "old notice", "old web");
  CFieldsRecorder recorder(target);
  target.CopyFrom(source);
  // The web address is written first, then notice, name and version. The last two rows are equal
  // because the closing notification follows no further write.
  EXPECT_EQ((std::vector<std::string>{
                "Old|1.0|old notice|web",
                "Old|1.0|notice|web",
                "Peak Meter|1.0|notice|web",
                "Peak Meter|<null>|notice|web",
                "Peak Meter|<null>|notice|web",
            }),
            recorder.snapshots);

  // Assignment is the same copy.
  CProductInfo blank;
  recorder.snapshots.clear();
  target = blank;
  // The version is already null here, and still its write is counted: four fields plus the closing
  // notification.
  EXPECT_EQ(5u, recorder.snapshots.size());
  EXPECT_EQ("<null>|<null>|<null>|<null>", recorder.snapshots.back());
}

TEST(ProductInfo, EverySetNotifiesAndMayReuseItsOwnText) {
  CProductInfo product("Mixer", "1.0", nullptr, nullptr);
  CFieldsRecorder recorder(product);
  // The argument points into the record's own storage, so the setter must copy it before releasing
  // the old text.
  product.SetName(product.GetName());
  product.SetVersion("1.0");
  product.SetNotice(nullptr);
  product.SetWebAddress("web");
  product.SetComment(product.GetComment());
  EXPECT_EQ(5u, recorder.snapshots.size());
  EXPECT_EQ("Mixer|1.0|<null>|web", recorder.snapshots.back());

  // Copying onto itself keeps every field.
  product.CopyFrom(product);
  EXPECT_EQ("Mixer|1.0|<null>|web", recorder.snapshots.back());
}
