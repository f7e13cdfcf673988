#include "Nimbal/Audio/DSP/Filters/MSEncoder.h"

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

CMSCoder::CMSCoder(bool encode) : m_encode(encode) {}

CMSCoder::CMSCoder(const CMSCoder& other) : IFilter(), CBaseCoreDSPFilter(other), m_encode(other.m_encode) {}

CMSCoder::~CMSCoder() {}

const IProcessInfo& CMSCoder::GetProcessInfo() const {
  static const CProcessInfo s_info(2, 2);
  return s_info;
}

void CMSCoder::ProcessContext(const CProcessContext& context) {
  if (context.inputs == nullptr || context.outputs == nullptr) return;
  if (context.inputs->GetCount() < 2 || context.outputs->GetCount() < 2) return;
  const IAudioStream& in1 = context.inputs->GetAt(0);
  const IAudioStream& in2 = context.inputs->GetAt(1);
  IAudioStream& out1 = context.outputs->GetAt(0);
  IAudioStream& out2 = context.outputs->GetAt(1);
  const float* a = in1.GetSamples();
  const float* b = in2.GetSamples();
  float* x = out1.GetSamples();
  float* y = out2.GetSamples();
  if (a == nullptr || b == nullptr || x == nullptr || y == nullptr) return;
  const int sa = in1.GetStride(), sb = in2.GetStride(), sx = out1.GetStride(), sy = out2.GetStride();
  const int n = context.samplesCount;
  if (m_encode) {
    for (int i = 0; i < n; ++i) {
      const float l = a[i * sa], r = b[i * sb];
      x[i * sx] = (l + r) * 0.5f;
      y[i * sy] = (r - l) * 0.5f;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const float m = a[i * sa], s = b[i * sb];
      x[i * sx] = m - s;
      y[i * sy] = m + s;
    }
  }
}

IFilter* CMSEncoder::Clone() const { return new CMSEncoder(*this); }

const DataModel::Objects::IConstProductInfo& CMSEncoder::GetProductInfo() const {
  static const DataModel::Objects::CProductInfo s_info("M/S Encoder", "1", nullptr, "");
  return s_info;
}

IFilter* CMSDecoder::Clone() const { return new CMSDecoder(*this); }

const DataModel::Objects::IConstProductInfo& CMSDecoder::GetProductInfo() const {
  static const DataModel::Objects::CProductInfo s_info("M/S Decoder", "1", nullptr, "");
  return s_info;
}

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
