#pragma once
// Mid/side coding of a two-channel signal, as a pair of twin filters:
//
//   encoder:  out1 = (in1 + in2) · 0.5   (mid)     out2 = (in2 − in1) · 0.5   (side)
//   decoder:  out1 = in1 − in2           (left)    out2 = in1 + in2           (right)
//
// Only the encoder scales, so decoding undoes encoding. Neither has parameters,
// outputs or state between samples; a chain switches them through bypass
// sections. Each frame is read completely before it is written, so a block may
// run in place. A block with fewer than two input or output streams is skipped.
//
// Threads as IFilter; processing allocates nothing and takes no lock.

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

// The shared body of the twins: one block of the coding into the outputs.
class CMSCoder : public CBaseCoreDSPFilter {
public:
  CMSCoder(const CMSCoder& other);
  CMSCoder& operator=(const CMSCoder&) = delete;
  ~CMSCoder() override;

  const IProcessInfo& GetProcessInfo() const override;  // [any]

protected:
  explicit CMSCoder(bool encode);
  void ProcessContext(const CProcessContext& context) override;  // [audio]

private:
  bool m_encode;
};

class CMSEncoder : public CMSCoder {
public:
  CMSEncoder() : CMSCoder(true) {}
  CMSEncoder(const CMSEncoder& other) : IFilter(), CMSCoder(other) {}
  IFilter* Clone() const override;                                                       // [main]
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override;          // [any]
};

class CMSDecoder : public CMSCoder {
public:
  CMSDecoder() : CMSCoder(false) {}
  CMSDecoder(const CMSDecoder& other) : IFilter(), CMSCoder(other) {}
  IFilter* Clone() const override;                                                       // [main]
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override;          // [any]
};

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
