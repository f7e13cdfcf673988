#pragma once
// The skin engine's dictionary of published objects: identifier -> dynamic
// object, each with an owned flag. Duplicates go to an optional message log;
// additions and removals are announced to listeners. One thread at a time.

#include <unordered_map>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Runtime/DynamicObjectsDictionary.h"

namespace Nimbal {
namespace SkinEngine {

class ISkinDynamicObjectsDictionary : public virtual Runtime::IDynamicObjectsDictionary {
public:
  struct Entry {
    const char* identifier;  // valid only during the notification
    Runtime::IDynamicObject* object;
  };

  // Installs a log (null: silent); returns the previous one.  [main]
  virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
  virtual Core::IMessageLog* GetMessageLog() const = 0;                  // [main]
  virtual Core::TArgEventProvider<Entry&>& GetEntryAddedEvent() = 0;     // [main]
  virtual Core::TArgEventProvider<Entry&>& GetEntryRemovedEvent() = 0;   // [main]
};

class CDynamicObjectsDictionary : public virtual ISkinDynamicObjectsDictionary {
public:
  typedef std::unordered_map<Core::CCharString, Core::TOwnership<Runtime::IDynamicObject>,
                             Core::CCharStringHash, Core::CCharStringEquals>
      Map;

  // Map entries seen as their objects.
  struct CDicoConverter {
    static Runtime::IDynamicObject& Convert(Map::value_type& entry) { return *entry.second.Get(); }
    static const Runtime::IDynamicObject& Convert(const Map::value_type& entry) { return *entry.second.Get(); }
  };
  typedef CDicoConverter CDicoConstConverter;

  explicit CDynamicObjectsDictionary(Core::IMessageLog* log = nullptr);
  CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
  CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;
  ~CDynamicObjectsDictionary() override;

  // Silent: no removal events.
  void Clear() override;
  bool Add(const char* identifier, Runtime::IDynamicObject* object, bool owned) override;
  Runtime::IDynamicObject* Detach(const char* identifier, bool& owned) override;
  void Remove(const char* identifier) override;
  Runtime::IDynamicObject* Find(const char* identifier) override;
  Containers::IIterator<Runtime::IDynamicObject>* CreateObjectIterator() override;
  Containers::IConstIterator<Runtime::IDynamicObject>* CreateConstObjectIterator() const override;
  Containers::IConstValueIterator<const char*>* CreateIdIterator() const override;

  Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
  Core::IMessageLog* GetMessageLog() const override { return m_log; }
  Core::TArgEventProvider<Entry&>& GetEntryAddedEvent() override { return m_entryAdded; }
  Core::TArgEventProvider<Entry&>& GetEntryRemovedEvent() override { return m_entryRemoved; }

  int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
  // Announces the removal, then takes the entry out; returns its holder.
  Core::TOwnership<Runtime::IDynamicObject> TakeOut(const char* identifier, bool& found);

  Map m_entries;
  Core::IMessageLog* m_log;
  Core::TArgEventProvider<Entry&> m_entryAdded;
  Core::TArgEventProvider<Entry&> m_entryRemoved;
};

}  // namespace SkinEngine
}  // namespace Nimbal
