#pragma once
// The read-write form of a parameter viewer: writes the parameter from a
// position the user chose, resets it to its default, brackets each gesture with
// one capture, can be disabled, and offers a fine mode for precise editing.
//
// Widgets call BeginCapture when a gesture starts, SetPosition (or
// ResetToDefault) during it and EndCapture when it ends; the parameter sees one
// begin and one end per gesture, however often these are called. A disabled
// control still follows its parameter but drops writes. A control destroyed
// during a gesture ends it, so the parameter (and the host behind it) is never
// left captured with nobody to release it.
//
// GUI thread only; no locks.

#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class IParamControl : public virtual IParamViewer, public virtual Core::ICapture, public virtual Core::IEnable {
public:
  // Positions outside [0, 1] are clamped, NaN reads as 0; nothing when disabled.  [main]
  virtual void SetPosition(float position) = 0;
  // Writes the record's default; nothing when disabled.  [main]
  virtual void ResetToDefault() = 0;
  // Both mark the viewed parameter as captured in the mirror (GetParamCapture)
  // without touching the parameter or the control's own capture.  [main]
  virtual void BeginParamCapture() = 0;
  virtual void ResumeParamCapture() = 0;  // [main]
  // On a quantised control multiplies the positions by the fine ratio; refused
  // (stays off) when the record bounds the count.  [main]
  virtual void SetFineMode(bool on) = 0;
  virtual bool IsFineMode() const = 0;  // [main]
  // Below 1 gives 1.  [main]
  virtual void SetFineRatio(int ratio) = 0;
  virtual int GetFineRatio() const = 0;                  // [main]
  virtual Objects::ICaptureParam* GetParam() = 0;        // [main]
  // How many steps a page key moves compared with an arrow key.  [main]
  virtual float GetPageFactor() const = 0;
};

class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<Objects::ICaptureParam> {
public:
  static constexpr float kPageFactor = 5.0f;
  static constexpr int kDefaultFineRatio = 10;

  // param is borrowed and must outlive the control (or be replaced first).
  explicit CParamControl(Objects::ICaptureParam& param);
  // Ends an open gesture, then leaves the parameter.
  ~CParamControl() override;

  void SetEnabled(bool enabled) override { m_enable.SetEnabled(enabled); }
  bool IsEnabled() const override { return m_enable.IsEnabled(); }
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enable.GetEnableChangedEventProvider(); }
  void Connect(Objects::ICaptureParam& param) override;
  void BeginCapture() override;
  void SetPosition(float position) override;
  void ResetToDefault() override;
  void EndCapture() override;
  Objects::ICaptureParam* GetParam() override { return m_param; }
  float GetPageFactor() const override { return kPageFactor; }
  void SetFineMode(bool on) override;
  bool IsFineMode() const override { return m_fineMode; }
  void SetFineRatio(int ratio) override;
  int GetFineRatio() const override { return m_fineRatio; }
  void BeginParamCapture() override { GetParamCaptureMirror().BeginCapture(); }
  void ResumeParamCapture() override { GetParamCaptureMirror().BeginCapture(); }

private:
  Core::CEnable m_enable;
  Objects::ICaptureParam* m_param;
  int m_fineRatio;
  bool m_fineMode;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
