/*
 * Loads small skin model files on behalf of a plug-in and checks which names end up in the model's
 * object dictionary and with which values. The fixture keeps a temporary folder, a log, product
 * info, two input parameters, the connections that point at them, and two models: the plug-in's
 * own and a shared one. A test writes markup through File, loads it and looks names up through Has
 * or Text. Objects linked from the shared model are the same pointers in both dictionaries, which
 * decides the order in which the models are cleared. The last test goes through the registered
 * loader interface instead of the free functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/PluginSkinModelLoading.h"
#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/ObjectIds.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "support/FakeTimerProvider.h"
#include "support/TempFolder.h"

using namespace Nimbal::Audio::Plugin;
using Nimbal::CoreUtilities::CMemMessageLog;
using Nimbal::DataModel::Objects::CCaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureString;
using Nimbal::DataModel::Objects::IConstParamInfo;
using Nimbal::SkinEngine::CSkinModel;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::CTempFolder;

namespace {

// Holds its two parameters by value, so a reference from GetAt is good for as long as the vector
// lives. The index must be 0 or 1; it isn't checked.
class CInputs : public Nimbal::Containers::IVector<Nimbal::DataModel::TICaptureObject<float, IConstParamInfo>> {
public:
  int GetCount() const override { return 2; }
  const Nimbal::DataModel::TICaptureObject<float, IConstParamInfo>& GetAt(int i) const override { return m_params[i]; }
  Nimbal::DataModel::TICaptureObject<float, IConstParamInfo>& GetAt(int i) override { return m_params[i]; }

private:
  CCaptureParam m_params[2];
};

// A plug-in named "Tester" with two input parameters and no outputs.
class PluginSkinModelLoadingTest : public ::testing::Test {
protected:
  // Sets product info and input parameters in the connections but no output vector, which the
  // first test relies on to get an undefined output count.
  PluginSkinModelLoadingTest() : m_model(&m_timers, nullptr, &m_log), m_shared(&m_timers, nullptr, &m_log) {
    m_product.SetName("Tester");
    m_connections.productInfo = &m_product;
    m_connections.inputParams = &m_inputs;
  }
  // The plug-in model goes first, since it can hold pointers to objects of the shared model.
  ~PluginSkinModelLoadingTest() override {
    m_model.Clear();
    m_shared.Clear();
  }
  // Returns the full path because the loaders take a file path, not markup.
  std::string File(const char* name, const std::string& text) {
    const std::string path = m_folder.Join(name);
    NimbalTest::WriteTextFile(path, text);
    return path;
  }
  bool Has(const char* name) { return m_model.GetAllObjects().Find(name) != nullptr; }
  std::string Text(const char* name) {
    Nimbal::Runtime::IDynamicObject* object = m_model.GetAllObjects().Find(name);
    const IConstCaptureString* text = object ? Nimbal::Runtime::GetInterface<IConstCaptureString>(*object) : nullptr;
    return text && text->GetValue() ? text->GetValue() : "<none>";
  }
  // The id comes from the file's MODEL element.
  bool LoadShared(const char* id) {
    // An empty id still writes the attribute, as id='', which the linking test further down uses
    // to get names without a prefix.
    const std::string text = std::string("<MODEL id='") + id + "'><PARAM id='gain' max='1' exposed='true'/></MODEL>";
    return LoadSharedSkinModel(File("shared.model", text).c_str(), m_shared, &m_log);
  }

  CTempFolder m_folder;
  CFakeTimerProvider m_timers;
  CMemMessageLog m_log;
  Nimbal::DataModel::Objects::CProductInfo m_product;
  CInputs m_inputs;
  CGUIConnections m_connections;
  CSkinModel m_model;
  CSkinModel m_shared;
};

TEST_F(PluginSkinModelLoadingTest, TheModelFileSeesTheVariablesAndOnlyItsReferredPluginObjects) {
  // The defaults hold variables between dollar signs: with two inputs, $PLUGIN_INPUT_PARAMS_COUNT$
  // becomes "2", while an undefined variable stays in the text as written. The param_ids attribute
  // names the second input alone, so dsp.input0 must stay out although the connections hold it
  // too.
  const std::string path = File("model.model",
                                "<MODEL><STRING id='name' default='$PLUGIN_NAME$'/>"
                                "<STRING id='inputs' default='$PLUGIN_INPUT_PARAMS_COUNT$'/>"
                                "<STRING id='outputs' default='$PLUGIN_OUTPUT_PARAMS_COUNT$'/>"
                                "<EXPOSED_OBJECTS param_ids='dsp.input1'/></MODEL>");
  ASSERT_TRUE(LoadPluginSkinModel(path.c_str(), m_model, m_connections, &m_log, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, m_log.GetCount(0));
  EXPECT_EQ("Tester", Text("name"));
  EXPECT_EQ("2", Text("inputs"));
  EXPECT_EQ("$PLUGIN_OUTPUT_PARAMS_COUNT$", Text("outputs"));  // no output vector: not defined
  EXPECT_TRUE(Has("dsp.input1"));
  EXPECT_FALSE(Has("dsp.input0"));
}

// Three outputs against two inputs, so a mix-up of the two counts would show in the variables.
class COutputs : public Nimbal::Containers::IConstVector<
                     Nimbal::DataModel::TIConstCaptureObject<float, IConstParamInfo>> {
public:
  int GetCount() const override { return 3; }
  const Nimbal::DataModel::TIConstCaptureObject<float, IConstParamInfo>& GetAt(int i) const override {
    return m_params[i];
  }

private:
  CCaptureParam m_params[3];
};

// Each variable exists only when the connections hold what it counts or names;
// a later definition replaces an earlier value.
TEST_F(PluginSkinModelLoadingTest, DefinesTheVariablesOfWhatThePluginHas) {
  // One audio input and two audio outputs, the "1" and "2" that head the expected values.
  Nimbal::Audio::DSP::CProcessInfo process(1, 2);
  COutputs outputs;
  CGUIConnections full;
  full.productInfo = &m_product;
  full.processInfo = &process;
  full.inputParams = &m_inputs;
  full.outputParams = &outputs;
  // Entry i here belongs to entry i of the values below; the loop bound of 5 has to follow if a
  // name is added.
  const char* const names[] = {"PLUGIN_AUDIO_INPUTS_COUNT", "PLUGIN_AUDIO_OUTPUTS_COUNT", "PLUGIN_NAME",
                               "PLUGIN_INPUT_PARAMS_COUNT", "PLUGIN_OUTPUT_PARAMS_COUNT"};
  const char* const values[] = {"1", "2", "Tester", "2", "3"};
  Nimbal::Containers::CNamedAttributes variables;
  // Set beforehand to prove replacement: if the earlier value won, index 2 would read "Old" and
  // not "Tester".
  variables.SetAttribute("PLUGIN_NAME", "Old");
  DefinePluginSkinVariables(full, variables);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(nullptr, variables.GetAttribute(names[i])) << names[i];
    EXPECT_STREQ(values[i], variables.GetAttribute(names[i])) << names[i];
  }
  Nimbal::Containers::CNamedAttributes none;
  // Default connections define none of the five names. A count is then absent, not "0".
  DefinePluginSkinVariables(CGUIConnections(), none);
  for (const char* name : names) EXPECT_EQ(nullptr, none.GetAttribute(name)) << name;
}

TEST_F(PluginSkinModelLoadingTest, AFailedPreParseRegistersNothing) {
  // The MODEL element is never closed, so the file can't be parsed. The reference to dsp.input0
  // stands before the point of failure, yet the object must not be registered.
  const std::string path = File("model.model", "<MODEL><EXPOSED_OBJECTS param_ids='dsp.input0'/>");
  EXPECT_FALSE(LoadPluginSkinModel(path.c_str(), m_model, m_connections, &m_log, nullptr, nullptr, nullptr));
  EXPECT_GT(m_log.GetCount(0), 0);
  EXPECT_EQ(0, m_model.GetAllObjects().GetCount());
  // A file that doesn't exist fails the same way. The same model can be used again because the
  // first attempt left it empty.
  EXPECT_FALSE(LoadPluginSkinModel(m_folder.Join("missing.model").c_str(), m_model, m_connections, &m_log, nullptr,
                                   nullptr, nullptr));
  EXPECT_EQ(0, m_model.GetAllObjects().GetCount());
}

TEST_F(PluginSkinModelLoadingTest, SharedObjectsAppearUnderTheSharedIdOnlyWhenReferred) {
  // Loaded first because its id becomes the prefix: id "common" and object "gain" give
  // "common.gain".
  ASSERT_TRUE(LoadShared("common"));
  ASSERT_STREQ("common", m_shared.GetId());
  const std::string path = File("model.model", "<MODEL><EXPOSED_OBJECTS param_ids='common.gain'/></MODEL>");
  ASSERT_TRUE(LoadPluginSkinModel(path.c_str(), m_model, m_connections, &m_log, nullptr, nullptr, &m_shared));
  EXPECT_TRUE(Has("common.gain"));
  // Equal pointers show that the object is linked and not copied, so the shared model has to
  // outlive the entry.
  EXPECT_EQ(m_shared.GetAllObjects().Find("gain"), m_model.GetAllObjects().Find("common.gain"));

  // This model is offered the same shared model, but its file refers to nothing in it. The load
  // succeeds and links nothing.
  CSkinModel other(&m_timers, nullptr, &m_log);
  const std::string plain = File("plain.model", "<MODEL><PARAM id='p' max='1'/></MODEL>");
  ASSERT_TRUE(LoadPluginSkinModel(plain.c_str(), other, m_connections, &m_log, nullptr, nullptr, &m_shared));
  EXPECT_EQ(nullptr, other.GetAllObjects().Find("common.gain"));
  other.Clear();
}

TEST_F(PluginSkinModelLoadingTest, AnEmptySharedIdLinksPlainNamesAndATakenNameStays) {
  // With an empty id both prefix and dot fall away, so the shared parameter would be linked as
  // plain "gain".
  ASSERT_TRUE(LoadShared(""));
  CCaptureParam own;
  // Takes the name first with a borrowed parameter, so that linking has to report false and leave
  // this one in place.
  ASSERT_TRUE(m_model.AddParam("gain", &own, 1, false));
  EXPECT_FALSE(LinkSharedSkinModelObjects(m_model, m_shared, nullptr));
  EXPECT_EQ(&own, Nimbal::Runtime::GetInterface<Nimbal::DataModel::Objects::IConstCaptureParam>(
                      *m_model.GetAllObjects().Find("gain")));
  // Frees the name and lets go of the local parameter. The same call now succeeds, so the earlier
  // false came from the clash.
  m_model.Clear();
  EXPECT_TRUE(LinkSharedSkinModelObjects(m_model, m_shared, nullptr));
  EXPECT_TRUE(Has("gain"));
  m_model.Clear();
}

TEST_F(PluginSkinModelLoadingTest, TheSkinEngineLoaderIsRegisteredAtStartUp) {
  // Nothing in this test registers a loader, so a non-null result shows that it was done before
  // the test ran.
  IPluginSkinModelLoader* loader = GetPluginSkinModelLoader();
  ASSERT_NE(nullptr, loader);
  // The caller owns the returned model, hence the delete before the pointer is used again.
  IPluginSkinModel* model = loader->CreateModel(&m_timers, nullptr);
  ASSERT_NE(nullptr, model->GetSkinModel());
  const std::string path = File("model.model", "<MODEL><EXPOSED_OBJECTS param_ids='dsp.input0'/></MODEL>");
  EXPECT_TRUE(loader->LoadPluginModel(path.c_str(), *model, m_connections, m_log, nullptr, nullptr, nullptr));
  EXPECT_NE(nullptr, model->GetSkinModel()->GetAllObjects().Find("dsp.input0"));
  delete model;

  // What tools are told of a loaded model: its exposed objects and their values.
  model = loader->CreateModel(&m_timers, nullptr);
  // object_ids lists level and label but not hidden, so the report must name the first two and
  // leave out the third.
  const std::string exposing = File("exposing.model",
                                    "<MODEL><PARAM id='level' max='10' default='2.5'/><STRING id='label' default='Hi'/>"
                                    "<PARAM id='hidden' max='1'/>"
                                    "<EXPOSED_OBJECTS object_ids='level;label'/></MODEL>");
  ASSERT_TRUE(loader->LoadPluginModel(exposing.c_str(), *model, m_connections, m_log, nullptr, nullptr, nullptr));
  Nimbal::Core::CCharString report;
  model->DescribeExposedObjects(report);
  const std::string text = report.GetString();
  // The newline in the searched text pins the end of the value: "2.50" would not match.
  EXPECT_NE(std::string::npos, text.find("  level = 2.5\n")) << text;
  EXPECT_NE(std::string::npos, text.find("  label = Hi\n")) << text;
  EXPECT_EQ(std::string::npos, text.find("hidden")) << text;
  delete model;
}

}  // namespace
