// The state of a skin model: the values of its persistent objects, taken as a
// snapshot, stored as named values and applied again.

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/Serialization/StdContainerSerializer.h"
#include "Nimbal/SkinEngine/CollectionCountRange.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/SkinModel.h"

namespace Nimbal {
namespace SkinEngine {

using DataModel::Objects::ICaptureCurve;
using DataModel::Objects::ICaptureParam;
using DataModel::Objects::ICaptureString;
using DataModel::Objects::ICaptureSurface;
using DataModel::Objects::IConstCaptureString;
using Serialization::TStdContainerDeSerializer;
using Serialization::TStdContainerSerializer;

namespace {

const int kStateVersion = 2;
const char kCountSuffix[] = ".count";
const size_t kCountSuffixLength = sizeof(kCountSuffix) - 1;

template <class C>
bool WriteList(Serialization::IWriteDataStream& stream, const char* name, const C& list, const char* prefix) {
  return stream.WriteObject(name, TStdContainerSerializer<C>(list, prefix));
}

template <class C>
bool ReadList(const Serialization::IReadDataStream& stream, const char* name, C& list, const char* prefix) {
  TStdContainerDeSerializer<typename C::value_type, C> reader(list, prefix);
  return stream.ReadObject(name, reader);
}

// Each item's function is deleted before the list drops the items, while it can still be reached
// through them.
template <class C>
void DeleteFunctions(C& list) {
  for (auto& item : list) item.DeleteObject();
  list.clear();
}

// The identifier of a collection count item, or false when the name is not an
// identifier followed by ".count".
bool GetCollectionId(const char* name, std::string& id) {
  // "voices.count" has 12 characters, 6 of them the suffix, so id becomes "voices". A bare
  // ".count" is refused, as it would leave an empty id.
  const size_t length = std::strlen(name);
  if (length <= kCountSuffixLength || std::strcmp(name + length - kCountSuffixLength, kCountSuffix) != 0) return false;
  id.assign(name, length - kCountSuffixLength);
  return true;
}

}  // namespace

// Each call stands before "&& result", so a failed write does not keep the later lists from being
// written; the result tells whether all of them succeeded.
bool CSkinModel::CState::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteInt("version", kStateVersion);
  result = WriteList(stream, "paramStates", m_params, "param") && result;
  result = WriteList(stream, "curveStates", m_curves, "curve") && result;
  result = WriteList(stream, "surfaceStates", m_surfaces, "surface") && result;
  result = WriteList(stream, "stringStates", m_strings, "string") && result;
  return WriteList(stream, "collectionCountStates", m_collectionCounts, "collection") && result;
}

// Starts from an empty state and reads on after a failed list, as Serialize writes on. Whether the
// version could be read is not part of the result; a version below 2 leaves the collection counts
// empty, so SetState then changes no count.
bool CSkinModel::CState::DeSerialize(const Serialization::IReadDataStream& stream) {
  Clear();
  int version = 0;
  stream.ReadInt("version", &version);
  bool result = ReadList(stream, "paramStates", m_params, "param");
  result = ReadList(stream, "curveStates", m_curves, "curve") && result;
  result = ReadList(stream, "surfaceStates", m_surfaces, "surface") && result;
  result = ReadList(stream, "stringStates", m_strings, "string") && result;
  // Older states carry no collection counts that can be trusted.
  if (version >= 2) result = ReadList(stream, "collectionCountStates", m_collectionCounts, "collection") && result;
  return result;
}

// GetState fills the curve and surface lists with clones, so these two are deleted item by item;
// the other lists are simply cleared.
void CSkinModel::CState::Clear() {
  m_params.clear();
  DeleteFunctions(m_curves);
  DeleteFunctions(m_surfaces);
  m_strings.clear();
  m_collectionCounts.clear();
}

// Walks the persistent objects twice, counts first and values second. The id and object iterators
// advance together and only the objects are tested for the end, so both must give the same order
// and number of items.
void CSkinModel::GetState(CState& state) const {
  state.Clear();
  std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(
      m_persistentObjects.CreateConstObjectIterator());
  std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(m_persistentObjects.CreateIdIterator());

  for (objects->First(), ids->First(); !objects->IsEnd(); objects->Next(), ids->Next()) {
    if (const DataModel::ICollection* collection = Runtime::GetInterface<DataModel::ICollection>(objects->Get())) {
      // The suffix keeps the count apart from a value stored under the same id; GetCollectionId
      // strips it again in SetState.
      state.GetCollectionCountStates().emplace_back((std::string(ids->GetCurrent()) + kCountSuffix).c_str(),
                                                    collection->GetCount());
    }
  }
  for (objects->First(), ids->First(); !objects->IsEnd(); objects->Next(), ids->Next()) {
    const Runtime::IDynamicObject& object = objects->Get();
    const char* id = ids->GetCurrent();
    // The four tests are not exclusive: an object with several of these interfaces gets an entry
    // in each matching list.
    if (const ICaptureParam* param = Runtime::GetInterface<ICaptureParam>(object)) {
      state.GetParamStates().emplace_back(id, param->GetValue());
    }
    if (const ICaptureCurve* curve = Runtime::GetInterface<ICaptureCurve>(object)) {
      // A clone, so the snapshot stays as it is when the live curve changes later; Clear() deletes
      // it.
      state.GetCurveStates().emplace_back(id, curve->GetValue().Clone());
    }
    if (const ICaptureSurface* surface = Runtime::GetInterface<ICaptureSurface>(object)) {
      state.GetSurfaceStates().emplace_back(id, surface->GetValue().Clone());
    }
    if (const IConstCaptureString* text = Runtime::GetInterface<IConstCaptureString>(object)) {
      state.GetStringStates().emplace_back(id, text->GetValue());
    }
  }
}

// Applies a snapshot in an order that matters: counts, then defaults for objects it does not name,
// then the stored values, all while the model is disabled and its links are paused. Nothing in
// between returns early; a new exit would have to resume the links and enable the model again.
void CSkinModel::SetState(const CState& state) {
  SetEnabled(false);
  for (DataModel::IDisconnectAndPause* link : m_links) link->Pause(true);
  for (DataModel::IProxyValueUpdate* proxy : m_proxies) proxy->Update();

  // Counts first: changing one creates or destroys the items whose values follow.
  std::string id;
  for (const auto& item : state.GetCollectionCountStates()) {
    // An entry whose name lacks the suffix, or whose collection is not found, is skipped, and the
    // rest of the snapshot is still applied.
    if (!GetCollectionId(item.GetName(), id)) continue;
    auto* collection = FindObject<DataModel::ICollection>(&m_persistentObjects, id.c_str(), true);
    if (!collection) continue;
    // The stored count is limited first and the limited value compared, so SetCount runs only for
    // a real change.
    const int count = ClampCollectionCount(*collection, item.GetValue());
    if (count != collection->GetCount()) collection->SetCount(count);
  }

  // What the snapshot does not name goes back to its default.
  std::set<std::string> named;
  for (const auto& item : state.GetParamStates()) named.insert(item.GetName());
  for (const auto& item : state.GetCurveStates()) named.insert(item.GetName());
  for (const auto& item : state.GetSurfaceStates()) named.insert(item.GetName());
  for (const auto& item : state.GetStringStates()) named.insert(item.GetName());
  for (const auto& item : state.GetCollectionCountStates()) named.insert(item.GetName());
  // The names are copied and the iterator destroyed before any value is set. Each object is then
  // looked up again by name, and one that is no longer found is skipped.
  std::vector<std::string> unnamed;
  {
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(m_persistentObjects.CreateIdIterator());
    for (ids->First(); !ids->IsDone(); ids->Next()) {
      if (!named.count(ids->GetCurrent())) unnamed.push_back(ids->GetCurrent());
    }
  }
  for (const std::string& name : unnamed) {
    Runtime::IDynamicObject* object = m_persistentObjects.Find(name.c_str());
    if (!object) continue;
    if (ICaptureParam* param = Runtime::GetInterface<ICaptureParam>(*object)) {
      param->SetValue(param->GetInfo().GetDefault());
    } else if (ICaptureCurve* curve = Runtime::GetInterface<ICaptureCurve>(*object)) {
      curve->SetValue(curve->GetInfo().GetDefaultCurve());
    } else if (ICaptureString* text = Runtime::GetInterface<ICaptureString>(*object)) {
      text->SetValue(text->GetInfo().GetDefault());
    }
  }

  for (const auto& item : state.GetParamStates()) {
    if (auto* param = FindObject<ICaptureParam>(&m_persistentObjects, item.GetName(), true)) {
      param->SetValue(item.GetValue());
    }
  }
  for (const auto& item : state.GetCurveStates()) {
    // An entry without a curve is skipped and, since its name was counted as named above, the
    // object was not reset either and keeps its present curve.
    if (!item.GetObject()) continue;
    if (auto* curve = FindObject<ICaptureCurve>(&m_persistentObjects, item.GetName(), true)) {
      curve->SetValue(*item.GetObject());
    }
  }
  for (const auto& item : state.GetSurfaceStates()) {
    if (!item.GetObject()) continue;
    if (auto* surface = FindObject<ICaptureSurface>(&m_persistentObjects, item.GetName(), true)) {
      surface->SetValue(*item.GetObject());
    }
  }
  for (const auto& item : state.GetStringStates()) {
    if (auto* text = FindObject<ICaptureString>(&m_persistentObjects, item.GetName(), true)) {
      text->SetValue(item.GetValue());
    }
  }

  for (DataModel::IDisconnectAndPause* link : m_links) link->Pause(false);
  SetEnabled(true);
}

bool CSkinModel::Serialize(Serialization::IWriteDataStream& stream) const {
  CState state;
  GetState(state);
  return stream.WriteObject("state", state);
}

// The state is read in full before the model is touched, so a failed read leaves the current
// values in place.
bool CSkinModel::DeSerialize(const Serialization::IReadDataStream& stream) {
  CState state;
  if (!stream.ReadObject("state", state)) return false;
  SetState(state);
  return true;
}

}  // namespace SkinEngine
}  // namespace Nimbal
