#pragma once
// A parameter shown as text, kept up to date: rebuilt on every value change,
// every change of the formatter and every change of the parameter's record;
// value changed fires only when the text actually changes. Seen as a captured
// text value, so text widgets treat it like any string object.
//
// The formatter starts with "%.1f" and "{text_value} {unit}"; the number format
// is "%.0f" instead when the first parameter is boolean, integer or a trigger.
// GUI thread only; no locks.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/Controls/CaptureSubscriptions.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/ParamDataToText.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class IParamTextViewer : public virtual TIConstCaptureValue<const char*> {
public:
  // GetValue: the text, owned by the viewer, valid until the next change.
  virtual Objects::IConstCaptureParam* GetViewedParam() = 0;  // [main]
};

class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate {
public:
  CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
  CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;
  // Leaves the parameter and its record; deletes neither.
  ~CBaseParamTextViewer() override;

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }
  const char* GetValue() const override { return m_text.GetString(); }
  Objects::IConstCaptureParam* GetViewedParam() override { return m_param; }
  // The parameter's capture, repeated.
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_param->IsCaptured(); }
  // Rebuilds the text; notifies value changed when it differs.  [main]
  void Update() override;

  // Its owner may change template, format, prefixes and digits; the text follows.  [main]
  Objects::CParamDataToText& GetFormatter() { return m_formatter; }

protected:
  // param is borrowed and must outlive the viewer (or be replaced first).
  explicit CBaseParamTextViewer(Objects::IConstCaptureParam& param);
  // Moves the four subscriptions to param and rebuilds the text.  [main]
  void Connect(Objects::IConstCaptureParam& param);
  // Stores a text without notifying (the control's typed text).
  void StoreText(const char* text) { m_text = text; }
  void NotifyValueChanged() { m_valueChanged.Notify(); }

private:
  void OnInfoChanged();

  Objects::CParamDataToText m_formatter;
  Core::CCharString m_text;
  Objects::IConstCaptureParam* m_param;
  const Objects::IConstParamInfo* m_info;  // the record m_infoCommand listens to
  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  Core::TCommand<CBaseParamTextViewer> m_updateCommand;
  Core::TConstCommand<Core::CEventProvider> m_beginCommand;
  Core::TConstCommand<Core::CEventProvider> m_endCommand;
  Core::TCommand<CBaseParamTextViewer> m_infoCommand;
  CCaptureSubscriptions m_subscriptions;
};

// The read-only text viewer of widgets and tooltips.
class CParamTextViewer : public CBaseParamTextViewer, public virtual Core::TIConnect<Objects::IConstCaptureParam> {
public:
  explicit CParamTextViewer(Objects::IConstCaptureParam& param) : CBaseParamTextViewer(param) {}
  void Connect(Objects::IConstCaptureParam& param) override { CBaseParamTextViewer::Connect(param); }  // [main]
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
