/*
 * Turns left/right into mid/side or back, the direction being fixed by a flag at construction. The
 * encoder and decoder classes add just their clone and product description; both process through
 * ProcessContext, which fetches the two stream pairs and then works frame by frame.
 */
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
  CStreamPairs streams;
  if (!streams.Load(context.inputs, context.outputs)) return;
  const float* a = streams.in[0];
  const float* b = streams.in[1];
  float* x = streams.out[0];
  float* y = streams.out[1];
  const int sa = streams.inStride[0], sb = streams.inStride[1], sx = streams.outStride[0], sy = streams.outStride[1];
  const int n = context.samplesCount;
  if (m_encode) {
    // The side is right minus left: l = 1 and r = 0.5 give a mid of 0.75 and a side of -0.25.
    for (int i = 0; i < n; ++i) {
      const float l = a[i * sa], r = b[i * sb];
      x[i * sx] = (l + r) * 0.5f;
      y[i * sy] = (r - l) * 0.5f;
    }
  } else {
    // Because of that sign the left channel is the difference: 0.75 and -0.25 give back 1 on the
    // left and 0.5 on the right.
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
