#pragma once
// A parameter text viewer that also takes a typed text and writes the number it
// starts with back to the parameter, scaled by a unit prefix written after it
// as the value texts write them (Core/PrefixedNumber.h):
//
//   "  -3.75xyz" writes -3.75    "2.5 dB" writes 2.5    "1.5k", "1.5 kHz" write 1500
//   "On", "abc", "nan", "inf", "k" write nothing
//
// Numbers are read in the "C" locale whatever the process locale is; they are
// clamped to the record's range before the write. Non-finite numbers are not
// numbers here: a typed "nan" must not become the parameter's maximum. The
// typed text is shown (value changed), then replaced by the value's own text
// when that differs (value changed once more).
//
// The control has no capture state of its own: it is the parameter's. GUI
// thread only; no locks.

#include "Nimbal/Core/Connect.h"
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*> {
public:
  virtual Objects::ICaptureParam* GetParam() = 0;  // [main]
};

class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<Objects::ICaptureParam> {
public:
  // param is borrowed and must outlive the control (or be replaced first).
  explicit CParamTextControl(Objects::ICaptureParam& param) : CBaseParamTextViewer(param), m_param(&param) {}

  void Connect(Objects::ICaptureParam& param) override;  // [main]
  void BeginCapture() override { m_param->BeginCapture(); }
  // Commits a typed text (see above).  [main]
  void SetValue(const char* text) override;
  void EndCapture() override { m_param->EndCapture(); }
  Objects::ICaptureParam* GetParam() override { return m_param; }

private:
  Objects::ICaptureParam* m_param;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
