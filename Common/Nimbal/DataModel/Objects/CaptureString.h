#pragma once
// Strings: a text with a string record, seen as a data object. The value is
// never null ("" when empty) and stays valid until the next write. A write
// notifies only when the text changes; null compares and stores as "".

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

typedef TIConstCaptureObject<const char*, IConstStringInfo> IConstCaptureString;
typedef TICaptureObject<const char*, IConstStringInfo> ICaptureString;

// The read-only form; belongs to its owner's thread, no locks.
class CConstCaptureString : public virtual IConstCaptureString, protected Core::CCapture {
public:
  explicit CConstCaptureString(const char* text = nullptr);
  CConstCaptureString(const CConstCaptureString&) = delete;
  CConstCaptureString& operator=(const CConstCaptureString&) = delete;
  ~CConstCaptureString() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  const char* GetValue() const override { return m_value.GetString(); }                    // [main]
  const IConstStringInfo& GetInfo() const override { return m_info; }                      // [main]
  IConstStringInfo& GetInfo() override { return m_info; }                                  // [main]
  CStringInfo& GetStringInfo() { return m_info; }                                          // [main]
  using Core::CCapture::GetBeginCaptureEventProvider;
  using Core::CCapture::GetEndCaptureEventProvider;
  using Core::CCapture::IsCaptured;

protected:
  Core::CCharString& GetText() { return m_value; }
  void NotifyValueChanged() { m_valueChanged.Notify(); }

private:
  CStringInfo m_info;
  Core::CCharString m_value;
  Core::CEventProvider m_valueChanged;
};

class CCaptureString : public CConstCaptureString, public virtual ICaptureString {
public:
  CCaptureString() {}

  // Stores and notifies when text differs from the stored one.  [main]
  void SetValue(const char* text) override;
  // Stores a copy of text without comparing or notifying; derived classes
  // extend it.  [main]
  virtual void StoreValue(const char* text);
  using Core::CCapture::BeginCapture;
  using Core::CCapture::EndCapture;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
