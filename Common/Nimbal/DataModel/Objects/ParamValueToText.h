#pragma once
// Turning a parameter value into the text shown for it.
//
// CParamValueToText prints the number with a printf-style format for one double
// ("%.2f", "%+.1f"), optionally rounded to significant digits and scaled with an
// SI prefix (1.23k, 0.50m), and puts it into a template where "{value}" stands
// for the number ("{value} dB"). "{{" gives one '{'; other keys are copied as
// they are.
//
// Numbers are always printed in the "C" locale. A format that is not exactly one
// floating-point conversion (flags, width, precision, "%%" elsewhere) is never
// handed to printf: the default format "%.2f" is used in its place.
//
// No locks: a formatter belongs to the thread of its owner. Setters notify the
// changed event on the calling thread before they return.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IParamValueToText {
public:
  // Stores in *text a new[] array holding the text of value; the caller frees it
  // with delete[].  [main]
  virtual void ToText(float value, char** text) const = 0;
  // A new formatter of the same class and settings, owned by the caller.  [main]
  virtual IParamValueToText* Clone() const = 0;
  virtual ~IParamValueToText() {}
};

class CParamValueToText : public virtual IParamValueToText {
public:
  // Used in place of a format that is not one floating-point conversion.
  static const char* const kDefaultFormat;
  // Room for one printed number, its terminating NUL included; longer output is cut.
  static const int kNumberBufferSize = 512;

  // Null texts count as "". Significant digits start off (-1).
  CParamValueToText(const char* format, bool unitPrefixes, const char* textTemplate);
  // Same settings; the copy's changed event has no listener.
  CParamValueToText(const CParamValueToText& other);
  CParamValueToText& operator=(const CParamValueToText&) = delete;
  ~CParamValueToText() override {}

  void ToText(float value, char** text) const override;
  IParamValueToText* Clone() const override;

  // Fires when a setter changes a setting.  [main]
  Core::IEventProvider& GetChangedEvent() const { return m_changedEvent; }

  // Each stores and notifies only when the new value differs (texts by strcmp,
  // null counting as "").  [main]
  void SetTemplate(const char* textTemplate);
  void SetFormat(const char* format);
  void SetUnitPrefixes(bool unitPrefixes);
  // A count <= 0 turns rounding off.
  void SetSignificantDigits(int digits);

  const char* GetTemplate() const { return m_template.GetString(); }
  // As given, also when it is not usable (see IsValidNumberFormat).
  const char* GetFormat() const { return m_format.GetString(); }
  bool GetUnitPrefixes() const { return m_unitPrefixes; }
  int GetSignificantDigits() const { return m_significantDigits; }

  // Appends the number as "{value}" shows it: rounded, scaled with its prefix and
  // printed with the format (at most kNumberBufferSize - 1 bytes of number).
  void AppendNumber(float value, Core::CCharString& out) const;

  // True when format holds exactly one conversion of a double (f F e E g G a A)
  // with optional flags "-+ #0", a width and a precision (each below
  // kNumberBufferSize, no '*'), an optional 'l', and no other conversion than "%%".
  static bool IsValidNumberFormat(const char* format);
  // value rounded to digits significant digits (the decimal exponent is floored,
  // so 0.012345 keeps three digits: 0.0123). Values that are 0 or not finite,
  // and digit counts <= 0 or above 17 (nothing left to round), return value.
  static float RoundToSignificantDigits(float value, int digits);

protected:
  // Appends the replacement of a template key (braces included in key, length
  // bytes long) and returns true, or returns false to have the key copied as it is.
  virtual bool AppendKey(const char* key, int length, float value, Core::CCharString& out) const;
  void NotifyChanged() const { m_changedEvent.Notify(); }
  // True when the key of length bytes is exactly name (e.g. "{value}").
  static bool IsKey(const char* key, int length, const char* name);

private:
  Core::CCharString m_template;
  Core::CCharString m_format;
  bool m_unitPrefixes;
  bool m_formatValid;
  mutable Core::CEventProvider m_changedEvent;
  int m_significantDigits;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
