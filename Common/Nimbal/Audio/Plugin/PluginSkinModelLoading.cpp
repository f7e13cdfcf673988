/*
 * Builds skin models from files and adapts the skin engine's model to the interface the plug-in
 * model holds. The loader registers itself during static initialisation; a caller then makes a
 * model with CreateModel and passes it back to one of the load methods, which unwrap the engine's
 * model and forward to the free functions below. A plug-in load runs on a single factory, which
 * carries the definitions and the exposure record from step to step. A shared model has to be
 * filled before a plug-in model links to it, because linking takes the objects exposed at that
 * moment.
 */
#include "Nimbal/Audio/Plugin/PluginSkinModelLoading.h"

#include <memory>
#include <string>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/PluginSkinObjects.h"
#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"
#include "Nimbal/SkinEngine/SkinParser.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

// Attributes are set as text, so the count is formatted in decimal first: 2 is stored as "2".
void SetCount(Containers::CNamedAttributes& variables, const char* name, int count) {
  Core::CCharString text;
  Core::IntegerToString(count, text);
  variables.SetAttribute(name, text.GetString());
}

// A skin model as the plug-in model holder sees it.
class CPluginSkinModel : public IPluginSkinModel {
public:
  CPluginSkinModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker)
      : m_model(timers, invoker, nullptr) {}
  // Empties the model while m_model is still whole; the member's own destructor runs only after
  // this body.
  ~CPluginSkinModel() override { m_model.Clear(); }

  bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_model.Serialize(stream); }
  bool DeSerialize(const Serialization::IReadDataStream& stream) override { return m_model.DeSerialize(stream); }
  const char* GetId() const override { return m_model.GetId(); }
  void SetLoadLog(Core::IMessageLog* log) override { m_model.SetMessageLog(log); }
  Core::IEventProvider& GetPersistentChangeEvent() override { return m_model.GetPersistentChangeEvent(); }
  Core::IEventProvider& GetTrackedChangeEvent() override { return m_model.GetTrackedChangeEvent(); }
  SkinEngine::ISkinModel* GetSkinModel() override { return &m_model; }
  const SkinEngine::ISkinModel* GetSkinModel() const override { return &m_model; }
  void DescribeExposedObjects(Core::CCharString& out) override;

private:
  SkinEngine::CSkinModel m_model;
};

// Walks the exposed ids and looks each one up again to learn its kind. The parameter interface is
// tried first, so an object offering both a value and a text is listed with its number. An id
// whose lookup gives null still gets its line, without a value.
void CPluginSkinModel::DescribeExposedObjects(Core::CCharString& out) {
  using namespace DataModel::Objects;
  SkinEngine::CDynamicObjectsDictionary& exposed = m_model.GetExposedObjects();
  std::unique_ptr<Containers::IConstValueIterator<const char*>> names(exposed.CreateIdIterator());
  Core::CCharString line;
  for (names->First(); !names->IsDone(); names->Next()) {
    const char* id = names->GetCurrent();
    Runtime::IDynamicObject* object = exposed.Find(id);
    const IConstCaptureParam* param = object ? Runtime::GetInterface<IConstCaptureParam>(*object) : nullptr;
    const IConstCaptureString* text = object ? Runtime::GetInterface<IConstCaptureString>(*object) : nullptr;
    if (param != nullptr) {
      // %g keeps six significant digits, so 0.5 prints as "0.5" and 0.1234567 as "0.123457".
      line.Format("  %s = %g\n", id, double(param->GetValue()));
    } else if (text != nullptr) {
      // A null text must not reach %s, so it is printed as an empty value after the equals sign.
      line.Format("  %s = %s\n", id, text->GetValue() ? text->GetValue() : "");
    } else {
      line.Format("  %s\n", id);
    }
    out.Append(line);
  }
}

// Declared before g_registered, which stores its address: objects of one file are initialised in
// order. The atomic that receives it is constant-initialised, so no later start-up step resets it
// to null.
CPluginSkinModelLoader g_loader;

// Plug-in models load through the skin engine from start-up on.
const bool g_registered = (SetPluginSkinModelLoader(&g_loader), true);

}  // namespace

// The caller owns the returned model; the loader keeps no reference to it.
IPluginSkinModel* CPluginSkinModelLoader::CreateModel(System::ITimerProvider* timers,
                                                      System::IThreadInvoker* invoker) {
  return new CPluginSkinModel(timers, invoker);
}

bool CPluginSkinModelLoader::LoadPluginModel(const char* file, IPluginSkinModel& model,
                                             const IPluginGUIConnections& connections, Core::IMessageLog& log,
                                             Core::ICommand* persistentChanged, Core::ICommand* notifyingChanged,
                                             IPluginSkinModel* shared) {
  // A model with nothing of the skin engine behind it cannot be filled: the load returns false
  // before the file is opened and without a message in the log. A shared model in the same state
  // is treated as no shared model, and the load goes on unlinked.
  SkinEngine::ISkinModel* target = model.GetSkinModel();
  if (!target) return false;
  return LoadPluginSkinModel(file, *target, connections, &log, persistentChanged, notifyingChanged,
                             shared ? shared->GetSkinModel() : nullptr);
}

bool CPluginSkinModelLoader::LoadSharedModel(const char* file, IPluginSkinModel& model, Core::IMessageLog& log) {
  SkinEngine::ISkinModel* target = model.GetSkinModel();
  return target && LoadSharedSkinModel(file, *target, &log);
}

// Sets only what the connections can supply, so a missing vector leaves its variable undefined,
// while an empty one defines it as "0".
void DefinePluginSkinVariables(const IPluginGUIConnections& connections, Containers::CNamedAttributes& variables) {
  if (const DSP::IProcessInfo* process = connections.GetProcessInfo()) {
    SetCount(variables, "PLUGIN_AUDIO_INPUTS_COUNT", process->GetInputs().GetCount());
    SetCount(variables, "PLUGIN_AUDIO_OUTPUTS_COUNT", process->GetOutputs().GetCount());
  }
  if (const DataModel::Objects::IConstProductInfo* product = connections.GetProductInfo()) {
    variables.SetAttribute("PLUGIN_NAME", product->GetName());
  }
  if (const InputParams* inputs = connections.GetInputParams()) {
    SetCount(variables, "PLUGIN_INPUT_PARAMS_COUNT", inputs->GetCount());
  }
  if (const OutputParams* outputs = connections.GetOutputParams()) {
    SetCount(variables, "PLUGIN_OUTPUT_PARAMS_COUNT", outputs->GetCount());
  }
}

bool LoadPluginSkinModel(const char* path, SkinEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                         Core::IMessageLog* log, Core::ICommand* first, Core::ICommand* second,
                         SkinEngine::ISkinModel* shared) {
  SkinEngine::CSkinParser parser(log);
  SkinEngine::CSkinModelFactory factory(log, &parser, &model, nullptr, nullptr);
  // The variables go in before the factory first reads the file, so that both passes run with the
  // same definitions.
  DefinePluginSkinVariables(connections, factory.GetDefinitions());
  // Registration needs the names the pre-parse records; the parse needs the
  // registered objects to link to.
  if (!factory.PreParse(path)) return false;
  // The two null commands are the ones reserved for MIDI input and output mappings; Subscribe
  // skips null, so mappings report through first and second alone.
  RegisterPluginSkinObjects(connections, model, factory.GetExposure(), first, second, nullptr, nullptr);
  // Linking comes after the pre-parse because it filters by the recorded names. Its result is not
  // passed on: a name already taken does not stop the parse.
  if (shared) LinkSharedSkinModelObjects(model, *shared, factory.GetExposure());
  return factory.Parse(path, true);
}

bool LoadSharedSkinModel(const char* path, SkinEngine::ISkinModel& model, Core::IMessageLog* log) {
  SkinEngine::CSkinParser parser(log);
  SkinEngine::CSkinModelFactory factory(log, &parser, &model, nullptr, nullptr);
  return factory.Parse(path, true);
}

bool LinkSharedSkinModelObjects(SkinEngine::ISkinModel& model, SkinEngine::ISkinModel& shared,
                                SkinEngine::ISkinModelExposure* exposure) {
  SkinEngine::CDynamicObjectsDictionary& exposed = shared.GetExposedObjects();
  std::unique_ptr<Containers::IConstValueIterator<const char*>> names(exposed.CreateIdIterator());
  std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(exposed.CreateObjectIterator());
  // With the id "common", an object exposed as "zoom" is linked as "common.zoom"; with an empty id
  // it stays "zoom".
  const std::string prefix = *shared.GetId() ? std::string(shared.GetId()) + "." : std::string();
  bool result = true;
  // Names and objects come from two iterators over the same dictionary and are paired by position,
  // so both must advance together, also when an entry is skipped.
  for (names->First(), objects->First(); !names->IsDone() && !objects->IsEnd(); names->Next(), objects->Next()) {
    const std::string name = prefix + names->GetCurrent();
    // The curve flags are asked for whatever the object's kind, and only zero or not matters here.
    // Without a record every object is linked.
    if (exposure && exposure->GetCurveFlags(name.c_str()) == 0) continue;
    // Add stands before "&& result" so that one failure does not keep the remaining objects from
    // being added. The false leaves ownership with the shared model, which must therefore outlive
    // this model's use of them.
    result = model.GetAllObjects().Add(name.c_str(), &objects->Get(), false) && result;
  }
  return result;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
