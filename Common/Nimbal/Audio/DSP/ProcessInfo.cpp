/*
 * Builds and copies the description of a block's channels. Copying through the interface resizes
 * each list first and then overwrites its channels by index, inputs before outputs.
 */
#include "Nimbal/Audio/DSP/ProcessInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

template <class Collection, class Interface>
void CopyChannels(Collection& target, const Containers::IConstVector<Interface>& source) {
  int count = source.GetCount();
  target.m_vector.Resize(count, true);
  for (int i = 0; i < count; ++i) target.m_vector[i].CopyFrom(source.GetAt(i));
}

}  // namespace

// A given array must hold at least as many elements as its count: with inputCount 2, inputs[0] and
// inputs[1] are read. A null array leaves the default channels in place.
CProcessInfo::CProcessInfo(int inputCount, int outputCount, const CInputInfo* inputs, const COutputInfo* outputs)
    : m_inputs(inputCount > 0 ? inputCount : 0), m_outputs(outputCount > 0 ? outputCount : 0) {
  if (inputs) {
    for (int i = 0; i < m_inputs.GetCount(); ++i) m_inputs.m_vector[i].CopyFrom(inputs[i]);
  }
  if (outputs) {
    for (int i = 0; i < m_outputs.GetCount(); ++i) m_outputs.m_vector[i].CopyFrom(outputs[i]);
  }
}

CProcessInfo::CProcessInfo(const CProcessInfo& other)
    : IProcessInfo(), m_inputs(other.m_inputs), m_outputs(other.m_outputs) {}

CProcessInfo::CProcessInfo(const IProcessInfo& other) { CopyFrom(other); }

CProcessInfo::~CProcessInfo() {}

void CProcessInfo::CopyFrom(const IProcessInfo& other) {
  // Copying from itself would resize and rewrite the very lists being read.
  if (&other == this) return;
  CopyChannels(m_inputs, other.GetInputs());
  CopyChannels(m_outputs, other.GetOutputs());
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
