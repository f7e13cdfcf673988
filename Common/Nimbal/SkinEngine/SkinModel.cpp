/*
 * Keeps a skin's objects under string ids and publishes each as a dynamic object whose interface
 * pointers it does not own. The typed methods fill an SPublication and pass it to Add, which
 * publishes what the flag bits ask for, takes over owned objects and notes what has to be
 * disconnected later. MakePersistent and Expose enter objects already added into lists that borrow
 * from m_allObjects. Teardown depends on order: DisconnectObjects breaks the connections, then
 * Clear empties the borrowing lists, the main list and finally the owned objects.
 */
#include "Nimbal/SkinEngine/SkinModel.h"

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/CoreUtilities/DestroyAdapter.h"
#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/Runtime/DynamicObject.h"

namespace Nimbal {
namespace SkinEngine {

using namespace SkinModelTypes;
using Core::IValueChangedEventProvider;
using Runtime::CDynamicObject;

// What one add operation publishes: the dynamic object of the main object, its
// information records (suffix and record, published in order), for parameters
// the record that ".default", ".min" and ".max" read (writable when the
// sub-objects may write it), the adoption adapter and the extra list entry.
struct CSkinModel::SPublication {
  // Handed to m_allObjects when flag 1 is set; otherwise it is deleted together with the
  // publication.
  std::unique_ptr<CDynamicObject> object{new CDynamicObject()};
  std::vector<std::pair<const char*, const DataModel::Objects::IConstParamInfo*>> infos;
  const DataModel::Objects::IConstParamInfo* paramInfo = nullptr;
  DataModel::Objects::IParamInfo* writableParamInfo = nullptr;
  // Stays null when the caller keeps ownership of the object.
  std::unique_ptr<Core::IDestroy> adapter;
  Core::IDisconnect* disconnectable = nullptr;
  DataModel::IProxyValueUpdate* proxy = nullptr;
};

namespace {

const char kMissingName[] = "?";

DataModel::Objects::CParamInfo MakeMissingInfo() {
  return DataModel::Objects::CParamInfo(DataModel::Objects::eParamTypeFloat, 0.0f, 0.0f, 0.0f, kMissingName,
                                        kMissingName, "");
}

template <class T>
std::unique_ptr<Core::IDestroy> Adopt(T* object, bool owned) {
  // The adapter lets the single list m_ownedObjects hold objects of unrelated types behind
  // IDestroy.
  return std::unique_ptr<Core::IDestroy>(owned ? new CoreUtilities::TDestroyAdapter<T>(object) : nullptr);
}

// Value objects: value-changed, the read-only interface, the writable one when
// given, the refresh period when given.
template <class IConst, class IWrite>
void AddValueMembers(CDynamicObject& object, IConst* constObject, IWrite* writable, Core::IRefreshTime* refresh) {
  // Passing false leaves ownership outside the dynamic object, so the value object must outlive
  // its entry in m_allObjects. Clear keeps to this by deleting the owned objects last.
  object.AddInterface<IValueChangedEventProvider>(constObject, false);
  object.AddInterface<IConst>(constObject, false);
  if (writable) object.AddInterface<IWrite>(writable, false);
  if (refresh) object.AddInterface<Core::IRefreshTime>(refresh, false);
}

template <class IConst, class IWrite, class T>
CSkinModel::SPublication& Prepare(CSkinModel::SPublication& publication, T* object, bool writable, bool refresh,
                                  bool owned) {
  // The writable and refresh arguments are requests: if the object lacks the interface,
  // dynamic_cast gives null and AddValueMembers leaves it out.
  AddValueMembers<IConst, IWrite>(*publication.object, static_cast<IConst*>(object),
                                  writable ? dynamic_cast<IWrite*>(object) : nullptr,
                                  refresh ? dynamic_cast<Core::IRefreshTime*>(object) : nullptr);
  publication.adapter = Adopt(object, owned);
  return publication;
}

void AddParamInfos(CSkinModel::SPublication& publication, const DataModel::Objects::IConstParamInfo& info) {
  // The address of the record is kept, not a copy, so the record has to live as long as the
  // entries that refer to it.
  publication.infos.emplace_back(".info", &info);
  publication.paramInfo = &info;
}

void AddCurveInfos(CSkinModel::SPublication& publication, const DataModel::Objects::IConstCurveInfo& info) {
  // The paramInfo member stays null for curves, so flags 4, 8 and 16 publish nothing for them.
  publication.infos.emplace_back(".x_info", &info.GetXInfo());
  publication.infos.emplace_back(".y_info", &info.GetYInfo());
}

void AddSurfaceInfos(CSkinModel::SPublication& publication, const DataModel::Objects::IConstSurfaceInfo& info) {
  // As with curves, the axis records are published under flag 2 alone and there are no field
  // sub-objects.
  publication.infos.emplace_back(".x_info", &info.GetXInfo());
  publication.infos.emplace_back(".y_info", &info.GetYInfo());
  publication.infos.emplace_back(".z_info", &info.GetZInfo());
}

// Presents one float of a parameter's info as a parameter of its own, read and written through
// member functions; the const variant below only reads.
typedef DataModel::TCaptureValueWrapper<DataModel::Objects::IParamInfo, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, float, float>
    CParamInfoFieldWrapper;
typedef DataModel::TConstCaptureValueWrapper<DataModel::Objects::IConstParamInfo,
                                             DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo,
                                             float>
    CConstParamInfoFieldWrapper;

}  // namespace

CSkinModel::CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
                       Core::IMessageLog* log)
    : m_notFoundAction(nullptr, false),
      m_timerProvider(timerProvider),
      m_threadInvoker(threadInvoker),
      m_allObjects(log),
      m_persistentChangeCommand(this, &CSkinModel::OnPersistentChange),
      m_trackedChangeCommand(this, &CSkinModel::OnTrackedChange),
      m_enabled(false) {
  // The not-found objects show "?" as their name and a comment that tells the kind of object. One
  // record with range and default 0 also serves as each axis of the curve and the surface.
  const DataModel::Objects::CParamInfo missing = MakeMissingInfo();
  DataModel::Objects::CParamInfo& param = m_notFoundParam.GetParamInfo();
  param.CopyFrom(missing);
  param.SetComment("Parameter not found");

  DataModel::Objects::CCurveInfo& curve = m_notFoundCurve.GetCurveInfo();
  curve.SetXInfo(missing);
  curve.SetYInfo(missing);
  curve.SetName(kMissingName);
  curve.SetComment("Curve not found");

  DataModel::Objects::CSurfaceInfo& surface = m_notFoundSurface.GetSurfaceInfo();
  surface.SetXInfo(missing);
  surface.SetYInfo(missing);
  surface.SetZInfo(missing);
  surface.SetName(kMissingName);
  surface.SetComment("Surface not found");

  DataModel::Objects::CStringInfo& text = m_notFoundString.GetStringInfo();
  text.SetName(kMissingName);
  text.SetComment("String not found");
  m_notFoundString.SetValue(kMissingName);

  m_notFoundAction.GetActionInfo().SetName(kMissingName);
  m_notFoundAction.GetActionInfo().SetComment("Action not found");
}

CSkinModel::~CSkinModel() {
  DisconnectObjects();
  Clear();
}

// The flags are bits: 1 publishes the object under id, 2 its info records, and 4, 8 and 16 the
// ".default", ".min" and ".max" values. With flags 7 a parameter "gain" gives gain, gain.info and
// gain.default. After a failed step the later ones are skipped, but entries already published
// stay.
bool CSkinModel::Add(const char* id, int flags, bool owned, SPublication& publication) {
  bool result = true;
  bool published = true;
  if (flags & 1) {
    published = m_allObjects.Add(id, publication.object.release(), true);
    result = published;
  }
  // Without flag 1 published is still true, so info records can be published on their own; an id
  // that was refused gets none.
  if (published && (flags & 2)) result = PublishInfos(id, publication);
  if (owned) {
    // Ownership passes to the model even if publishing failed, so a caller that passed owned must
    // not delete the object after a false result. With flags 0 nothing will refer to the object
    // and it is deleted at once.
    if (flags != 0) {
      if (publication.adapter) AddOwnedObject(publication.adapter.release());
    } else {
      publication.adapter.reset();
    }
  }
  // This follows the adoption above on purpose: AddOwnedObject inserts at the front, so the field
  // wrappers made here stand before the parameter they read, and Clear deletes them first.
  if (result && publication.paramInfo) result = PublishParamSubObjects(id, flags, publication);
  if (result && flags != 0) {
    // An object whose add failed is entered in neither list, so DisconnectObjects will not call
    // it.
    if (publication.disconnectable) m_disconnectables.push_back(publication.disconnectable);
    if (publication.proxy) m_proxies.push_back(publication.proxy);
  }
  return result;
}

bool CSkinModel::PublishInfos(const char* id, SPublication& publication) {
  for (const auto& info : publication.infos) {
    CDynamicObject* object = new CDynamicObject();
    // The cast serves the parameter type of AddInterface; the record is still published under its
    // const interface.
    object->AddInterface<DataModel::Objects::IConstParamInfo>(
        const_cast<DataModel::Objects::IConstParamInfo*>(info.second), false);
    // The first refused id ends the loop, and records added before it remain. A null id counts as
    // empty, so the entry is then named ".info".
    if (!m_allObjects.Add((std::string(id ? id : "") + info.first).c_str(), object, true)) return false;
  }
  return true;
}

bool CSkinModel::PublishParamSubObjects(const char* id, int flags, SPublication& publication) {
  using DataModel::Objects::IConstParamInfo;
  using DataModel::Objects::IParamInfo;
  // One row describes one field: its flag bit, the suffixes for id and display name, and the
  // member functions that read and write it. The loop below can then treat the three fields alike.
  struct SField {
    int bit;
    const char* suffix;
    const char* nameSuffix;
    float (IConstParamInfo::*getter)() const;
    void (IParamInfo::*setter)(float);
  };
  static const SField kFields[] = {
      {4, ".default", " Default", &IConstParamInfo::GetDefault, &IParamInfo::SetDefault},
      {8, ".min", " Min", &IConstParamInfo::GetMin, &IParamInfo::SetMin},
      {16, ".max", " Max", &IConstParamInfo::GetMax, &IParamInfo::SetMax},
  };
  const IConstParamInfo& info = *publication.paramInfo;
  bool result = true;
  for (const SField& field : kFields) {
    if (!(flags & field.bit)) continue;
    const std::string name = std::string(id ? id : "") + field.suffix;
    DataModel::Objects::CParamInfo record(info);
    // For a parameter named "Gain" the maximum is shown as "Gain Max"; a null name leaves " Max".
    record.SetName((std::string(info.GetName() ? info.GetName() : "") + field.nameSuffix).c_str());
    const float value = (info.*field.getter)();
    bool added = false;
    if (publication.writableParamInfo) {
      // The range is opened fully, because a new limit may lie beyond the old ones. For a
      // parameter from 0 to 10, ".max" has the default 10 but a range from -FLT_MAX to FLT_MAX.
      record.SetMin(-FLT_MAX);
      record.SetMax(FLT_MAX);
      record.SetDefault(value);
      // The wrapper works on the live info through getter and setter, while its own record is a
      // copy made now. It is also given the info's changed event.
      CParamInfoFieldWrapper* wrapper =
          new CParamInfoFieldWrapper(publication.writableParamInfo, field.getter, field.setter, nullptr, nullptr,
                                     &info.GetChangedEvent(), nullptr, nullptr);
      wrapper->GetInfoRecord().CopyFrom(record);
      std::unique_ptr<CDynamicObject> object(new CDynamicObject());
      AddValueMembers<DataModel::Objects::IConstCaptureParam, DataModel::Objects::ICaptureParam>(*object, wrapper,
                                                                                                 wrapper, nullptr);
      added = m_allObjects.Add(name.c_str(), object.release(), true);
      if (added) {
        // The dynamic object refers to the wrapper without owning it, so the model must keep it;
        // if the id was refused, it is deleted right here.
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<CParamInfoFieldWrapper>(wrapper));
      } else {
        delete wrapper;
      }
    } else {
      // A read-only field reads as a fixed point of its own range, except the
      // default, which spans the parameter's range.
      if (field.bit != 4) {
        // For a range of 0 to 10 and a default of 5, ".min" is 0 within 0 to 0, ".max" is 10
        // within 10 to 10, and ".default" is 5 within 0 to 10.
        record.SetMin(value);
        record.SetMax(value);
      }
      record.SetDefault(value);
      CConstParamInfoFieldWrapper* wrapper = new CConstParamInfoFieldWrapper(
          const_cast<IConstParamInfo*>(&info), field.getter, &info.GetChangedEvent(), nullptr, nullptr);
      wrapper->GetInfoRecord().CopyFrom(record);
      std::unique_ptr<CDynamicObject> object(new CDynamicObject());
      AddValueMembers<DataModel::Objects::IConstCaptureParam, DataModel::Objects::ICaptureParam>(*object, wrapper,
                                                                                                 nullptr, nullptr);
      added = m_allObjects.Add(name.c_str(), object.release(), true);
      if (added) {
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<CConstParamInfoFieldWrapper>(wrapper));
      } else {
        delete wrapper;
      }
    }
    // One refused field makes the result false but does not stop the others, unlike in
    // PublishInfos.
    if (!added) result = false;
  }
  return result;
}

// Parameters.

bool CSkinModel::AddParam(const char* id, CCaptureParam* param, int flags, bool owned) {
  SPublication p;
  // The parameter is used before any check, here and in the overloads that follow, so it must not
  // be null.
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, true, false, owned);
  AddParamInfos(p, param->GetInfo());
  // This overload alone hands over a writable info, which makes ".default", ".min" and ".max"
  // writable; the other parameter overloads publish them read-only.
  p.writableParamInfo = &param->GetParamInfo();
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddParam(const char* id, IParamWrapper* param, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, true, false, owned);
  AddParamInfos(p, param->GetInfo());
  // Lets DisconnectObjects detach the wrapper from what it wraps before anything is deleted.
  p.disconnectable = param;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddParam(const char* id, IParamProxy* param, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, true, false, owned);
  AddParamInfos(p, param->GetInfo());
  // Entered in m_proxies once the add has succeeded; the pointer is borrowed there until
  // DisconnectObjects empties the list.
  p.proxy = param;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddParam(const char* id, IParamTimerProxy* param, int flags, bool owned) {
  SPublication p;
  // The second true asks for IRefreshTime to be published too. A timer proxy is not entered in
  // m_proxies.
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, true, true, owned);
  AddParamInfos(p, param->GetInfo());
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstParam(const char* id, IConstCaptureParam* param, int flags, bool owned) {
  SPublication p;
  // The first false keeps ICaptureParam out of the entry even if the object implements it, so the
  // value cannot be written through this id.
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, false, false, owned);
  AddParamInfos(p, param->GetInfo());
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstParam(const char* id, IConstParamWrapper* param, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, false, false, owned);
  AddParamInfos(p, param->GetInfo());
  p.disconnectable = param;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstParam(const char* id, IConstParamProxy* param, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, false, false, owned);
  AddParamInfos(p, param->GetInfo());
  p.proxy = param;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstParam(const char* id, IConstParamTimerProxy* param, int flags, bool owned) {
  SPublication p;
  // Read-only, but with the refresh period published.
  Prepare<IConstCaptureParam, ICaptureParam>(p, param, false, true, owned);
  AddParamInfos(p, param->GetInfo());
  return Add(id, flags, owned, p);
}

// Curves.

bool CSkinModel::AddCurve(const char* id, ICaptureCurve* curve, int flags, bool owned) {
  SPublication p;
  // Flag 2 adds ".x_info" and ".y_info" beside the curve, each as a read-only record.
  Prepare<IConstCaptureCurve, ICaptureCurve>(p, curve, true, false, owned);
  AddCurveInfos(p, curve->GetInfo());
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddCurve(const char* id, ICurveProxy* curve, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureCurve, ICaptureCurve>(p, curve, true, false, owned);
  AddCurveInfos(p, curve->GetInfo());
  p.proxy = curve;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstCurve(const char* id, IConstCaptureCurve* curve, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureCurve, ICaptureCurve>(p, curve, false, false, owned);
  AddCurveInfos(p, curve->GetInfo());
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstCurve(const char* id, IConstCurveWrapper* curve, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureCurve, ICaptureCurve>(p, curve, false, false, owned);
  AddCurveInfos(p, curve->GetInfo());
  // A wrapper is disconnected at teardown, whether or not the model owns it.
  p.disconnectable = curve;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstCurve(const char* id, IConstCurveProxy* curve, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureCurve, ICaptureCurve>(p, curve, false, false, owned);
  AddCurveInfos(p, curve->GetInfo());
  p.proxy = curve;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstCurve(const char* id, IConstCurveTimerProxy* curve, int flags, bool owned) {
  SPublication p;
  // The combination of false and true gives a read-only curve with its refresh period.
  Prepare<IConstCaptureCurve, ICaptureCurve>(p, curve, false, true, owned);
  AddCurveInfos(p, curve->GetInfo());
  return Add(id, flags, owned, p);
}

// Strings.

bool CSkinModel::AddString(const char* id, ICaptureString* text, int flags, bool owned) {
  SPublication p;
  // Strings have no info records, so flag 1 is the one that publishes something; any other nonzero
  // flag still affects ownership and registration in Add.
  Prepare<IConstCaptureString, ICaptureString>(p, text, true, false, owned);
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddString(const char* id, IStringWrapper* text, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureString, ICaptureString>(p, text, true, false, owned);
  p.disconnectable = text;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddString(const char* id, IStringProxy* text, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureString, ICaptureString>(p, text, true, false, owned);
  p.proxy = text;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstString(const char* id, IConstCaptureString* text, int flags, bool owned) {
  SPublication p;
  // Publishes the text for reading, without ICaptureString.
  Prepare<IConstCaptureString, ICaptureString>(p, text, false, false, owned);
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstString(const char* id, IConstStringWrapper* text, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureString, ICaptureString>(p, text, false, false, owned);
  p.disconnectable = text;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstString(const char* id, IConstStringProxy* text, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureString, ICaptureString>(p, text, false, false, owned);
  p.proxy = text;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstString(const char* id, IConstStringTimerProxy* text, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureString, ICaptureString>(p, text, false, true, owned);
  return Add(id, flags, owned, p);
}

// Surfaces.

bool CSkinModel::AddSurface(const char* id, ISurfaceProxy* surface, int flags, bool owned) {
  SPublication p;
  // The surface is writable through its proxy, while its three axis records are published
  // read-only.
  Prepare<IConstCaptureSurface, ICaptureSurface>(p, surface, true, false, owned);
  AddSurfaceInfos(p, surface->GetInfo());
  p.proxy = surface;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstSurface(const char* id, IConstCaptureSurface* surface, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureSurface, ICaptureSurface>(p, surface, false, false, owned);
  AddSurfaceInfos(p, surface->GetInfo());
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstSurface(const char* id, IConstSurfaceWrapper* surface, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureSurface, ICaptureSurface>(p, surface, false, false, owned);
  AddSurfaceInfos(p, surface->GetInfo());
  // Registered for Disconnect like the other wrappers, since it may refer to an object that is
  // deleted before it.
  p.disconnectable = surface;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstSurface(const char* id, IConstSurfaceProxy* surface, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureSurface, ICaptureSurface>(p, surface, false, false, owned);
  AddSurfaceInfos(p, surface->GetInfo());
  p.proxy = surface;
  return Add(id, flags, owned, p);
}

bool CSkinModel::AddConstSurface(const char* id, IConstSurfaceTimerProxy* surface, int flags, bool owned) {
  SPublication p;
  Prepare<IConstCaptureSurface, ICaptureSurface>(p, surface, false, true, owned);
  AddSurfaceInfos(p, surface->GetInfo());
  return Add(id, flags, owned, p);
}

// Actions and collections.

bool CSkinModel::AddAction(const char* id, IConstAction* action, bool owned) {
  SPublication p;
  p.object->AddInterface<IConstAction>(action, false);
  p.adapter = Adopt(action, owned);
  // The value 7 includes bits 2 and 4, but with no infos and no paramInfo only the action itself
  // is published.
  return Add(id, 7, owned, p);
}

bool CSkinModel::AddCollection(const char* id, DataModel::IConstCollection* collection, bool owned) {
  SPublication p;
  p.object->AddInterface<DataModel::IConstCollection>(collection, false);
  p.adapter = Adopt(collection, owned);
  // Disconnecting a collection makes its items let go while the objects they refer to still exist.
  p.disconnectable = collection;
  return Add(id, 7, owned, p);
}

bool CSkinModel::AddCollection(const char* id, DataModel::ICollection* collection, bool owned) {
  SPublication p;
  p.object->AddInterface<DataModel::IConstCollection>(collection, false);
  // GetChangeEvent looks for ICollection, which the read-only overload does not publish, so this
  // is the form that can report changes once made persistent.
  p.object->AddInterface<DataModel::ICollection>(collection, false);
  p.adapter = Adopt(collection, owned);
  p.disconnectable = collection;
  return Add(id, 7, owned, p);
}

void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, bool owned) {
  // The list itself borrows the link. An owned link is disconnected through this list first and
  // deleted later by Clear.
  m_links.push_back(link);
  if (owned) AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::IDisconnectAndPause>(link));
}

void CSkinModel::AddDisconnectable(Core::IDisconnect* object, bool owned) {
  m_disconnectables.push_back(object);
  if (owned) AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::IDisconnect>(object));
}

void CSkinModel::AddOwnedObject(Core::IDestroy* object) {
  // The newest object goes to the front, so Clear deletes in reverse order of adding and an object
  // goes before the earlier ones it may depend on.
  if (object) m_ownedObjects.push_front(object);
}

// Persistence, exposure, removal.

Core::IEventProvider* CSkinModel::GetChangeEvent(Runtime::IDynamicObject& object) {
  // Value objects publish this provider through AddValueMembers. Actions publish neither
  // interface, so they give null and callers connect nothing.
  if (IValueChangedEventProvider* value = Runtime::GetInterface<IValueChangedEventProvider>(object)) {
    return &value->GetValueChangedEventProvider();
  }
  if (DataModel::ICollection* collection = Runtime::GetInterface<DataModel::ICollection>(object)) {
    return &collection->GetChangedEvent();
  }
  return nullptr;
}

void CSkinModel::DisconnectChangeCommands(Runtime::IDynamicObject& object) {
  if (Core::IEventProvider* event = GetChangeEvent(object)) {
    // Both commands are removed without recording whether tracking was asked for in
    // MakePersistent.
    event->Disconnect(&m_persistentChangeCommand);
    event->Disconnect(&m_trackedChangeCommand);
  }
}

bool CSkinModel::MakePersistent(const char* id, bool track) {
  Runtime::IDynamicObject* object = m_allObjects.Find(id);
  // The list borrows the object from m_allObjects. If either step fails, no command is connected.
  if (!object || !m_persistentObjects.Add(id, object, false)) return false;
  if (Core::IEventProvider* event = GetChangeEvent(*object)) {
    event->Connect(m_persistentChangeCommand);
    if (track) event->Connect(m_trackedChangeCommand);
  }
  return true;
}

bool CSkinModel::Expose(const char* id) {
  Runtime::IDynamicObject* object = m_allObjects.Find(id);
  return object && m_exposedObjects.Add(id, object, false);
}

void CSkinModel::RemoveObject(const char* id) {
  // The commands are disconnected while the id can still be found. The borrowing lists then drop
  // the object before m_allObjects, which owns it.
  if (Runtime::IDynamicObject* object = m_allObjects.Find(id)) DisconnectChangeCommands(*object);
  m_exposedObjects.Remove(id);
  m_persistentObjects.Remove(id);
  // Entries such as ".info" or ".min" have ids of their own and stay, and an owned object behind
  // the id lives on until Clear.
  m_allObjects.Remove(id);
}

void CSkinModel::DisconnectObjects() {
  // Listeners hear that the model is disabled while its objects are still connected.
  SetEnabled(false);
  std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> it(m_persistentObjects.CreateObjectIterator());
  // The change commands go first, so changes caused by the disconnecting below are not reported as
  // changes of persistent values.
  for (it->First(); !it->IsEnd(); it->Next()) DisconnectChangeCommands(it->Get());
  for (Core::IDisconnect* object : m_disconnectables) object->Disconnect();
  for (DataModel::IDisconnectAndPause* link : m_links) link->Disconnect();
  // The lists are emptied so that a second call, such as the one Clear makes after the
  // destructor's, does not touch the same objects again.
  m_links.clear();
  m_disconnectables.clear();
  m_proxies.clear();
}

void CSkinModel::Clear() {
  // Repeated here because Clear can be called by itself; deleting objects that are still connected
  // would leave others with dangling pointers.
  DisconnectObjects();
  // Both lists hold objects owned by m_allObjects, so they are emptied before it.
  m_exposedObjects.Clear();
  m_persistentObjects.Clear();
  m_allObjects.Clear();
  std::list<Core::IDestroy*> owned;
  // The loop runs over a local list, so a destructor that reaches the model finds m_ownedObjects
  // empty and cannot disturb the iteration.
  owned.swap(m_ownedObjects);
  for (Core::IDestroy* object : owned) delete object;
}

void CSkinModel::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  // Stored before the event fires, so a listener that asks the model sees the new state. Setting
  // the same state again raises no event.
  m_enabled = enabled;
  m_enableEvent.Notify();
}

}  // namespace SkinEngine
}  // namespace Nimbal
