#include "Nimbal/Audio/Plugin/PluginSkinModelProxies.h"

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/Plugin/PluginSkinObjects.h"
#include "Nimbal/DataModel/CaptureValueMTProxy.h"
#include "Nimbal/DataModel/ObjectMTProxy.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/ObjectIds.h"
#include "Nimbal/SkinEngine/SkinModel.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

using namespace DataModel;
using namespace DataModel::Objects;
using SkinEngine::ISkinModel;
namespace Types = SkinEngine::SkinModelTypes;

struct SExposedObject;

struct SInvokers {
  System::IThreadInvoker* editor;
  System::IThreadInvoker* target;
};

// One kind of exposed object: the member that identifies it, the record's
// question about its name, and how its proxy is made and published.
struct SKind {
  void* (*findMember)(Runtime::IDynamicObject& object);
  EExposureQuery query;
  bool (*publish)(ISkinModel& editor, const SExposedObject& object, int mask, const SInvokers& invokers);
};

struct SExposedObject {
  std::string name;  // as published in the editor model
  const SKind* kind;
  void* member;  // the object as the interface its kind looked for
};

template <class I>
void* FindMember(Runtime::IDynamicObject& object) {
  return Runtime::GetInterface<I>(object);
}

// Creates the proxy (which waits for its connection on the target's thread)
// and hands it to the editor model, which owns it whatever the add's result.
template <class Proxy, class Target, class Published, bool (ISkinModel::*Add)(const char*, Published*, int, bool)>
bool PublishProxy(ISkinModel& editor, const SExposedObject& object, int mask, const SInvokers& invokers) {
  Published* proxy = new Proxy(*static_cast<Target*>(object.member), invokers.editor, invokers.target);
  return (editor.*Add)(object.name.c_str(), proxy, mask, true);
}

// In the order they are tried: the first member an object has decides, so a
// read-write object, which also offers its read-only member, is published
// once, read-write.
const SKind kKinds[] = {
    {&FindMember<ICaptureSurface>, eSurfaceQuery,
     &PublishProxy<CCaptureSurfaceMTProxy, ICaptureSurface, Types::ISurfaceProxy, &ISkinModel::AddSurface>},
    {&FindMember<IConstCaptureSurface>, eSurfaceQuery,
     &PublishProxy<CConstCaptureSurfaceMTProxy, IConstCaptureSurface, Types::IConstSurfaceProxy,
                   &ISkinModel::AddConstSurface>},
    {&FindMember<ICaptureCurve>, eCurveQuery,
     &PublishProxy<CCaptureCurveMTProxy, ICaptureCurve, Types::ICurveProxy, &ISkinModel::AddCurve>},
    {&FindMember<IConstCaptureCurve>, eCurveQuery,
     &PublishProxy<CConstCaptureCurveMTProxy, IConstCaptureCurve, Types::IConstCurveProxy,
                   &ISkinModel::AddConstCurve>},
    {&FindMember<ICaptureParam>, eParamQuery,
     &PublishProxy<CCaptureParamMTProxy, ICaptureParam, Types::IParamProxy, &ISkinModel::AddParam>},
    {&FindMember<IConstCaptureParam>, eParamQuery,
     &PublishProxy<CConstCaptureParamMTProxy, IConstCaptureParam, Types::IConstParamProxy,
                   &ISkinModel::AddConstParam>},
    {&FindMember<ICaptureString>, eStringQuery,
     &PublishProxy<CCaptureStringMTProxy, ICaptureString, Types::IStringProxy, &ISkinModel::AddString>},
    {&FindMember<IConstCaptureString>, eStringQuery,
     &PublishProxy<CConstCaptureStringMTProxy, IConstCaptureString, Types::IConstStringProxy,
                   &ISkinModel::AddConstString>},
};

// Lists the plug-in model's exposed objects of the kinds above with their
// published names.  [plug-in model's thread]
class CExposedObjectsReader {
public:
  explicit CExposedObjectsReader(ISkinModel& model) : m_model(model) {}

  void Read() {
    std::string prefix = m_model.GetId();
    if (!prefix.empty()) prefix += '.';
    SkinEngine::CDynamicObjectsDictionary& exposed = m_model.GetExposedObjects();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(exposed.CreateIdIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(exposed.CreateObjectIterator());
    for (names->First(), objects->First(); !names->IsDone() && !objects->IsEnd(); names->Next(), objects->Next()) {
      for (const SKind& kind : kKinds) {
        if (void* member = kind.findMember(objects->Get())) {
          m_objects.push_back(SExposedObject{prefix + names->GetCurrent(), &kind, member});
          break;
        }
      }
    }
  }
  const std::vector<SExposedObject>& GetObjects() const { return m_objects; }

private:
  ISkinModel& m_model;
  std::vector<SExposedObject> m_objects;
};

int GetMask(SkinEngine::ISkinModelExposure* exposure, const SExposedObject& object) {
  const int mask = GetExposureMask(exposure, object.kind->query, object.name.c_str());
  // The record only gates strings; a referred one is published whole.
  if (object.kind->query == eStringQuery) return mask != 0 ? 7 : 0;
  return mask;
}

}  // namespace

bool CreatePluginSkinModelProxies(SkinEngine::ISkinModel& editorModel, SkinEngine::ISkinModel& pluginModel,
                                  SkinEngine::ISkinModelExposure* editorExposure) {
  System::IThreadInvoker* const editorInvoker = editorModel.GetThreadInvoker();
  System::IThreadInvoker* const targetInvoker = pluginModel.GetThreadInvoker();
  if (!editorInvoker || !targetInvoker) return false;

  // The dictionary belongs to the plug-in model's thread, where skin
  // collections may add and remove objects: it is only read there.
  CExposedObjectsReader reader(pluginModel);
  Core::TCommand<CExposedObjectsReader> read(&reader, &CExposedObjectsReader::Read);
  if (!targetInvoker->Invoke(&read, false)) return false;

  const SInvokers invokers{editorInvoker, targetInvoker};
  bool result = true;
  for (const SExposedObject& object : reader.GetObjects()) {
    const int mask = GetMask(editorExposure, object);
    if (mask == 0) continue;
    result = object.kind->publish(editorModel, object, mask, invokers) && result;
  }
  return result;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
