#pragma once
// A string object seen by a text widget: the viewer holds no copy, answers with
// the viewed object's text and record, and repeats its value changes. Rebinding
// to another object notifies value changed once when the visible text changes.
// The viewer's capture flag is its own (only a control sets it), not the
// viewed object's.
//
// GUI thread only; the viewed object's events must be notified there. No locks.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class CBaseStringViewer : public virtual Objects::IConstCaptureString {
public:
  CBaseStringViewer(const CBaseStringViewer&) = delete;
  CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;
  // Leaves the string object; does not delete it.
  ~CBaseStringViewer() override;

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }
  const char* GetValue() const override { return m_string->GetValue(); }
  const Objects::IConstStringInfo& GetInfo() const override { return m_string->GetInfo(); }
  Objects::IConstStringInfo& GetInfo() override { return m_string->GetInfo(); }
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_captured; }

protected:
  // string is borrowed and must outlive the viewer (or be replaced first).
  explicit CBaseStringViewer(Objects::IConstCaptureString& string);
  // Moves the subscription; notifies value changed when the text differs.  [main]
  void Connect(Objects::IConstCaptureString& string);
  // Sets the own capture flag, notifying when it changed; returns whether it did.
  bool SetCaptured(bool captured);

private:
  bool m_captured;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  Core::CEventProvider m_valueChanged;
  Objects::IConstCaptureString* m_string;
  Core::TConstCommand<Core::CEventProvider> m_valueChangedCommand;
};

// The read-only viewer of widgets.
class CStringViewer : public CBaseStringViewer, public virtual Core::TIConnect<Objects::IConstCaptureString> {
public:
  explicit CStringViewer(Objects::IConstCaptureString& string) : CBaseStringViewer(string) {}
  void Connect(Objects::IConstCaptureString& string) override { CBaseStringViewer::Connect(string); }  // [main]
};

// Edits a string object: BeginCapture when editing starts, SetValue to commit,
// EndCapture when editing ends; the object sees one begin and one end per edit.
// A control destroyed during an edit ends it.
class CStringControl : public CBaseStringViewer,
                       public virtual Objects::ICaptureString,
                       public virtual Core::TIConnect<Objects::ICaptureString> {
public:
  // string is borrowed and must outlive the control (or be replaced first).
  explicit CStringControl(Objects::ICaptureString& string) : CBaseStringViewer(string), m_string(&string) {}
  ~CStringControl() override { EndCapture(); }

  // Neither needs nor begins a capture: the caller brackets it.  [main]
  void SetValue(const char* text) override { m_string->SetValue(text); }
  void BeginCapture() override;  // [main]
  void EndCapture() override;    // [main]
  void Connect(Objects::ICaptureString& string) override;  // [main]

private:
  Objects::ICaptureString* m_string;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
