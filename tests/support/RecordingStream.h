#pragma once
// A write stream that records what is written as one line of text per value, so
// that tests can compare whole stored states: `name=kind:value`, nested objects
// as `name={...}`. Numbers print exactly (floats and doubles as hexadecimal).

#include <string>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"

namespace NimbalTest {

class CRecordingStream : public Nimbal::Serialization::IWriteDataStream {
public:
  bool WriteBool(const char* name, const bool& value) override;
  bool WriteInt(const char* name, const int& value) override;
  bool WriteFloat(const char* name, const float& value) override;
  bool WriteDouble(const char* name, const double& value) override;
  bool WriteString(const char* name, const char* value) override;
  bool WriteData(const char* name, const void* data, int size) override;
  bool WriteObject(const char* name, const Nimbal::Serialization::ISerialize& object) override;

  const std::string& GetText() const { return m_text; }

private:
  void Add(const char* name, const std::string& value);
  std::string m_text;
};

// What the object writes, as recorded text.
std::string Record(const Nimbal::Serialization::ISerialize& object);

}  // namespace NimbalTest
