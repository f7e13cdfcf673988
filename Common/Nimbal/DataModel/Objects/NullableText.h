#pragma once
// An owned copy of a text that may be absent: records whose getters tell "never
// given" (null) from "" keep their texts in this form.

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CNullableText {
public:
  // A copy of text; null stays null.
  explicit CNullableText(const char* text = nullptr);
  CNullableText(const CNullableText& other);
  CNullableText& operator=(const CNullableText& other) {
    Assign(other.m_text);
    return *this;
  }
  ~CNullableText() { delete[] m_text; }

  // Null when absent.
  const char* Get() const { return m_text; }
  // Copies before it frees, so text may be this object's own.
  void Assign(const char* text);

private:
  char* m_text;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
