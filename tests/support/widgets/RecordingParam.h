#pragma once
// A parameter object that logs what widgets do to it, in order: "begin" when
// a capture begins, "set(v)" for every write (v the value asked for, before
// clamping), "changed" when the stored value changed, "end" when the capture
// ends (a second BeginCapture while captured logs nothing). Numbers are written in the "C" locale
// with up to six significant digits ("set(0.5)", "set(10)").
//
//   CRecordingParam gain(2, 0, 10, 5, "Gain", "dB");
//   widget.Connect(gain);
//   ...
//   EXPECT_EQ(gain.Log(), "begin set(7.5) changed end");

#include <string>
#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"

namespace NimbalTest {

class CRecordingParam : public Nimbal::DataModel::Objects::CCaptureParam {
public:
  // A record of the type (0 boolean, 1 integer, 2 float, 3 integer-formatted),
  // range, default (also the starting value), name and unit.
  CRecordingParam(int type = 2, float min = 0.0f, float max = 1.0f, float defaultValue = 0.0f,
                  const char* name = "Param", const char* unit = "");
  ~CRecordingParam() override;

  void SetValue(float value) override;

  std::string Log() const;  // the entries joined by single spaces
  const std::vector<std::string>& Entries() const { return m_entries; }
  int Count(const std::string& entry) const;
  void Clear() { m_entries.clear(); }

  static std::string Number(double value);

private:
  void OnChanged() { m_entries.push_back("changed"); }
  void OnBegin() { m_entries.push_back("begin"); }
  void OnEnd() { m_entries.push_back("end"); }

  std::vector<std::string> m_entries;
  Nimbal::Core::TCommand<CRecordingParam> m_changedCommand;
  Nimbal::Core::TCommand<CRecordingParam> m_beginCommand;
  Nimbal::Core::TCommand<CRecordingParam> m_endCommand;
};

}  // namespace NimbalTest
