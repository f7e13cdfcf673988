/*
 * Keeps the nine fields of a font description and tells listeners about real changes only. The
 * setters compare the new value with the stored one, write it and then notify, so a listener that
 * reads the description back sees the new value. CopyFrom does the same for all fields together,
 * and construction from another IFontDescription and assignment both go through it. The two free
 * functions at the end form a lookup key from some of the fields; they work on the interface, so
 * any implementation can serve as a key.
 */
#include "Nimbal/Graphics/FontDescription.h"

#include <cstring>

#include "Nimbal/Core/CharStringHash.h"

namespace Nimbal {
namespace Graphics {

namespace {

// Neither less nor greater counts as equal, so a NaN on either side also counts as equal:
// SetEscapement with a NaN changes nothing and notifies nobody.
bool SameFloat(float a, float b) { return !(a < b) && !(a > b); }

// A null face and an empty one compare as the same; the comparison is case-sensitive.
bool SameFace(const char* a, const char* b) {
  return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

}  // namespace

CFontDescription::CFontDescription()
    : m_width(0),
      m_height(0),
      m_quality(kFontQualityAntialiased),
      m_weight(kFontWeightNormal),
      m_italic(0),
      m_underline(0),
      m_flag(0),
      m_escapement(0.0f) {}

CFontDescription::CFontDescription(const CFontDescription& other)
    : IFontDescription(),
      m_face(other.m_face),
      m_width(other.m_width),
      m_height(other.m_height),
      m_quality(other.m_quality),
      m_weight(other.m_weight),
      m_italic(other.m_italic),
      m_underline(other.m_underline),
      m_flag(other.m_flag),
      m_escapement(other.m_escapement) {}

// The delegated constructor fills in the defaults first, because CopyFrom compares against the
// current fields. Its notification reaches nobody, as the event is newly built.
CFontDescription::CFontDescription(const IFontDescription& other) : CFontDescription() {
  CopyFrom(other);
}

void CFontDescription::SetFace(const char* face) {
  if (SameFace(m_face.GetString(), face)) return;
  m_face = face;
  m_changeEvent.Notify();
}

// Stored is the conversion to the member's type, applied before both the test and the write. The
// bool setters therefore compare 0 or 1 with the stored byte.
#define NIMBAL_FONT_SETTER(Name, member, Type, Stored)   \
  void CFontDescription::Name(Type value) {               \
    if (member == Stored(value)) return;                  \
    member = Stored(value);                               \
    m_changeEvent.Notify();                               \
  }
NIMBAL_FONT_SETTER(SetWidth, m_width, int, int)
NIMBAL_FONT_SETTER(SetHeight, m_height, int, int)
NIMBAL_FONT_SETTER(SetQuality, m_quality, int, int)
NIMBAL_FONT_SETTER(SetWeight, m_weight, int, int)
NIMBAL_FONT_SETTER(SetItalic, m_italic, bool, static_cast<unsigned char>)
NIMBAL_FONT_SETTER(SetUnderline, m_underline, bool, static_cast<unsigned char>)
NIMBAL_FONT_SETTER(SetFlag, m_flag, bool, static_cast<unsigned char>)
#undef NIMBAL_FONT_SETTER

void CFontDescription::SetEscapement(float degrees) {
  if (SameFloat(m_escapement, degrees)) return;
  m_escapement = degrees;
  m_changeEvent.Notify();
}

void CFontDescription::CopyFrom(const IFontDescription& other) {
  if (&other == static_cast<IFontDescription*>(this)) return;
  if (SameFloat(m_escapement, other.GetEscapement()) && SameFace(GetFace(), other.GetFace()) &&
      m_height == other.GetHeight() && IsItalic() == other.IsItalic() && m_quality == other.GetQuality() &&
      GetFlag() == other.GetFlag() && IsUnderline() == other.IsUnderline() &&
      m_weight == other.GetWeight() && m_width == other.GetWidth())
    return;
  // Members are written directly, not through the setters, so listeners hear one event after all
  // fields are in place and never see a half-copied font.
  m_escapement = other.GetEscapement();
  m_face = other.GetFace();
  m_height = other.GetHeight();
  m_italic = other.IsItalic();
  m_quality = other.GetQuality();
  m_flag = other.GetFlag();
  m_underline = other.IsUnderline();
  m_weight = other.GetWeight();
  m_width = other.GetWidth();
  m_changeEvent.Notify();
}

// The cast selects the interface overload; without it this function would call itself without end.
void CFontDescription::CopyFrom(const CFontDescription& other) {
  CopyFrom(static_cast<const IFontDescription&>(other));
}

bool IsSameFontKey(const IFontDescription& a, const IFontDescription& b) {
  return SameFace(a.GetFace(), b.GetFace()) && a.GetHeight() == b.GetHeight() &&
         a.GetWeight() == b.GetWeight() && a.IsItalic() == b.IsItalic() &&
         SameFloat(a.GetEscapement(), b.GetEscapement());
}

// Only the face is hashed, so Arial at 12 and at 20 pixels get the same hash and IsSameFontKey has
// to tell them apart.
unsigned HashFontKey(const IFontDescription& description) {
  return Core::CCharStringHash::Hash(description.GetFace());
}

}  // namespace Graphics
}  // namespace Nimbal
