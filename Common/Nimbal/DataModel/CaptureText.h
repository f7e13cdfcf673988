#pragma once
// A plain text value with a capture state and no record: the model of a shown
// or edited text. The value is never null ("" when empty); every write
// notifies, also one that leaves the text as it was.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"

namespace Nimbal {
namespace DataModel {

// Belongs to its owner's thread; no locks.
class CCaptureText : public virtual TICaptureValue<const char*>, public Core::CCapture {
public:
  explicit CCaptureText(const char* text = nullptr) : m_value(text) {}
  CCaptureText(const CCaptureText&) = delete;
  CCaptureText& operator=(const CCaptureText&) = delete;
  ~CCaptureText() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  const char* GetValue() const override { return m_value.GetString(); }                    // [main]
  // Null stores "". Notifies always.  [main]
  void SetValue(const char* text) override;

private:
  Core::CCharString m_value;
  Core::CEventProvider m_valueChanged;
};

}  // namespace DataModel
}  // namespace Nimbal
