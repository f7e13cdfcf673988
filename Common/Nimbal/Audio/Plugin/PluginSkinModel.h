#pragma once
// What the plug-in model needs of a skin data model and of the code that builds
// and loads one. The skin model bridge provides both over the skin engine; the
// plug-in model itself depends only on these interfaces. Every call runs on
// the shared message-loop thread of the bundle.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/System/ThreadInvoker.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace Core {
class CCharString;
}
namespace SkinEngine {
class ISkinModel;
}
namespace Audio {
namespace Plugin {

class IPluginGUIConnections;

// A skin data model as the plug-in model holds it. Its state is that of its
// persistent objects; deleting it stops its timers.
class IPluginSkinModel : public virtual Serialization::ISerializable {
public:
  // The model's identifier, "" when it has none. [message-loop]
  virtual const char* GetId() const = 0;
  // Where loading reports; null detaches the log. [message-loop]
  virtual void SetLoadLog(Core::IMessageLog* log) = 0;
  // Fires when any persistent object changes value. [message-loop]
  virtual Core::IEventProvider& GetPersistentChangeEvent() = 0;
  // Fires when a persistent object made persistent with notification changes. [message-loop]
  virtual Core::IEventProvider& GetTrackedChangeEvent() = 0;
  // The model as the skin engine sees it (null when there is none behind it). [any]
  virtual SkinEngine::ISkinModel* GetSkinModel() = 0;
  virtual const SkinEngine::ISkinModel* GetSkinModel() const = 0;
  // Appends one line per exposed object for tools: "  <id> = <value>" for
  // parameters and texts, "  <id>" for other kinds. [message-loop]
  virtual void DescribeExposedObjects(Core::CCharString& out) {}
  virtual ~IPluginSkinModel() {}
};

class IPluginSkinModelLoader {
public:
  // A new empty model whose timers run on `timers` and deferred commands
  // through `invoker`. [message-loop]
  virtual IPluginSkinModel* CreateModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker) = 0;
  // Fills an instance model from `file` with the plug-in's objects of
  // `connections`, linked to `shared` when given; the two commands follow the
  // plug-in objects' persistent changes. Errors go to `log`. [message-loop]
  virtual bool LoadPluginModel(const char* file, IPluginSkinModel& model, const IPluginGUIConnections& connections,
                               Core::IMessageLog& log, Core::ICommand* persistentChanged,
                               Core::ICommand* notifyingChanged, IPluginSkinModel* shared) = 0;
  // Fills a model from `file` alone, without plug-in objects (the model shared
  // by every instance). Errors go to `log`. [message-loop]
  virtual bool LoadSharedModel(const char* file, IPluginSkinModel& model, Core::IMessageLog& log) = 0;
  virtual ~IPluginSkinModelLoader() {}
};

// The loader plug-in models use when they are given none; null (no skin
// models) until the skin model bridge registers its own at start-up. [main]
void SetPluginSkinModelLoader(IPluginSkinModelLoader* loader);
IPluginSkinModelLoader* GetPluginSkinModelLoader();  // [any]

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
