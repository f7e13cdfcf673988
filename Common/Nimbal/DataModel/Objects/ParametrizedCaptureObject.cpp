/*
 * Relays events from bound sources to the object's own events. Each binding is a heap-allocated
 * handler that subscribes three commands to its source, so a source event runs through the handler
 * into one of the owner's OnSource methods, which decides whether the object fires too. Three
 * maps, one per kind of source, own the handlers under the bound name, and destroying a handler is
 * what unsubscribes it. The result of Apply gates the change event, while one capture count,
 * shared by the handlers of all three maps, gates the two gesture events.
 */
#include "Nimbal/DataModel/Objects/ParametrizedCaptureObject.h"

#include "Nimbal/Core/Command.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

namespace {

// The three bases keep their events as plain providers; the object fires them
// on behalf of its sources.
void Fire(Core::IEventProvider& event) {
  // A cross cast: the getters hand out the subscribing interface, and an event that does not
  // implement INotify as well is skipped silently.
  if (Core::INotify* notify = dynamic_cast<Core::INotify*>(&event)) notify->Notify();
}

}  // namespace

// One bound variable: the source's three events reach the owner through it.
template <class I, class Base, class Wrapper>
template <class S>
class TParametrizedCaptureObject<I, Base, Wrapper>::THandler {
public:
  THandler(TParametrizedCaptureObject* owner, const char* name, S& source)
      : m_owner(owner),
        m_name(name ? name : ""),
        m_source(&source),
        m_onBeginCapture(this, &THandler::OnBeginCapture),
        m_onEndCapture(this, &THandler::OnEndCapture),
        m_onValueChanged(this, &THandler::OnValueChanged) {
    // The commands are subscribed in the body, once all members are set, because an event that
    // arrives from here on uses m_owner, m_name and m_source.
    m_source->GetBeginCaptureEventProvider().Connect(m_onBeginCapture);
    m_source->GetEndCaptureEventProvider().Connect(m_onEndCapture);
    m_source->GetValueChangedEventProvider().Connect(m_onValueChanged);
  }
  // The three commands carry this handler's address, so a copy would hold commands that still call
  // the handler it was copied from.
  THandler(const THandler&) = delete;
  THandler& operator=(const THandler&) = delete;
  ~THandler() {
    m_source->GetBeginCaptureEventProvider().Disconnect(&m_onBeginCapture);
    m_source->GetEndCaptureEventProvider().Disconnect(&m_onEndCapture);
    m_source->GetValueChangedEventProvider().Disconnect(&m_onValueChanged);
  }

  // Hands the source's current value to the formula; true on a change.
  bool Apply() { return m_owner->Apply(m_name, *m_source); }

private:
  void OnBeginCapture() { m_owner->OnSourceBeginCapture(); }
  void OnEndCapture() { m_owner->OnSourceEndCapture(); }
  // Apply runs before the owner is told, so listeners of the object's change event already read
  // the formula with the new value.
  void OnValueChanged() { m_owner->OnSourceValueChanged(Apply()); }

  // Not owned. The handler itself sits in one of the owner's maps, so it does not outlive the
  // owner.
  TParametrizedCaptureObject* m_owner;
  std::string m_name;
  S* m_source;
  Core::TCommand<THandler> m_onBeginCapture;
  Core::TCommand<THandler> m_onEndCapture;
  Core::TCommand<THandler> m_onValueChanged;
};

// The base is built before m_formula takes ownership, so the function is read from the raw
// argument. The second argument is true both for a null formula and for a formula without a
// function.
template <class I, class Base, class Wrapper>
TParametrizedCaptureObject<I, Base, Wrapper>::TParametrizedCaptureObject(Math::TIParametrizedFunction<I>* formula)
    : Base(formula ? formula->GetFunction() : nullptr, formula == nullptr || formula->GetFunction() == nullptr),
      m_formula(formula),
      m_captureCount(0) {}

template <class I, class Base, class Wrapper>
TParametrizedCaptureObject<I, Base, Wrapper>::~TParametrizedCaptureObject() {
  // Handlers go while m_formula is still alive, so no source event can reach a deleted formula. In
  // a destructor the virtual call runs this class's Disconnect, also when a derived class
  // overrides it.
  Disconnect();
}

template <class I, class Base, class Wrapper>
int TParametrizedCaptureObject<I, Base, Wrapper>::GetBindingsCount() const {
  // The maps are independent: one name bound as a value and as a curve counts as two bindings.
  return static_cast<int>(m_valueBindings.size() + m_curveBindings.size() + m_surfaceBindings.size());
}

template <class I, class Base, class Wrapper>
template <class S>
void TParametrizedCaptureObject<I, Base, Wrapper>::Bind(TBindings<S>& bindings, const char* name, S& source) {
  const std::string key(name ? name : "");
  // The earlier binding goes first, so that its source no longer reaches us.
  bindings.erase(key);
  // The local pointer owns the handler until the last line. If Apply or a listener throws, the
  // handler is destroyed and unsubscribed, and the name stays unbound because the earlier binding
  // is already gone.
  std::unique_ptr<THandler<S>> handler(new THandler<S>(this, key.c_str(), source));
  if (handler->Apply()) Fire(this->GetValueChangedEventProvider());
  bindings[key] = std::move(handler);
}

template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::ConnectValueParameter(const char* name,
                                                                         IConstCaptureParam& source) {
  // S is deduced from the map and from the source alike, so a source can only land in the map of
  // its own kind.
  Bind(m_valueBindings, name, source);
}

template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::ConnectCurveParameter(const char* name,
                                                                         IConstCaptureCurve& source) {
  Bind(m_curveBindings, name, source);
}

template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::ConnectSurfaceParameter(const char* name,
                                                                           IConstCaptureSurface& source) {
  Bind(m_surfaceBindings, name, source);
}

template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::Disconnect() {
  // With the handlers gone, the end events of running gestures can no longer arrive; a count left
  // above zero would keep IsCaptured true.
  m_captureCount = 0;
  m_valueBindings.clear();
  m_curveBindings.clear();
  m_surfaceBindings.clear();
}

template <class I, class Base, class Wrapper>
bool TParametrizedCaptureObject<I, Base, Wrapper>::Apply(const std::string& name,
                                                         const IConstCaptureParam& source) {
  // Without a formula this gives false, so value changes stay silent, while gestures on the source
  // are still announced.
  return m_formula && m_formula->SetParameter(name.c_str(), source.GetValue());
}

template <class I, class Base, class Wrapper>
bool TParametrizedCaptureObject<I, Base, Wrapper>::Apply(const std::string& name,
                                                         const IConstCaptureCurve& source) {
  return m_formula && m_formula->SetFunctionParameter(name.c_str(), source.GetValue());
}

template <class I, class Base, class Wrapper>
bool TParametrizedCaptureObject<I, Base, Wrapper>::Apply(const std::string& name,
                                                         const IConstCaptureSurface& source) {
  return m_formula && m_formula->SetBinaryFunctionParameter(name.c_str(), source.GetValue());
}

template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::OnSourceValueChanged(bool changed) {
  if (changed) Fire(this->GetValueChangedEventProvider());
}

template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::OnSourceBeginCapture() {
  // The old count is tested. With two sources, begin A takes 0 to 1 and fires, begin B takes 1 to
  // 2 silently, end A takes 2 to 1 silently, and end B takes 1 to 0 and fires the end. The count
  // is updated before the event, so IsCaptured is already true in a begin listener and already
  // false in an end listener.
  if (m_captureCount++ == 0) Fire(this->GetBeginCaptureEventProvider());
}

// An end without a begin (a gesture that started before the binding) is not
// counted, so the count never goes below zero.
template <class I, class Base, class Wrapper>
void TParametrizedCaptureObject<I, Base, Wrapper>::OnSourceEndCapture() {
  if (m_captureCount == 0) return;
  if (--m_captureCount == 0) Fire(this->GetEndCaptureEventProvider());
}

// The member definitions live in this source file and the header declares these instances extern,
// so a further combination of arguments needs its own instantiation here.
template class TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                          TIConstCaptureObjectWrapper<float, IConstParamInfo>>;
template class TParametrizedCaptureObject<Math::IFunction, CConstCaptureCurve,
                                          TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
template class TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
