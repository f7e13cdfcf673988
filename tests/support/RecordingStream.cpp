/*
 * Turns each written value into a line of text through Add, which appends to one string. Writing
 * an object runs its Serialize on a fresh stream and embeds that stream's text in braces. Record
 * does the same for a whole object and returns the text.
 */
#include "support/RecordingStream.h"

#include <cstdio>

namespace NimbalTest {

void CRecordingStream::Add(const char* name, const std::string& value) {
  m_text += name ? name : "(null)";
  // WriteInt("a", 5) thus gives the line a=int:5.
  m_text += '=';
  m_text += value;
  m_text += '\n';
}

bool CRecordingStream::WriteBool(const char* name, const bool& value) {
  Add(name, value ? "bool:true" : "bool:false");
  return true;
}

bool CRecordingStream::WriteInt(const char* name, const int& value) {
  Add(name, "int:" + std::to_string(value));
  return true;
}

bool CRecordingStream::WriteFloat(const char* name, const float& value) {
  char text[64];
  // %a prints the binary value without decimal rounding, so two different finite values never give
  // the same text.
  std::snprintf(text, sizeof(text), "float:%a", static_cast<double>(value));
  Add(name, text);
  return true;
}

bool CRecordingStream::WriteDouble(const char* name, const double& value) {
  char text[64];
  std::snprintf(text, sizeof(text), "double:%a", value);
  Add(name, text);
  return true;
}

bool CRecordingStream::WriteString(const char* name, const char* value) {
  // Null is written without quotes, which keeps it apart from an empty string.
  Add(name, value ? std::string("string:\"") + value + "\"" : std::string("string:(null)"));
  return true;
}

bool CRecordingStream::WriteData(const char* name, const void* data, int size) {
  std::string text = "data:";
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Null data gives no digits whatever the size. Bytes 10 and 255 give data:0aff.
  for (int i = 0; bytes && i < size; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof(hex), "%02x", bytes[i]);
    text += hex;
  }
  Add(name, text);
  return true;
}

bool CRecordingStream::WriteObject(const char* name, const Nimbal::Serialization::ISerialize& object) {
  CRecordingStream nested;
  bool result = object.Serialize(nested);
  // The nested text is recorded even when Serialize fails; the failure is passed on through the
  // return value.
  Add(name, "{\n" + nested.m_text + "}");
  return result;
}

std::string Record(const Nimbal::Serialization::ISerialize& object) {
  CRecordingStream stream;
  object.Serialize(stream);
  return stream.GetText();
}

}  // namespace NimbalTest
