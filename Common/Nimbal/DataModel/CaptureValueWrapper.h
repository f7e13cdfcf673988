#pragma once
// Property wrappers: one property of another object (the target) published as a
// data-model value object with an information record, a value-changed event and
// a capture state. The wrapper stores no value: it calls the target's getter
// (and setter) through member-operation pointers and converts between the
// property's type and the published one (float with a parameter record, text
// with a string record). Targets without events of their own get them from the
// wrapper, which then announces every write.
//
// Template arguments: Target, the record interface IInfo and class CInfo, the
// getter's result GetType, the setter's argument SetType, and the class of the
// wrapper's own events. The target and its event providers are borrowed: they
// must outlive the wrapper or be cut off with Disconnect first. Owner's thread.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/IntConversion.h"

namespace Nimbal {
namespace DataModel {
namespace Detail {

// The published value type of a record interface: text for string records
// (those with a text default), float otherwise.
template <class IInfo>
struct TWrapperValue {
  typedef typename std::conditional<std::is_same<decltype(std::declval<const IInfo&>().GetDefault()), const char*>::value,
                                    const char*, float>::type Type;
};

template <class Value, class Get>
Value FromProperty(Get value) {
  if constexpr (std::is_same<Value, const char*>::value) {
    return value;
  } else if constexpr (std::is_same<Get, bool>::value) {
    return value ? 1.0f : 0.0f;
  } else if constexpr (std::is_floating_point<Get>::value && (sizeof(Get) > sizeof(float))) {
    // A double beyond the float range reads as an infinity, not as undefined behaviour.
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
  } else {
    return static_cast<float>(value);
  }
}

// Ints and enumerations truncate toward zero and saturate at the int range
// (the published count maximum 2^31 gives INT_MAX); NaN gives 0, as for a flag.
template <class Set>
Set ToProperty(float value) {
  if constexpr (std::is_same<Set, bool>::value) {
    return value != 0.0f && !std::isnan(value);  // NaN counts as false
  } else if constexpr (std::is_integral<Set>::value || std::is_enum<Set>::value) {
    return static_cast<Set>(TruncateToInt(value, 0));
  } else {
    return static_cast<Set>(value);
  }
}

template <class Set>
Set ToProperty(const char* value) {
  return value;
}

// A member operation without arguments (or nullptr) as a callable on Target.
template <class Target, class R, class M>
std::function<R(Target&)> MakeCall(M member) {
  if constexpr (std::is_null_pointer<M>::value) {
    return std::function<R(Target&)>();
  } else {
    if (!member) return std::function<R(Target&)>();
    return [member](Target& target) -> R { return static_cast<R>((target.*member)()); };
  }
}

template <class Target, class SetType, class M>
std::function<void(Target&, SetType)> MakeSetter(M member) {
  if constexpr (std::is_null_pointer<M>::value) {
    return std::function<void(Target&, SetType)>();
  } else {
    if (!member) return std::function<void(Target&, SetType)>();
    return [member](Target& target, SetType value) { (target.*member)(value); };
  }
}

}  // namespace Detail

template <class Target, class IInfo, class CInfo, class GetType, class Provider = Core::CEventProvider>
class TConstCaptureValueWrapper
    : public virtual TIConstCaptureObjectWrapper<typename Detail::TWrapperValue<IInfo>::Type, IInfo> {
public:
  typedef typename Detail::TWrapperValue<IInfo>::Type Value;
  // Operations are kept as small callables, so that they may be declared by any
  // base of Target (virtual bases included) and be virtual or not.
  typedef std::function<GetType(Target&)> Getter;

  // Subscribes to the given sources: begin-capture, end-capture, value-changed.
  // The getter is a member operation without arguments, const or not.
  template <class G>
  TConstCaptureValueWrapper(Target* target, G getter, Core::IEventProvider* valueChangedEvent,
                            Core::IEventProvider* beginCaptureEvent, Core::IEventProvider* endCaptureEvent)
      : m_Target(target),
        m_Getter(Detail::MakeCall<Target, GetType>(getter)),
        m_TargetBeginCaptureEvent(beginCaptureEvent),
        m_TargetEndCaptureEvent(endCaptureEvent),
        m_TargetValueChangedEvent(valueChangedEvent),
        m_OnTargetValueChanged(this, &TConstCaptureValueWrapper::OnTargetValueChanged),
        m_OnTargetBeginCapture(this, &TConstCaptureValueWrapper::OnTargetBeginCapture),
        m_OnTargetEndCapture(this, &TConstCaptureValueWrapper::OnTargetEndCapture),
        m_Captured(false) {
    if (m_TargetBeginCaptureEvent) m_TargetBeginCaptureEvent->Connect(m_OnTargetBeginCapture);
    if (m_TargetEndCaptureEvent) m_TargetEndCaptureEvent->Connect(m_OnTargetEndCapture);
    if (m_TargetValueChangedEvent) m_TargetValueChangedEvent->Connect(m_OnTargetValueChanged);
  }
  TConstCaptureValueWrapper(const TConstCaptureValueWrapper&) = delete;
  TConstCaptureValueWrapper& operator=(const TConstCaptureValueWrapper&) = delete;
  ~TConstCaptureValueWrapper() override { Unsubscribe(); }

  // Cuts the wrapper from its target for good; fires nothing.
  void Disconnect() override {
    Unsubscribe();
    m_Target = nullptr;
    m_TargetBeginCaptureEvent = nullptr;
    m_TargetEndCaptureEvent = nullptr;
    m_TargetValueChangedEvent = nullptr;
    m_Captured = false;
  }

  const IInfo& GetInfo() const override { return m_Info; }
  IInfo& GetInfo() override { return m_Info; }
  // The record itself, for the creator to fill.
  CInfo& GetInfoRecord() { return m_Info; }

  // Without a target: the record's default.
  Value GetValue() const override {
    if (!m_Target || !m_Getter) return m_Info.GetDefault();
    return Detail::FromProperty<Value>(m_Getter(*m_Target));
  }
  Core::IEventProvider& GetValueChangedEventProvider() override { return m_ValueChangedEvent; }
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_BeginCaptureEvent; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_EndCaptureEvent; }
  bool IsCaptured() const override { return m_Captured; }

protected:
  void OnTargetValueChanged() { m_ValueChangedEvent.Notify(); }
  void OnTargetBeginCapture() {
    m_Captured = true;
    m_BeginCaptureEvent.Notify();
  }
  void OnTargetEndCapture() {
    m_Captured = false;
    m_EndCaptureEvent.Notify();
  }

  CInfo m_Info;
  Target* m_Target;
  Getter m_Getter;
  Core::IEventProvider* m_TargetBeginCaptureEvent;
  Core::IEventProvider* m_TargetEndCaptureEvent;
  Core::IEventProvider* m_TargetValueChangedEvent;
  Provider m_ValueChangedEvent;
  Provider m_BeginCaptureEvent;
  Provider m_EndCaptureEvent;
  Core::TCommand<TConstCaptureValueWrapper> m_OnTargetValueChanged;
  Core::TCommand<TConstCaptureValueWrapper> m_OnTargetBeginCapture;
  Core::TCommand<TConstCaptureValueWrapper> m_OnTargetEndCapture;
  bool m_Captured;

private:
  void Unsubscribe() {
    if (m_TargetBeginCaptureEvent) m_TargetBeginCaptureEvent->Disconnect(&m_OnTargetBeginCapture);
    if (m_TargetEndCaptureEvent) m_TargetEndCaptureEvent->Disconnect(&m_OnTargetEndCapture);
    if (m_TargetValueChangedEvent) m_TargetValueChangedEvent->Disconnect(&m_OnTargetValueChanged);
  }
};

template <class Target, class IInfo, class CInfo, class GetType, class SetType, class Provider = Core::CEventProvider>
class TCaptureValueWrapper
    : public TConstCaptureValueWrapper<Target, IInfo, CInfo, GetType, Provider>,
      public virtual TICaptureObjectWrapper<typename Detail::TWrapperValue<IInfo>::Type, IInfo> {
  typedef TConstCaptureValueWrapper<Target, IInfo, CInfo, GetType, Provider> Base;

public:
  typedef typename Base::Value Value;
  typedef std::function<void(Target&, SetType)> Setter;
  typedef std::function<void(Target&)> CaptureMember;

  // The setter takes one argument; the capture operations take none and may be
  // null (nullptr).
  template <class G, class S, class B, class E>
  TCaptureValueWrapper(Target* target, G getter, S setter, B beginCapture, E endCapture,
                       Core::IEventProvider* valueChangedEvent, Core::IEventProvider* beginCaptureEvent,
                       Core::IEventProvider* endCaptureEvent)
      : Base(target, getter, valueChangedEvent, beginCaptureEvent, endCaptureEvent),
        m_Setter(Detail::MakeSetter<Target, SetType>(setter)),
        m_BeginCaptureMember(Detail::MakeCall<Target, void>(beginCapture)),
        m_EndCaptureMember(Detail::MakeCall<Target, void>(endCapture)) {}

  void Disconnect() override { Base::Disconnect(); }
  const IInfo& GetInfo() const override { return this->m_Info; }
  IInfo& GetInfo() override { return this->m_Info; }
  Value GetValue() const override { return Base::GetValue(); }
  Core::IEventProvider& GetValueChangedEventProvider() override { return this->m_ValueChangedEvent; }
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return this->m_BeginCaptureEvent; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return this->m_EndCaptureEvent; }
  bool IsCaptured() const override { return this->m_Captured; }

  // No comparison with the current value: a target without a change event has
  // every write announced.
  void SetValue(Value value) override {
    if (this->m_Target && m_Setter) m_Setter(*this->m_Target, Detail::ToProperty<SetType>(value));
    if (!this->m_TargetValueChangedEvent) this->m_ValueChangedEvent.Notify();
  }

  // A target with both the capture event and the capture operation reports the
  // capture itself; otherwise the wrapper does, on a change only.
  void BeginCapture() override {
    if (m_BeginCaptureMember && this->m_Target) m_BeginCaptureMember(*this->m_Target);
    if (this->m_TargetBeginCaptureEvent && m_BeginCaptureMember) return;
    if (this->m_Captured) return;
    this->m_Captured = true;
    this->m_BeginCaptureEvent.Notify();
  }
  void EndCapture() override {
    if (m_EndCaptureMember && this->m_Target) m_EndCaptureMember(*this->m_Target);
    if (this->m_TargetEndCaptureEvent && m_EndCaptureMember) return;
    if (!this->m_Captured) return;
    this->m_Captured = false;
    this->m_EndCaptureEvent.Notify();
  }

private:
  Setter m_Setter;
  CaptureMember m_BeginCaptureMember;
  CaptureMember m_EndCaptureMember;
};

}  // namespace DataModel
}  // namespace Nimbal
