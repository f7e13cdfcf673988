/*
 * Builds the log by two routes: SetValue notes each write itself, while changes and the capture's
 * begin and end arrive through commands connected to the base class's event providers.
 */
#include "support/widgets/RecordingParam.h"

#include <locale>
#include <sstream>

namespace NimbalTest {

CRecordingParam::CRecordingParam(int type, float min, float max, float defaultValue, const char* name,
                                 const char* unit)
    : m_changedCommand(this, &CRecordingParam::OnChanged),
      m_beginCommand(this, &CRecordingParam::OnBegin),
      m_endCommand(this, &CRecordingParam::OnEnd) {
  // A fresh record, so that its formatter is the default of its type.
  GetParamInfo() = Nimbal::DataModel::Objects::CParamInfo(type, min, max, defaultValue, name, unit);
  // Set through the base class and before the commands are connected, so the starting value leaves
  // no entry.
  CCaptureParam::SetValue(defaultValue);
  GetValueChangedEventProvider().Connect(m_changedCommand);
  GetBeginCaptureEventProvider().Connect(m_beginCommand);
  GetEndCaptureEventProvider().Connect(m_endCommand);
}

CRecordingParam::~CRecordingParam() {
  // The commands are members, so they are disconnected before they are destroyed.
  GetValueChangedEventProvider().Disconnect(&m_changedCommand);
  GetBeginCaptureEventProvider().Disconnect(&m_beginCommand);
  GetEndCaptureEventProvider().Disconnect(&m_endCommand);
}

void CRecordingParam::SetValue(float value) {
  // Logged before the base call, so that "set" precedes the "changed" it may cause.
  m_entries.push_back("set(" + Number(value) + ")");
  CCaptureParam::SetValue(value);
}

std::string CRecordingParam::Log() const {
  std::string log;
  for (const std::string& entry : m_entries) log += (log.empty() ? "" : " ") + entry;
  return log;
}

int CRecordingParam::Count(const std::string& entry) const {
  int count = 0;
  // Only whole entries match: "set" does not count "set(0.5)".
  for (const std::string& e : m_entries) count += e == entry;
  return count;
}

std::string CRecordingParam::Number(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

}  // namespace NimbalTest
