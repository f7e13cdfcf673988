#pragma once
// A skin UI data and an elements handler over a fake timer provider and
// invoker, and a driver that runs both passes of a GUI skin through them, the
// root element's close building the widgets. Tests add elements of their own
// (lambdas) for what the widget families will register later.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/GUI/ResourcesManager.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "Nimbal/SkinEngine/UI/GUISkinData.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"
#include "Platform/Native/Alert.h"
#include "skin/SkinTestSupport.h"
#include "support/FakeThreadInvoker.h"
#include "support/FakeTimerProvider.h"
#include "support/TempFolder.h"

namespace NimbalTest {

// An attribute set from name and value pairs.
inline Nimbal::Containers::CNamedAttributes Attributes(const std::vector<std::pair<const char*, const char*>>& pairs) {
  Nimbal::Containers::CNamedAttributes attributes;
  for (const auto& pair : pairs) attributes.SetAttribute(pair.first, pair.second);
  return attributes;
}

class CSkinUIFixture : public ::testing::Test {
protected:
  CSkinUIFixture()
      : parser(&log),
        data(&timers, &invoker, &log),
        handler(&log, &parser, &data, &Nimbal::GUI::CResourcesManager::GetInstance(), nullptr) {}

  std::string Write(const std::string& text, const std::string& name = "main.xml") {
    const std::string path = folder.Join(name);
    WriteTextFile(path, text);
    return path;
  }

  // The first pass alone.
  bool PreParse(const std::string& text) {
    const std::string path = Write(text);
    parser.Reset();
    parser.SetRootElementName("SKIN");
    handler.RegisterPreParseHandlers();
    return parser.ParseFile(path.c_str());
  }

  // Pre-pass, then the parse with the handler's elements and those `extra`
  // registers; the SKIN close pops its level and builds.
  bool Parse(const std::string& text, const std::function<void()>& extra = nullptr) {
    if (!PreParse(text)) return false;
    const std::string path = folder.Join("main.xml");
    parser.Reset();
    parser.SetRootElementName("SKIN");
    handler.RegisterElementHandlers();
    parser.SetEndElementHandler("SKIN", new CFunctionEndHandler([this] {
      handler.PopParent();
      handler.PopLevel();
      return handler.BuildWidgets();
    }));
    if (extra) extra();
    return parser.ParseFile(path.c_str());
  }

  void OnStart(const char* name, std::function<bool(const Nimbal::Containers::IConstNamedAttributes&)> action) {
    parser.SetStartElementHandler(name, new CFunctionStartHandler(std::move(action)));
  }
  void OnEnd(const char* name, std::function<bool()> action) {
    parser.SetEndElementHandler(name, new CFunctionEndHandler(std::move(action)));
  }

  std::vector<std::string> Messages(int type) const {
    std::vector<std::string> texts;
    for (int i = 0; i < log.GetEntryCount(); ++i) {
      if (log.GetEntry(i).type == type) texts.push_back(log.GetEntry(i).text.GetString());
    }
    return texts;
  }

  // Published objects. The skin refers to a name as a pre-parse records it;
  // Published finds what went into the model under it (read-write parameter
  // unless T says otherwise), or null.
  void ReferTo(const std::string& name) { handler.GetModelFactory().GetExposure()->AddReference(name.c_str()); }
  template <class T = Nimbal::DataModel::Objects::ICaptureParam>
  T* Published(const std::string& name) {
    return Nimbal::SkinEngine::FindObject<T>(&data.GetModel().GetAllObjects(), name.c_str(), false);
  }
  // An element's attributes holding only its id.
  static Nimbal::Containers::CNamedAttributes WithId(const char* id) {
    Nimbal::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("id", id);
    return attributes;
  }
  // What the record shows for value.
  static std::string ValueText(const Nimbal::DataModel::Objects::IConstParamInfo& info, float value) {
    char* text = nullptr;
    info.GetValueToText()->ToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
  }
  static void ExpectRecord(const Nimbal::DataModel::Objects::IConstParamInfo& info, const char* name, int type,
                           float min, float max, float defaultValue) {
    EXPECT_STREQ(info.GetName(), name);
    EXPECT_EQ(info.GetType(), type);
    EXPECT_EQ(info.GetMin(), min);
    EXPECT_EQ(info.GetMax(), max);
    EXPECT_EQ(info.GetDefault(), defaultValue);
  }

  CTempFolder folder;
  CFakeTimerProvider timers;
  CFakeThreadInvoker invoker;
  Nimbal::CoreUtilities::CMemMessageLog log;
  Nimbal::SkinEngine::CSkinParser parser;
  Nimbal::SkinEngine::CGUISkinData data;
  Nimbal::SkinEngine::CSkinUIElementsHandler handler;
};

// The parse reports a skin window showed the user since the last call (its
// message log is emptied after each load), as "title: text"; forgotten once
// read. A load that is to be quiet leaves none with warnings shown.
inline std::vector<std::string> TakeShownReports() {
  std::vector<std::string> reports;
  for (const Platform::Native::CAlertRecord& alert : Platform::Native::ShownAlerts())
    reports.push_back(alert.messageText + ": " + alert.informativeText);
  Platform::Native::ClearShownAlerts();
  return reports;
}

}  // namespace NimbalTest
