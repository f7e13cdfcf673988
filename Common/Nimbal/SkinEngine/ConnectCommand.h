#pragma once
// Deferred connect commands of the link phase. While MODEL is read, an element
// that names another object by identifier creates its own object, gives it to
// the model, and queues one of these; when MODEL closes each runs once, in
// queue order: it looks its identifier up as the interface T (reporting an
// unknown identifier or an object of the wrong kind to the dictionary's log)
// and, when found, hands the object to one member of its target.
//
//   TConnectCommand<Target, T>            member(T*)
//   TConnectByRefCommand<Target, T>       member(T&)
//   TConnectByRefWithIdCommand<Target, T> member(const char* id, T&)
//
// The member may be declared by any base of Target, virtual or not; its result
// is ignored. A command keeps its own copy of the identifier and borrows the
// dictionary and the target (the model owns targets, which outlive the link
// phase). Execute returns whether the object was found. Main thread.

#include <functional>
#include <string>
#include <type_traits>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/SkinEngine/FindObject.h"

namespace Nimbal {
namespace SkinEngine {

// What a connect command bound: the identifier it looked up and its target as
// something that can be cut (null when the target cannot).
class IConnectBinding {
public:
  virtual const char* GetBoundId() const = 0;                // [main]
  virtual Core::IDisconnect* GetDisconnectTarget() const = 0;  // [main]
  virtual ~IConnectBinding() {}
};

template <class Target>
typename std::enable_if<std::is_polymorphic<Target>::value, Core::IDisconnect*>::type AsDisconnect(Target* target) {
  return dynamic_cast<Core::IDisconnect*>(target);
}
template <class Target>
typename std::enable_if<!std::is_polymorphic<Target>::value, Core::IDisconnect*>::type AsDisconnect(Target*) {
  return nullptr;
}

template <class Target, class T, class Call>
class TBaseConnectCommand : public virtual Core::TIReturnCommand<bool>, public virtual IConnectBinding {
public:
  TBaseConnectCommand(ISkinDynamicObjectsDictionary* dictionary, Target* target, Call call, const char* id)
      : m_dictionary(dictionary), m_target(target), m_call(std::move(call)), m_id(id ? id : "") {}
  TBaseConnectCommand(const TBaseConnectCommand&) = delete;
  TBaseConnectCommand& operator=(const TBaseConnectCommand&) = delete;

  const char* GetId() const { return m_id.c_str(); }  // [main]
  const char* GetBoundId() const override { return m_id.c_str(); }
  Core::IDisconnect* GetDisconnectTarget() const override { return AsDisconnect(m_target); }

protected:
  T* Find() const { return FindObject<T>(m_dictionary, m_id.c_str(), true); }

  ISkinDynamicObjectsDictionary* m_dictionary;
  Target* m_target;
  Call m_call;
  std::string m_id;
};

template <class Target, class T>
class TConnectCommand : public TBaseConnectCommand<Target, T, std::function<void(Target&, T*)>> {
public:
  template <class M>
  TConnectCommand(ISkinDynamicObjectsDictionary* dictionary, Target* target, M member, const char* id)
      : TBaseConnectCommand<Target, T, std::function<void(Target&, T*)>>(
            dictionary, target, [member](Target& t, T* found) { (t.*member)(found); }, id) {}

  bool Execute() override {  // [main]
    T* found = this->Find();
    if (!found) return false;
    if (this->m_target) this->m_call(*this->m_target, found);
    return true;
  }
};

template <class Target, class T>
class TConnectByRefCommand : public TBaseConnectCommand<Target, T, std::function<void(Target&, T&)>> {
public:
  template <class M>
  TConnectByRefCommand(ISkinDynamicObjectsDictionary* dictionary, Target* target, M member, const char* id)
      : TBaseConnectCommand<Target, T, std::function<void(Target&, T&)>>(
            dictionary, target, [member](Target& t, T& found) { (t.*member)(found); }, id) {}

  bool Execute() override {  // [main]
    T* found = this->Find();
    if (!found) return false;
    if (this->m_target) this->m_call(*this->m_target, *found);
    return true;
  }
};

template <class Target, class T>
class TConnectByRefWithIdCommand
    : public TBaseConnectCommand<Target, T, std::function<void(Target&, const char*, T&)>> {
public:
  template <class M>
  TConnectByRefWithIdCommand(ISkinDynamicObjectsDictionary* dictionary, Target* target, M member, const char* id)
      : TBaseConnectCommand<Target, T, std::function<void(Target&, const char*, T&)>>(
            dictionary, target, [member](Target& t, const char* name, T& found) { (t.*member)(name, found); }, id) {}

  bool Execute() override {  // [main]
    T* found = this->Find();
    if (!found) return false;
    if (this->m_target) this->m_call(*this->m_target, this->m_id.c_str(), *found);
    return true;
  }
};

}  // namespace SkinEngine
}  // namespace Nimbal
