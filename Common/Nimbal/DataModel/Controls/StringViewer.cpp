/*
 * Forwards a string object's value changes to a widget and, for the control, passes edits back.
 * The base viewer owns the subscription and the capture flag, while the control keeps its own
 * writable pointer to the same object, so both pointers must move together on a rebind.
 */
#include "Nimbal/DataModel/Controls/StringViewer.h"

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

CBaseStringViewer::CBaseStringViewer(Objects::IConstCaptureString& string)
    : m_captured(false), m_string(nullptr), m_valueChangedCommand(&m_valueChanged, &Core::CEventProvider::Notify) {
  Connect(string);
}

CBaseStringViewer::~CBaseStringViewer() { m_string->GetValueChangedEventProvider().Disconnect(&m_valueChangedCommand); }

void CBaseStringViewer::Connect(Objects::IConstCaptureString& string) {
  Core::CCharString previous;
  if (m_string != nullptr) {
    m_string->GetValueChangedEventProvider().Disconnect(&m_valueChangedCommand);
    // Keeps the old text for the comparison below, made once m_string has moved so that listeners
    // read the new object.
    previous = m_string->GetValue();
  }
  m_string = &string;
  m_string->GetValueChangedEventProvider().Connect(m_valueChangedCommand);
  if (previous != m_string->GetValue()) m_valueChanged.Notify();
}

bool CBaseStringViewer::SetCaptured(bool captured) {
  if (captured == m_captured) return false;
  m_captured = captured;
  (captured ? m_beginCapture : m_endCapture).Notify();
  return true;
}

void CStringControl::BeginCapture() {
  // A repeated call returns false and is not forwarded, which keeps begin and end paired.
  if (SetCaptured(true)) m_string->BeginCapture();
}

void CStringControl::EndCapture() {
  if (SetCaptured(false)) m_string->EndCapture();
}

void CStringControl::Connect(Objects::ICaptureString& string) {
  // Set before the base notifies, so a listener that writes back reaches the new object.
  m_string = &string;
  CBaseStringViewer::Connect(string);
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
