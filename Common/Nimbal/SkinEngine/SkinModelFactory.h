#pragma once
// The model factory: reads the MODEL section of a skin into a skin model
// through a skin parser, in up to two passes over the same file. The pre-parse
// creates nothing and records in the exposure which names the file refers to;
// the parse creates an element's object only when its identifier (or one of
// its published sub-names) was referred to. Without a pre-parse the pattern "*"
// is referred to and everything is created.
//
// References between objects are never resolved while reading: each becomes a
// deferred command on one of three queues, run in order when MODEL closes (the
// link phase): pre-link commands, collection count commands, link commands.
// A missing identifier makes the result false but the model is still complete
// and enabled.
//
// Element handlers are registered per element name (see SkinModelElements.cpp)
// and live in files of their own; the shared attribute readers below are public
// because the GUI element handlers use them too. One thread (the parser's).

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Reverse.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/SkinEngine/OpenUrlFunctionWrapperCommand.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinParser.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {
class CParamValueToText;
}
}  // namespace DataModel

namespace SkinEngine {

class CForEachSkinCollection;
class CSkinCollection;
class ISkinCollectionItemFactory;

// Scripts attached to model objects. No creator passes one yet; the factory
// only forwards to it.
class ISkinScriptHost {
public:
  // A handler to connect to the value-changed event of the object `id`, owned
  // by the caller, or null.  [main]
  virtual Core::ICommand* CreateValueChangedHandler(const char* id, const char* script) = 0;
  // The model is complete (its link phase ran).  [main]
  virtual void OnModelComplete(ISkinModel& model) = 0;
  virtual ~ISkinScriptHost() {}
};

class CSkinModelFactory {
public:
  typedef Containers::IConstNamedAttributes IConstNamedAttributes;
  typedef Core::TIReturnCommand<bool> ILinkCommand;
  // An element handler: a member operation of the factory, a free function or
  // a lambda taking the factory first. An empty handler is not registered.
  typedef std::function<bool(CSkinModelFactory&, const IConstNamedAttributes&)> StartHandler;
  typedef std::function<bool(CSkinModelFactory&)> EndHandler;

  // The handlers of one MODEL element in both passes. The pre-parse handlers
  // only record references (AddReference, ReferenceIdList); the parse
  // handlers create objects and queue commands.
  struct SElementHandlers {
    const char* name;
    StartHandler preParseStart;
    EndHandler preParseEnd;
    StartHandler parseStart;
    EndHandler parseEnd;
  };

  // Nothing is owned. The dictionary and the exposure come from the link model
  // when one is given, else from the model. Registers the parse handlers.
  CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model, ISkinModel* linkModel,
                    ISkinScriptHost* scriptHost);
  CSkinModelFactory(const CSkinModelFactory&) = delete;
  CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;
  virtual ~CSkinModelFactory();

  // Passes.  [main]

  // Selects the link model (null: none) and takes the dictionary and the
  // exposure again from it or from the model.
  void SetModel(ISkinModel* linkModel);
  // Pass 1: records the references of the file. False for a parser failure or
  // a pre-parse handler that failed (a formula that does not compile).
  bool PreParse(const char* path);
  // Pass 2, after a pre-parse when one is wanted and none ran yet; otherwise
  // every name counts as referred to ("*").
  bool Parse(const char* path, bool preParse);
  void RegisterPreParseHandlers();
  void RegisterParseHandlers();
  // Hands the definitions to the parser as variables of the skin language.
  void RegisterDefinitions();
  // Empties the persistent and exposed lists and the three command queues
  // (commands destroyed unrun); pre-parsed becomes false.
  void Clear();
  Containers::CNamedAttributes& GetDefinitions() { return m_definitions; }
  bool IsPreParsed() const { return m_preParsed; }

  // Element registration: adds (or replaces, by name) an element's handlers;
  // its parse handlers are registered with the parser at once.  [main]
  void AddElement(const SElementHandlers& handlers);

  // The MODEL element itself.  [main]
  bool OnModelStart(const IConstNamedAttributes& attributes);
  bool OnModelEnd();

  // For the GUI side.  [main]

  // Refers to the value of the attribute when it is present.
  void ExposeAttributeId(const IConstNamedAttributes& attributes, const char* name);
  void AddPersistentId(const char* id);
  void AddExposedId(const char* id);

  // Collections whose content is still being recorded (at most one of the
  // two is set). The GUI side hands over its own item factory for the
  // pending collection of the same kind; with none pending the item factory
  // is destroyed. Both give true.  [main]
  void SetPendingCollection(CSkinCollection* collection);
  void SetPendingForEach(CForEachSkinCollection* collection);
  CSkinCollection* GetPendingCollection() const { return m_pendingCollection; }
  CForEachSkinCollection* GetPendingForEach() const { return m_pendingForEach; }
  bool SetCollectionContent(ISkinCollectionItemFactory* itemFactory);
  bool SetForEachContent(ISkinCollectionItemFactory* itemFactory);

  // What URL actions open documents with; the owner (the GUI) provides it.
  // Null (the default): addresses are refused with a message.  [main]
  void SetDocumentOpener(COpenUrlFunctionWrapperCommand::DocumentOpener opener) { m_opener = opener; }
  COpenUrlFunctionWrapperCommand::DocumentOpener GetDocumentOpener() const { return m_opener; }

  // Queues of the link phase; the factory owns the commands.  [main]
  void AddPreLinkCommand(ILinkCommand* command);
  void AddCollectionCountCommand(Core::ICommand* command);
  void AddLinkCommand(ILinkCommand* command);

  // What element handlers work with.  [main]
  Core::IMessageLog* GetMessageLog() const { return m_log; }
  CSkinParser* GetParser() const { return m_parser; }
  ISkinModel* GetModel() const { return m_model; }
  ISkinModel* GetLinkModel() const { return m_linkModel; }
  ISkinScriptHost* GetScriptHost() const { return m_scriptHost; }
  // Where the deferred commands look identifiers up.
  ISkinDynamicObjectsDictionary* GetDictionary() const { return m_dictionary; }
  ISkinModelExposure* GetExposure() const { return m_exposure; }
  const char* GetPersistentIds() const { return m_persistentIds.GetString(); }
  const char* GetExposedIds() const { return m_exposedIds.GetString(); }
  // type 0 error, 1 warning, 2 information.
  void Log(int type, const char* text) const;
  // The element name as the parser reports it, followed by text.
  void LogElementMessage(int type, const char* text) const;

  // Attribute readers, shared by the element handlers here and in the GUI.  [main]

  // 0 boolean, 1 integer (also "enumeration"), 2 float (absent or other).
  static int ReadParamType(const IConstNamedAttributes& attributes, const char* name);
  // Type, range, default, unit, name and comment, enumeration texts. False
  // when the enumeration texts could not be published.
  bool ReadParamInfo(DataModel::Objects::IParamInfo& info, const IConstNamedAttributes& attributes,
                     const char* prefix);
  bool ReadNameAndComment(DataModel::IObjectInfo& info, const IConstNamedAttributes& attributes, const char* prefix);
  bool ReadValueFormatAttributes(DataModel::Objects::CParamValueToText& valueToText,
                                 const IConstNamedAttributes& attributes);
  // Each also publishes its property parameter (id.enabled ...; the creators
  // of DataModel/ModelPropertyParams.h) when the element has an id and
  // somebody refers to it.
  bool ReadEnabledAttribute(Core::IEnable& target, const IConstNamedAttributes& attributes, const char* prefix);
  bool ReadReverseAttribute(DataModel::IReverse& target, const IConstNamedAttributes& attributes,
                            const char* prefix);
  // name null: "refresh_time_ms".
  bool ReadRefreshTimeAttribute(Core::IRefreshTime& target, const IConstNamedAttributes& attributes,
                                const char* name);
  // A value-curve code, 6 (linear) when absent or unknown.
  static int ReadResponseCurve(const IConstNamedAttributes& attributes, const char* name);
  static DataModel::Objects::MuxFunction ReadMuxFunction(const IConstNamedAttributes& attributes);
  // A new function operation owned by the caller, or null.
  static Math::IFunction* ReadCurveOperation(const IConstNamedAttributes& attributes);
  bool ReadLinkIds(const IConstNamedAttributes& attributes, Core::CCharString& from, Core::CCharString& to);
  bool ReadConnectionIds(const IConstNamedAttributes& attributes, Core::CCharString& id1, Core::CCharString& id2);
  void RecordPersistentAndExposed(const char* id, const IConstNamedAttributes& attributes);
  // Refers to every ";"-separated identifier of the text.
  void ReferenceIdList(const char* ids);
  // Pre-parse helper: refers to `id` when the element is persistent or exposed
  // (such objects must exist whether or not the skin names them).
  void ReferencePersistentOrExposedId(const IConstNamedAttributes& attributes);

private:
  void SelectSources();
  void RegisterHandlers(bool preParse);
  void BeginPass(const char* message);
  void PublishAlive();
  void ApplyRefreshTimes(const IConstNamedAttributes& attributes);
  void MakeListedObjects(const Core::CCharString& ids, bool persistent);
  // After a connect command found its object: when that object belongs to
  // another model (a collection item's), its removal cuts the command's target.
  void WatchBinding(ILinkCommand& command);

  std::list<std::unique_ptr<ILinkCommand>> m_preLinkCommands;
  std::list<std::unique_ptr<Core::ICommand>> m_collectionCountCommands;
  std::list<std::unique_ptr<ILinkCommand>> m_linkCommands;
  Core::CCharString m_persistentIds;
  Core::CCharString m_exposedIds;
  Core::IMessageLog* m_log;
  CSkinParser* m_parser;
  ISkinModel* m_model;
  ISkinModel* m_linkModel;
  ISkinScriptHost* m_scriptHost;
  ISkinDynamicObjectsDictionary* m_dictionary;
  ISkinModelExposure* m_exposure;
  bool m_preParsed;
  CForEachSkinCollection* m_pendingForEach;
  CSkinCollection* m_pendingCollection;
  COpenUrlFunctionWrapperCommand::DocumentOpener m_opener;
  Containers::CNamedAttributes m_definitions;
  std::vector<SElementHandlers> m_elements;
};

// The MODEL elements every factory knows (SkinModelElements.cpp).
void RegisterModelElements(CSkinModelFactory& factory);

}  // namespace SkinEngine
}  // namespace Nimbal
