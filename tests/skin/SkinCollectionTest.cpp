/*
 * Tests how collections create, number and delete their items, how a for-each collection follows
 * its sources, and how an item's objects are taken out of a collection's model. A test factory,
 * its items and an event listener write into one shared journal, so comparing the journal checks
 * the order between them and not just that each call happened. A resize announces the new count,
 * prepares the factory, then creates items or disconnects and deletes them, and finally announces
 * the change. Tests clear the journal after their setup to look at one step alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/SkinEngine/SkinCollection.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinModelCollectionItem.h"

using namespace Nimbal;
using Nimbal::SkinEngine::CForEachSkinCollection;
using Nimbal::SkinEngine::CSkinCollection;
using Nimbal::SkinEngine::ISkinCollectionItem;
using Nimbal::SkinEngine::ISkinCollectionItemFactory;
using Nimbal::SkinEngine::kMaxCollectionItems;

namespace {

typedef std::vector<std::string> Strings;

// Items that write what happens to them into a shared journal, prefixed by
// the factory's tag.
class CJournalItemFactory : public virtual ISkinCollectionItemFactory {
public:
  class CItem : public virtual ISkinCollectionItem {
  public:
    // The item keeps a reference to its factory, which owns it through m_items and so outlives any
    // call made on it.
    CItem(CJournalItemFactory& owner, int index) : m_owner(owner), m_index(index) {}
    void Disconnect() override { m_owner.Write("disconnect " + std::to_string(m_index)); }

  private:
    CJournalItemFactory& m_owner;
    int m_index;
  };

  // The journal is held by reference and must outlive the factory, which still writes while its
  // collection is being destroyed. The optional flag is set by the destructor, so a test can see
  // the factory go without touching it afterwards.
  CJournalItemFactory(Strings& journal, const char* tag, bool* deleted = nullptr)
      : m_journal(journal), m_tag(tag), m_deleted(deleted) {}
  ~CJournalItemFactory() override {
    if (m_deleted) *m_deleted = true;
  }

  int GetCount() const override { return static_cast<int>(m_items.size()); }
  // Growing makes empty slots at once, because CreateItem writes to them by index. Shrinking waits
  // for EndResize, since DeleteItem still needs the old slots.
  void BeginResize(int delta) override {
    Write("begin " + std::to_string(delta));
    if (delta > 0) m_items.resize(m_items.size() + delta);
  }
  void CreateItem(int index, const Containers::CNamedAttributes& attributes) override {
    std::string text = "create " + std::to_string(index);
    // The names are tried in a fixed order and absent ones are skipped, so the journal text does
    // not depend on how the attributes are stored.
    for (const char* name : {"item_id", "n", "a_item_id", "b_item_id", "a_n"}) {
      if (const char* value = attributes.GetAttribute(name)) text += std::string(" ") + name + "=" + value;
    }
    Write(text);
    m_items[index].reset(new CItem(*this, index));
  }
  void DeleteItem(int index) override {
    Write("delete " + std::to_string(index));
    m_items[index].reset();
  }
  // The factory keeps ownership. The result is null for a slot whose item is not yet created or
  // already deleted.
  ISkinCollectionItem* GetItem(int index) override { return m_items[index].get(); }
  void EndResize(int delta) override {
    // The delta is negative here: five slots and -3 leave two.
    if (delta < 0) m_items.resize(m_items.size() + delta);
  }
  void Write(const std::string& text) { m_journal.push_back(m_tag + text); }

private:
  Strings& m_journal;
  std::string m_tag;
  bool* m_deleted;
  std::vector<std::unique_ptr<CItem>> m_items;
};

// Writes the collection's two events into the journal while it lives (or
// until the collection is gone).
class CEventJournal {
public:
  CEventJournal(DataModel::IConstCollection& collection, Strings& journal, const char* tag)
      : m_collection(&collection), m_journal(journal), m_tag(tag), m_count(this, &CEventJournal::OnCount),
        m_changed(this, &CEventJournal::OnChanged) {
    collection.GetCountChangedEvent().Connect(m_count);
    collection.GetChangedEvent().Connect(m_changed);
  }
  // Takes the commands off the events before they are destroyed along with this object, unless
  // Forget was called.
  ~CEventJournal() {
    if (!m_collection) return;
    m_collection->GetCountChangedEvent().Disconnect(&m_count);
    m_collection->GetChangedEvent().Disconnect(&m_changed);
  }
  // To be called before the collection is destroyed if this object lives longer, as the destructor
  // would otherwise use a dead collection. The events stay connected, so they are still written
  // until the collection is gone.
  void Forget() { m_collection = nullptr; }

private:
  void OnCount(int count) { m_journal.push_back(m_tag + "count " + std::to_string(count)); }
  void OnChanged() { m_journal.push_back(m_tag + "changed"); }

  DataModel::IConstCollection* m_collection;
  Strings& m_journal;
  std::string m_tag;
  Core::TArgCommand<CEventJournal, int> m_count;
  Core::TCommand<CEventJournal> m_changed;
};

TEST(SkinCollection, GrowsInIndexOrderAndShrinksDisconnectingAllBeforeDeleting) {
  Strings journal;
  CSkinCollection collection("c");
  collection.SetCount(3);  // without a factory only the count is kept
  EXPECT_TRUE(journal.empty());
  CEventJournal events(collection, journal, "");
  // The new factory is brought up to the count of 3 already set, which is why the next growth
  // starts at index 3. The lines this writes are cleared.
  collection.SetItemFactory(new CJournalItemFactory(journal, ""));
  journal.clear();

  collection.SetCount(5);
  EXPECT_EQ((Strings{"count 5", "begin 2", "create 3 item_id=c[3]", "create 4 item_id=c[4]", "changed"}), journal);

  journal.clear();
  collection.SetCount(2);
  // From 5 to 2 every leaving item is disconnected before the first one is deleted, so no item is
  // deleted while another leaving one is still connected.
  EXPECT_EQ((Strings{"count 2", "begin -3", "disconnect 2", "disconnect 3", "disconnect 4", "delete 2", "delete 3",
                     "delete 4", "changed"}),
            journal);

  journal.clear();
  // Setting the same count again must cause no event and no resize.
  collection.SetCount(2);
  EXPECT_TRUE(journal.empty());
}

TEST(SkinCollection, CountsStayWithinTheRangeAndTheItemLimit) {
  struct Case {
    int min;
    int max;
    int count;
    int expected;
  };
  // A count of 3 in the range 4..2 fits being raised to 4 and then lowered to 2. With -7..-2 the
  // upper end would give a negative count, and zero is the floor. The item limit holds even where
  // the range goes up to INT_MAX.
  const Case cases[] = {
      {0, INT_MAX, -5, 0},
      {0, INT_MAX, INT_MIN, 0},
      {0, INT_MAX, INT_MAX, kMaxCollectionItems},
      {0, INT_MAX, kMaxCollectionItems + 1, kMaxCollectionItems},
      {1, 3, 5, 3},
      {1, 3, 0, 1},
      {4, 2, 3, 2},  // a max below the min wins
      {-7, -2, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " <- " + std::to_string(c.count));
    Strings journal;
    CSkinCollection collection("c");
    collection.SetItemFactory(new CJournalItemFactory(journal, ""));
    collection.SetCountRange(c.min, c.max);
    collection.SetCount(c.count);
    EXPECT_EQ(c.expected, collection.GetCount());
    // The factory must hold the limited number of items, not the number asked for.
    EXPECT_EQ(c.expected, collection.GetItemFactory()->GetCount());
  }
}

TEST(SkinCollection, EmptyNameAndOwnItemNameShapeTheItemIdentifiers) {
  Strings journal;
  CSkinCollection unnamed("");
  unnamed.SetItemFactory(new CJournalItemFactory(journal, ""));
  unnamed.SetCount(2);
  CSkinCollection named("bands");
  // Replaces the attribute name "item_id" with "n"; the identifier itself is still built from the
  // collection's name and the index.
  named.SetItemName("n");
  named.SetItemFactory(new CJournalItemFactory(journal, ""));
  named.SetCount(1);
  EXPECT_EQ((Strings{"begin 2", "create 0 item_id=[0]", "create 1 item_id=[1]", "begin 1", "create 0 n=bands[0]"}),
            journal);
}

TEST(SkinCollection, CountPropertyEventFollowsEveryChangeEvenWithoutFactory) {
  CSkinCollection collection("c");
  int announced = 0;
  struct CCounter : public virtual Core::ICommand {
    int* count;
    void Execute() override { ++*count; }
  } counter;
  // The pointer has no value until this line, so it is set before the command is connected and
  // could run.
  counter.count = &announced;
  collection.GetCountPropertyEvent().Connect(counter);
  collection.SetCount(2);
  collection.SetCount(2);
  // Limited to 0, which differs from 2 and so counts as the second change; the repeated 2 before
  // it does not.
  collection.SetCount(-1);
  EXPECT_EQ(2, announced);
}

TEST(SkinCollection, DestroyingBringsTheCountToZeroThenDeletesTheFactory) {
  Strings journal;
  bool factoryDeleted = false;
  std::unique_ptr<CSkinCollection> collection(new CSkinCollection("c"));
  collection->SetItemFactory(new CJournalItemFactory(journal, "", &factoryDeleted));
  collection->SetCount(2);
  CEventJournal events(*collection, journal, "");
  journal.clear();
  // The collection dies first here, so the listener must let go of it now. It still records the
  // events of the destruction below.
  events.Forget();
  collection.reset();
  // Destruction runs the same steps as SetCount(0), so items are disconnected and deleted while
  // their factory still exists.
  EXPECT_EQ((Strings{"count 0", "begin -2", "disconnect 0", "disconnect 1", "delete 0", "delete 1", "changed"}),
            journal);
  EXPECT_TRUE(factoryDeleted);
}

TEST(ForEachSkinCollection, FollowsTheSmallestSourceAndNamesSourceItems) {
  Strings journal;
  CSkinCollection a("a");
  CSkinCollection b("b");
  a.SetCount(4);
  b.SetCount(2);
  CForEachSkinCollection each("e");
  each.SetItemFactory(new CJournalItemFactory(journal, ""));
  EXPECT_EQ(0, each.GetCount());  // no sources yet
  // The name given here becomes the prefix of the attributes that describe the source's item, as
  // in "a_item_id=a[3]".
  each.AddCollection("a", a);
  each.AddCollection("b", b);
  EXPECT_EQ(2, each.GetCount());
  journal.clear();

  b.SetCount(6);  // b has no factory: the count is kept but nothing is announced
  EXPECT_EQ(2, each.GetCount());
  // Getting a factory makes b announce its count of 6. The for-each then takes the smaller of 4
  // and 6 and creates items 2 and 3.
  b.SetItemFactory(new CJournalItemFactory(journal, "b:"));
  EXPECT_EQ(4, each.GetCount());
  EXPECT_EQ("create 3 item_id=e[3] a_item_id=a[3] b_item_id=b[3]", journal.back());
}

TEST(ForEachSkinCollection, ItemsLetGoBeforeTheSourceItemsGoAndAreDeletedAfter) {
  Strings journal;
  CSkinCollection source("a");
  source.SetItemFactory(new CJournalItemFactory(journal, "a:"));
  source.SetCount(3);
  CForEachSkinCollection each("e");
  each.SetItemName("n");
  each.SetItemFactory(new CJournalItemFactory(journal, "e:"));
  each.AddCollection("a", source);
  EXPECT_EQ("e:create 2 n=e[2] a_n=a[2]", journal.back());
  journal.clear();

  source.SetCount(1);
  // The for-each disconnects its items before the source touches its own, and shrinks itself only
  // after the source has finished. Its items are therefore disconnected twice, so Disconnect on an
  // item must tolerate a second call.
  EXPECT_EQ((Strings{"e:disconnect 1", "e:disconnect 2", "a:begin -2", "a:disconnect 1", "a:disconnect 2",
                     "a:delete 1", "a:delete 2", "e:begin -2", "e:disconnect 1", "e:disconnect 2", "e:delete 1",
                     "e:delete 2"}),
            journal);
  EXPECT_EQ(1, each.GetCount());

  // Once disconnected the for-each no longer follows its source.
  each.Disconnect();
  // Were it still connected, the for-each would grow to 3 along with its source.
  source.SetCount(3);
  EXPECT_EQ(1, each.GetCount());
}

}  // namespace

namespace {

// An item's objects leave the collection's model with the item; the model's
// own objects stay, also one that merely shares a name with an item object.
TEST(RemoveObjectsOf, TakesOnlyTheItemsOwnObjectsOutOfTheCollectionModel) {
  using Nimbal::SkinEngine::CSkinModel;
  CSkinModel collection(nullptr, nullptr, nullptr);
  CSkinModel item(nullptr, nullptr, nullptr);
  CSkinModel::CCaptureParam a, b, own, sameName, itemSameName;
  ASSERT_TRUE(item.AddParam("a", &a, 1, false));
  ASSERT_TRUE(item.AddParam("b", &b, 1, false));
  ASSERT_TRUE(item.AddParam("d", &itemSameName, 1, false));
  // An item publishes its objects in the collection's dictionary as they are.
  for (const char* id : {"a", "b"}) {
    // Both models now hold the very same object under this name. The item's "d" is not published
    // this way, so the "d" added to the collection below is a different object, and a match by
    // name alone would wrongly remove it.
    ASSERT_TRUE(collection.GetAllObjects().Add(id, item.GetAllObjects().Find(id), false));
  }
  ASSERT_TRUE(collection.AddParam("c", &own, 1, false));
  ASSERT_TRUE(collection.AddParam("d", &sameName, 1, false));

  Nimbal::SkinEngine::RemoveObjectsOf(collection, item);
  EXPECT_EQ(nullptr, collection.GetAllObjects().Find("a"));
  EXPECT_EQ(nullptr, collection.GetAllObjects().Find("b"));
  EXPECT_NE(nullptr, collection.GetAllObjects().Find("c"));
  EXPECT_NE(nullptr, collection.GetAllObjects().Find("d"));
  EXPECT_EQ(3, item.GetAllObjects().GetCount());  // the item keeps its own
  // The parameters are declared after the models and so are destroyed first; clearing makes the
  // models drop them in time. The collection goes first because it borrows objects that belong to
  // the item.
  collection.Clear();
  item.Clear();
}

}  // namespace
