/*
 * Checks a description object that stores a name and a comment, notifies its listeners on each set
 * and can be copied from another description. A CNameRecorder attached to an object collects the
 * name at each notification, which shows how many were sent. Texts given as null read back as
 * empty strings, and copies share neither texts nor listeners with their source.
 */
#include "Nimbal/DataModel/ObjectInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/NameRecorder.h"

using Nimbal::DataModel::CObjectInfo;
using Nimbal::DataModel::IConstObjectInfo;
using Nimbal::DataModel::IObjectInfo;
using NimbalTest::CNameRecorder;

TEST(ObjectInfo, UnsetTextsReadAsEmpty) {
  CObjectInfo info(nullptr, nullptr);
  EXPECT_STREQ("", info.GetName());
  EXPECT_STREQ("", info.GetComment());
  info.SetName("Gain");
  info.SetComment("Band gain");
  EXPECT_STREQ("Gain", info.GetName());
  EXPECT_STREQ("Band gain", info.GetComment());
  info.SetName(nullptr);
  // The getter must give an empty string here, not null, so callers can use the result without a
  // check.
  ASSERT_NE(nullptr, info.GetName());
  EXPECT_STREQ("", info.GetName());
  EXPECT_STREQ("Band gain", info.GetComment());
}

TEST(ObjectInfo, EverySetNotifiesAlsoWithoutChange) {
  CObjectInfo info("Gain", "dB");
  CNameRecorder recorder(info);
  IObjectInfo& writable = info;
  writable.SetName("Gain");
  writable.SetName("Gain");
  writable.SetComment("dB");
  // Setting a text from its own getter keeps it.
  writable.SetName(info.GetName());
  writable.SetComment(info.GetComment());
  // Three sets with equal texts and two from the getters; changes of the comment are reported
  // through the same notification as the name.
  EXPECT_EQ(5, recorder.Count());
  EXPECT_STREQ("Gain", info.GetName());
  EXPECT_STREQ("dB", info.GetComment());
}

TEST(ObjectInfo, CopyFromTakesBothTextsAndNotifiesOnce) {
  CObjectInfo source("Freq", "Crossover frequency");
  CObjectInfo target("Old", "old");
  CNameRecorder recorder(target);
  target.CopyFrom(source);
  // Replacing two texts gives one entry, and it holds the new name, so the name is stored before
  // listeners are called.
  EXPECT_EQ((std::vector<std::string>{"Freq"}), recorder.names);
  EXPECT_STREQ("Crossover frequency", target.GetComment());

  // Assignment from any description is CopyFrom.
  CObjectInfo unset(nullptr, nullptr);
  // The reference to the interface selects the assignment from a general description instead of
  // the class's own copy assignment.
  const IConstObjectInfo& other = unset;
  target = other;
  EXPECT_EQ(2, recorder.Count());
  EXPECT_STREQ("", target.GetName());
  EXPECT_STREQ("", target.GetComment());

  // Copying onto itself keeps the texts.
  source.CopyFrom(source);
  EXPECT_STREQ("Freq", source.GetName());
  EXPECT_STREQ("Crossover frequency", source.GetComment());
}

TEST(ObjectInfo, CopyIsIndependentOfItsSource) {
  CObjectInfo source("Mute", "");
  CNameRecorder sourceRecorder(source);
  CObjectInfo copy(source);
  copy.SetName("Solo");
  EXPECT_STREQ("Mute", source.GetName());
  EXPECT_EQ(0, sourceRecorder.Count());
  CNameRecorder copyRecorder(copy);
  source.SetName("Bypass");
  // Listeners stay with the object they were attached to, so a change on one side is not reported
  // on the other, in either direction.
  EXPECT_EQ(0, copyRecorder.Count());
  EXPECT_STREQ("Solo", copy.GetName());
}
