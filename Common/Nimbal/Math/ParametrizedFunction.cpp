/*
 * Gives the named placeholders of a compiled formula their values and functions. Each setter looks
 * its name up in one of three maps and writes through the recorded pointers straight into the
 * formula, so the next evaluation sees the change without a rebuild. Values go into every
 * placeholder of the name, while a function is cloned once and shared by its proxies.
 */
#include "Nimbal/Math/ParametrizedFunction.h"

#include <cstring>
#include <memory>

#include "Nimbal/Containers/StdIterators.h"

namespace Nimbal {
namespace Math {

namespace {

// Bit for bit, so that setting the same NaN twice is no change and 0 to -0 is one.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// One clone of function for all proxies of a name: the first owns it (deleting
// the clone it held before), the others borrow it.
template <class Map, class F>
bool SetProxies(Map& map, const char* name, const F& function) {
  if (!name) return false;
  auto found = map.find(Core::CCharString(name));
  // An empty list is refused before the clone is made, as no proxy would be there to own it.
  if (found == map.end() || found->second.empty()) return false;
  std::unique_ptr<F> clone(function.Clone());
  if (!clone) return false;
  bool first = true;
  for (auto* proxy : found->second) {
    proxy->SetTarget(clone.get(), first);
    first = false;
  }
  // The first proxy already owns the clone, so the pointer lets go of it here; otherwise both
  // would delete it.
  clone.release();
  return true;
}

template <class Map>
Containers::IConstValueIterator<const char*>* CreateNamesIterator(const Map& map) {
  return new Containers::TStdConstValueIterator<const char*, Map, Containers::CFirstAdapt>(&map);
}

}  // namespace

template <class I>
bool TParametrizedFunction<I>::SetParameter(const char* name, float value) {
  if (!name) return false;
  auto found = m_parameters.find(Core::CCharString(name));
  if (found == m_parameters.end()) return false;
  bool changed = false;
  for (Placeholder* placeholder : found->second) {
    // The loop goes on after the first difference, since every placeholder must get the value:
    // with 1 and 2 held, setting 2 writes both and returns true.
    if (!SameFloat(placeholder->GetValue(), value)) changed = true;
    placeholder->SetValue(value);
  }
  return changed;
}

template <class I>
bool TParametrizedFunction<I>::SetFunctionParameter(const char* name, const IFunction& function) {
  return SetProxies(m_functionParameters, name, function);
}

template <class I>
bool TParametrizedFunction<I>::SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) {
  return SetProxies(m_binaryFunctionParameters, name, function);
}

template <class I>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::CreateParameterNamesIterator() const {
  return CreateNamesIterator(m_parameters);
}

template <class I>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::CreateFunctionParameterNamesIterator() const {
  return CreateNamesIterator(m_functionParameters);
}

template <class I>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::CreateBinaryFunctionParameterNamesIterator()
    const {
  return CreateNamesIterator(m_binaryFunctionParameters);
}

template <class I>
void TParametrizedFunction<I>::SetFunction(I* function) {
  // Without this test, passing the formula already held would delete it and keep a dangling
  // pointer.
  if (function == m_function) return;
  delete m_function;
  m_function = function;
}

// The header declares these three instantiations extern, so the member bodies must be instantiated
// here for other sources to link.
template class TParametrizedFunction<IConstant>;
template class TParametrizedFunction<IFunction>;
template class TParametrizedFunction<IBinaryFunction>;

}  // namespace Math
}  // namespace Nimbal
