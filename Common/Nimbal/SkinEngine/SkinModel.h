#pragma once
// The skin model: the data objects a skin works on (parameters, curves,
// strings, surfaces, actions, collections), each published under an identifier
// in the all-objects dictionary as a dynamic object with one member per
// interface. Publication follows flags from the exposure record: bit 0 the
// object, bit 1 its information sub-objects, bits 2 to 4 a parameter's
// ".default", ".min" and ".max". The model also keeps links, disconnectables
// and proxies to cut or refresh, owns adopted objects (newest first), marks
// persistent and exposed objects and keeps one not-found substitute per kind.
// One thread at a time; no locks.

#include <list>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/CaptureObjectProxy.h"
#include "Nimbal/DataModel/DisconnectAndPause.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/Serialization/SerializableNamedValue.h"
#include "Nimbal/SkinEngine/DynamicObjectsDictionary.h"
#include "Nimbal/SkinEngine/ObjectIds.h"
#include "Nimbal/SkinEngine/SkinModelExposure.h"
#include "Nimbal/System/ThreadInvoker.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace SkinEngine {

namespace SkinModelTypes {
using namespace DataModel;
using namespace DataModel::Objects;
typedef TIConstCaptureObjectWrapper<float, IConstParamInfo> IConstParamWrapper;
typedef TICaptureObjectWrapper<float, IConstParamInfo> IParamWrapper;
typedef TIConstCaptureObjectProxy<IConstCaptureParam> IConstParamProxy;
typedef TICaptureObjectProxy<IConstCaptureParam, ICaptureParam> IParamProxy;
typedef TIConstCaptureObjectTimerProxy<IConstCaptureParam> IConstParamTimerProxy;
typedef TICaptureObjectTimerProxy<IConstCaptureParam, ICaptureParam> IParamTimerProxy;
typedef TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo> IConstCurveWrapper;
typedef TIConstCaptureObjectProxy<IConstCaptureCurve> IConstCurveProxy;
typedef TICaptureObjectProxy<IConstCaptureCurve, ICaptureCurve> ICurveProxy;
typedef TIConstCaptureObjectTimerProxy<IConstCaptureCurve> IConstCurveTimerProxy;
// A writable string that can be cut from its source.
typedef TICaptureObjectWrapper<const char*, IConstStringInfo> IStringWrapper;
typedef TIConstCaptureObjectWrapper<const char*, IConstStringInfo> IConstStringWrapper;
typedef TIConstCaptureObjectProxy<IConstCaptureString> IConstStringProxy;
typedef TICaptureObjectProxy<IConstCaptureString, ICaptureString> IStringProxy;
typedef TIConstCaptureObjectTimerProxy<IConstCaptureString> IConstStringTimerProxy;
typedef TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo> IConstSurfaceWrapper;
typedef TIConstCaptureObjectProxy<IConstCaptureSurface> IConstSurfaceProxy;
typedef TICaptureObjectProxy<IConstCaptureSurface, ICaptureSurface> ISurfaceProxy;
typedef TIConstCaptureObjectTimerProxy<IConstCaptureSurface> IConstSurfaceTimerProxy;
}  // namespace SkinModelTypes

class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable {
public:
  typedef DataModel::Objects::CCaptureParam CCaptureParam;

  virtual ~ISkinModel() {}
  virtual const char* GetId() const = 0;        // [main]
  virtual void SetId(const char* id) = 0;       // [main]

  // Substitutes that dependent objects use until the link phase.  [main]
  virtual DataModel::Objects::ICaptureParam& GetNotFoundParam() = 0;
  virtual DataModel::Objects::ICaptureCurve& GetNotFoundCurve() = 0;
  virtual DataModel::Objects::ICaptureString& GetNotFoundString() = 0;
  virtual DataModel::Objects::ICaptureSurface& GetNotFoundSurface() = 0;
  virtual DataModel::Objects::CAction& GetNotFoundAction() = 0;

  virtual System::ITimerProvider* GetTimerProvider() = 0;    // [main]
  virtual System::IThreadInvoker* GetThreadInvoker() = 0;    // [main]

  // Add operations: identifier, object, publication flags, owned. False on a
  // taken identifier or a sub-object that could not be published.  [main]
  virtual bool AddParam(const char* id, CCaptureParam* param, int flags, bool owned) = 0;
  virtual bool AddParam(const char* id, SkinModelTypes::IParamWrapper* param, int flags, bool owned) = 0;
  virtual bool AddParam(const char* id, SkinModelTypes::IParamProxy* param, int flags, bool owned) = 0;
  virtual bool AddParam(const char* id, SkinModelTypes::IParamTimerProxy* param, int flags, bool owned) = 0;
  virtual bool AddConstParam(const char* id, DataModel::Objects::IConstCaptureParam* param, int flags, bool owned) = 0;
  virtual bool AddConstParam(const char* id, SkinModelTypes::IConstParamWrapper* param, int flags, bool owned) = 0;
  virtual bool AddConstParam(const char* id, SkinModelTypes::IConstParamProxy* param, int flags, bool owned) = 0;
  virtual bool AddConstParam(const char* id, SkinModelTypes::IConstParamTimerProxy* param, int flags, bool owned) = 0;
  virtual bool AddCurve(const char* id, DataModel::Objects::ICaptureCurve* curve, int flags, bool owned) = 0;
  virtual bool AddCurve(const char* id, SkinModelTypes::ICurveProxy* curve, int flags, bool owned) = 0;
  virtual bool AddConstCurve(const char* id, DataModel::Objects::IConstCaptureCurve* curve, int flags, bool owned) = 0;
  virtual bool AddConstCurve(const char* id, SkinModelTypes::IConstCurveWrapper* curve, int flags, bool owned) = 0;
  virtual bool AddConstCurve(const char* id, SkinModelTypes::IConstCurveProxy* curve, int flags, bool owned) = 0;
  virtual bool AddConstCurve(const char* id, SkinModelTypes::IConstCurveTimerProxy* curve, int flags, bool owned) = 0;
  virtual bool AddString(const char* id, DataModel::Objects::ICaptureString* text, int flags, bool owned) = 0;
  virtual bool AddString(const char* id, SkinModelTypes::IStringWrapper* text, int flags, bool owned) = 0;
  virtual bool AddString(const char* id, SkinModelTypes::IStringProxy* text, int flags, bool owned) = 0;
  virtual bool AddConstString(const char* id, DataModel::Objects::IConstCaptureString* text, int flags, bool owned) = 0;
  virtual bool AddConstString(const char* id, SkinModelTypes::IConstStringWrapper* text, int flags, bool owned) = 0;
  virtual bool AddConstString(const char* id, SkinModelTypes::IConstStringProxy* text, int flags, bool owned) = 0;
  virtual bool AddConstString(const char* id, SkinModelTypes::IConstStringTimerProxy* text, int flags, bool owned) = 0;
  virtual bool AddSurface(const char* id, SkinModelTypes::ISurfaceProxy* surface, int flags, bool owned) = 0;
  virtual bool AddConstSurface(const char* id, DataModel::Objects::IConstCaptureSurface* surface, int flags,
                               bool owned) = 0;
  virtual bool AddConstSurface(const char* id, SkinModelTypes::IConstSurfaceWrapper* surface, int flags,
                               bool owned) = 0;
  virtual bool AddConstSurface(const char* id, SkinModelTypes::IConstSurfaceProxy* surface, int flags,
                               bool owned) = 0;
  virtual bool AddConstSurface(const char* id, SkinModelTypes::IConstSurfaceTimerProxy* surface, int flags,
                               bool owned) = 0;
  // Always published (flags 7).  [main]
  virtual bool AddAction(const char* id, DataModel::Objects::IConstAction* action, bool owned) = 0;
  virtual bool AddCollection(const char* id, DataModel::IConstCollection* collection, bool owned) = 0;
  virtual bool AddCollection(const char* id, DataModel::ICollection* collection, bool owned) = 0;
  virtual void AddLink(DataModel::IDisconnectAndPause* link, bool owned) = 0;   // [main]
  virtual void AddDisconnectable(Core::IDisconnect* object, bool owned) = 0;     // [main]
  // Adopts the adapter; adopted objects are destroyed newest first.  [main]
  virtual void AddOwnedObject(Core::IDestroy* object) = 0;

  virtual CSkinModelExposure& GetExposure() = 0;                          // [main]
  virtual bool MakePersistent(const char* id, bool track) = 0;            // [main]
  virtual bool Expose(const char* id) = 0;                                // [main]
  virtual const CDynamicObjectsDictionary& GetExposedObjects() const = 0;  // [main]
  virtual CDynamicObjectsDictionary& GetExposedObjects() = 0;
  virtual const CDynamicObjectsDictionary& GetPersistentObjects() const = 0;
  virtual CDynamicObjectsDictionary& GetPersistentObjects() = 0;
  virtual const CDynamicObjectsDictionary& GetAllObjects() const = 0;
  virtual CDynamicObjectsDictionary& GetAllObjects() = 0;
  // Unpublishes; the object itself stays (owned ones until Clear).  [main]
  virtual void RemoveObject(const char* id) = 0;
  virtual Core::IEventProvider& GetPersistentChangeEvent() = 0;  // [main]
  virtual Core::IEventProvider& GetTrackedChangeEvent() = 0;     // [main]
};

class CSkinModel : public virtual ISkinModel {
public:
  using ISkinModel::CCaptureParam;

  // The values of the persistent objects: a snapshot that owns its function
  // clones and texts. Stored as "version" 2 and five lists: "paramStates",
  // "curveStates", "surfaceStates", "stringStates", "collectionCountStates"
  // (the last one only read from version 2 on).
  class CState : public virtual Serialization::ISerializable {
  public:
    typedef std::list<Serialization::TSerializableNamedValue<float>> CParamStates;
    typedef std::list<Serialization::TSerializableNamedTypedPointer<Math::IFunction>> CCurveStates;
    typedef std::list<Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction>> CSurfaceStates;
    typedef std::list<Serialization::TSerializableNamedValue<const char*>> CStringStates;
    typedef std::list<Serialization::TSerializableNamedValue<int>> CCollectionCountStates;

    CState() {}
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;
    ~CState() override { Clear(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // False when a list is partly unreadable; the items before the first bad
    // one of each list are kept.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    void Clear();

    CParamStates& GetParamStates() { return m_params; }
    CCurveStates& GetCurveStates() { return m_curves; }
    CSurfaceStates& GetSurfaceStates() { return m_surfaces; }
    CStringStates& GetStringStates() { return m_strings; }
    CCollectionCountStates& GetCollectionCountStates() { return m_collectionCounts; }
    const CParamStates& GetParamStates() const { return m_params; }
    const CCurveStates& GetCurveStates() const { return m_curves; }
    const CSurfaceStates& GetSurfaceStates() const { return m_surfaces; }
    const CStringStates& GetStringStates() const { return m_strings; }
    const CCollectionCountStates& GetCollectionCountStates() const { return m_collectionCounts; }

  private:
    CParamStates m_params;
    CCurveStates m_curves;  // functions owned
    CSurfaceStates m_surfaces;  // functions owned
    CStringStates m_strings;
    CCollectionCountStates m_collectionCounts;  // identifier + ".count"
  };

  CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker, Core::IMessageLog* log);
  CSkinModel(const CSkinModel&) = delete;
  CSkinModel& operator=(const CSkinModel&) = delete;
  ~CSkinModel() override;

  // Replaces the all-objects dictionary's log; returns the previous one.
  Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) { return m_allObjects.SetMessageLog(log); }

  // The state as the object value "state"; reading applies it only when the
  // whole state could be read.  [main]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  // Fills the snapshot from the persistent objects.  [main]
  void GetState(CState& state) const;
  // Restores collection counts first, resets persistent objects the snapshot
  // does not name to their defaults, then sets the saved values; links are
  // paused and the model disabled meanwhile, and it ends enabled.  [main]
  void SetState(const CState& state);

  const char* GetId() const override { return m_id.GetString(); }
  void SetId(const char* id) override { m_id = id; }

  DataModel::Objects::ICaptureParam& GetNotFoundParam() override { return m_notFoundParam; }
  DataModel::Objects::ICaptureCurve& GetNotFoundCurve() override { return m_notFoundCurve; }
  DataModel::Objects::ICaptureString& GetNotFoundString() override { return m_notFoundString; }
  DataModel::Objects::ICaptureSurface& GetNotFoundSurface() override { return m_notFoundSurface; }
  DataModel::Objects::CAction& GetNotFoundAction() override { return m_notFoundAction; }
  System::ITimerProvider* GetTimerProvider() override { return m_timerProvider; }
  System::IThreadInvoker* GetThreadInvoker() override { return m_threadInvoker; }

  bool AddParam(const char* id, CCaptureParam* param, int flags, bool owned) override;
  bool AddParam(const char* id, SkinModelTypes::IParamWrapper* param, int flags, bool owned) override;
  bool AddParam(const char* id, SkinModelTypes::IParamProxy* param, int flags, bool owned) override;
  bool AddParam(const char* id, SkinModelTypes::IParamTimerProxy* param, int flags, bool owned) override;
  bool AddConstParam(const char* id, DataModel::Objects::IConstCaptureParam* param, int flags, bool owned) override;
  bool AddConstParam(const char* id, SkinModelTypes::IConstParamWrapper* param, int flags, bool owned) override;
  bool AddConstParam(const char* id, SkinModelTypes::IConstParamProxy* param, int flags, bool owned) override;
  bool AddConstParam(const char* id, SkinModelTypes::IConstParamTimerProxy* param, int flags, bool owned) override;
  bool AddCurve(const char* id, DataModel::Objects::ICaptureCurve* curve, int flags, bool owned) override;
  bool AddCurve(const char* id, SkinModelTypes::ICurveProxy* curve, int flags, bool owned) override;
  bool AddConstCurve(const char* id, DataModel::Objects::IConstCaptureCurve* curve, int flags, bool owned) override;
  bool AddConstCurve(const char* id, SkinModelTypes::IConstCurveWrapper* curve, int flags, bool owned) override;
  bool AddConstCurve(const char* id, SkinModelTypes::IConstCurveProxy* curve, int flags, bool owned) override;
  bool AddConstCurve(const char* id, SkinModelTypes::IConstCurveTimerProxy* curve, int flags, bool owned) override;
  bool AddString(const char* id, DataModel::Objects::ICaptureString* text, int flags, bool owned) override;
  bool AddString(const char* id, SkinModelTypes::IStringWrapper* text, int flags, bool owned) override;
  bool AddString(const char* id, SkinModelTypes::IStringProxy* text, int flags, bool owned) override;
  bool AddConstString(const char* id, DataModel::Objects::IConstCaptureString* text, int flags, bool owned) override;
  bool AddConstString(const char* id, SkinModelTypes::IConstStringWrapper* text, int flags, bool owned) override;
  bool AddConstString(const char* id, SkinModelTypes::IConstStringProxy* text, int flags, bool owned) override;
  bool AddConstString(const char* id, SkinModelTypes::IConstStringTimerProxy* text, int flags, bool owned) override;
  bool AddSurface(const char* id, SkinModelTypes::ISurfaceProxy* surface, int flags, bool owned) override;
  bool AddConstSurface(const char* id, DataModel::Objects::IConstCaptureSurface* surface, int flags,
                       bool owned) override;
  bool AddConstSurface(const char* id, SkinModelTypes::IConstSurfaceWrapper* surface, int flags, bool owned) override;
  bool AddConstSurface(const char* id, SkinModelTypes::IConstSurfaceProxy* surface, int flags, bool owned) override;
  bool AddConstSurface(const char* id, SkinModelTypes::IConstSurfaceTimerProxy* surface, int flags,
                       bool owned) override;
  bool AddAction(const char* id, DataModel::Objects::IConstAction* action, bool owned) override;
  bool AddCollection(const char* id, DataModel::IConstCollection* collection, bool owned) override;
  bool AddCollection(const char* id, DataModel::ICollection* collection, bool owned) override;
  void AddLink(DataModel::IDisconnectAndPause* link, bool owned) override;
  void AddDisconnectable(Core::IDisconnect* object, bool owned) override;
  void AddOwnedObject(Core::IDestroy* object) override;

  CSkinModelExposure& GetExposure() override { return m_exposure; }
  bool MakePersistent(const char* id, bool track) override;
  bool Expose(const char* id) override;
  const CDynamicObjectsDictionary& GetExposedObjects() const override { return m_exposedObjects; }
  CDynamicObjectsDictionary& GetExposedObjects() override { return m_exposedObjects; }
  const CDynamicObjectsDictionary& GetPersistentObjects() const override { return m_persistentObjects; }
  CDynamicObjectsDictionary& GetPersistentObjects() override { return m_persistentObjects; }
  const CDynamicObjectsDictionary& GetAllObjects() const override { return m_allObjects; }
  CDynamicObjectsDictionary& GetAllObjects() override { return m_allObjects; }
  void RemoveObject(const char* id) override;
  Core::IEventProvider& GetPersistentChangeEvent() override { return m_persistentChangeEvent; }
  Core::IEventProvider& GetTrackedChangeEvent() override { return m_trackedChangeEvent; }

  // Disables the model, cuts persistent objects' change notification, then
  // disconnects the disconnectables and links and forgets the three lists.
  void DisconnectObjects();
  // DisconnectObjects, empties the dictionaries, destroys adopted objects.
  void Clear();

  bool IsEnabled() const override { return m_enabled; }
  void SetEnabled(bool enabled) override;
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableEvent; }

  // Members of one published object and what its add operation needs.
  struct SPublication;

private:
  bool Add(const char* id, int flags, bool owned, SPublication& publication);
  bool PublishInfos(const char* id, SPublication& publication);
  bool PublishParamSubObjects(const char* id, int flags, SPublication& publication);
  // The change event of a published object, or null.
  static Core::IEventProvider* GetChangeEvent(Runtime::IDynamicObject& object);
  void DisconnectChangeCommands(Runtime::IDynamicObject& object);
  void OnPersistentChange() { m_persistentChangeEvent.Notify(); }
  void OnTrackedChange() { m_trackedChangeEvent.Notify(); }

  std::list<DataModel::IDisconnectAndPause*> m_links;
  std::list<Core::IDisconnect*> m_disconnectables;
  std::list<DataModel::IProxyValueUpdate*> m_proxies;
  std::list<Core::IDestroy*> m_ownedObjects;  // owned, newest first
  DataModel::Objects::CCaptureParam m_notFoundParam;
  DataModel::Objects::CCaptureCurve m_notFoundCurve;
  DataModel::Objects::CCaptureSurface m_notFoundSurface;
  DataModel::Objects::CCaptureString m_notFoundString;
  DataModel::Objects::CAction m_notFoundAction;
  System::ITimerProvider* m_timerProvider;
  System::IThreadInvoker* m_threadInvoker;
  CDynamicObjectsDictionary m_persistentObjects;
  CDynamicObjectsDictionary m_exposedObjects;
  CDynamicObjectsDictionary m_allObjects;
  Core::CCharString m_id;
  Core::CEventProvider m_trackedChangeEvent;
  Core::CEventProvider m_persistentChangeEvent;
  Core::CEventProvider m_enableEvent;
  Core::TCommand<CSkinModel> m_persistentChangeCommand;
  Core::TCommand<CSkinModel> m_trackedChangeCommand;
  bool m_enabled;
  CSkinModelExposure m_exposure;
};

}  // namespace SkinEngine
}  // namespace Nimbal
