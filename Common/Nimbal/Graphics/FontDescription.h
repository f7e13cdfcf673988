#pragma once
// A font description: face name, size in pixels, weight, style, rendering
// quality and escapement (text angle in degrees, counter-clockwise). Every
// setter notifies the change event once, and only when the value changes.
// GUI thread only ([main]).

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Graphics {

enum EFontQuality { kFontQualityDefault = 0, kFontQualityAntialiased = 1, kFontQualityClearType = 2,
                    kFontQualityNotAntialiased = 3 };
const int kFontWeightNormal = 400;
const int kFontWeightBold = 700;

class IFontDescription {
public:
  virtual void SetFace(const char* face) = 0;
  virtual const char* GetFace() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int GetWidth() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual int GetHeight() const = 0;
  virtual void SetQuality(int quality) = 0;
  virtual int GetQuality() const = 0;
  virtual void SetWeight(int weight) = 0;
  virtual int GetWeight() const = 0;
  virtual void SetItalic(bool italic) = 0;
  virtual bool IsItalic() const = 0;
  virtual void SetUnderline(bool underline) = 0;
  virtual bool IsUnderline() const = 0;
  virtual void SetFlag(bool flag) = 0;
  virtual bool GetFlag() const = 0;
  virtual void SetEscapement(float degrees) = 0;
  virtual float GetEscapement() const = 0;
  virtual ~IFontDescription() {}
};

class CFontDescription : public virtual IFontDescription {
public:
  CFontDescription();
  // Copies the fields; the copy has its own change event without listeners.
  CFontDescription(const CFontDescription& other);
  explicit CFontDescription(const IFontDescription& other);
  CFontDescription& operator=(const CFontDescription& other) {
    CopyFrom(other);
    return *this;
  }
  ~CFontDescription() override {}

  void SetFace(const char* face) override;
  const char* GetFace() const override { return m_face.GetString(); }
  void SetWidth(int width) override;
  int GetWidth() const override { return m_width; }
  void SetHeight(int height) override;
  int GetHeight() const override { return m_height; }
  void SetQuality(int quality) override;
  int GetQuality() const override { return m_quality; }
  void SetWeight(int weight) override;
  int GetWeight() const override { return m_weight; }
  void SetItalic(bool italic) override;
  bool IsItalic() const override { return m_italic != 0; }
  void SetUnderline(bool underline) override;
  bool IsUnderline() const override { return m_underline != 0; }
  void SetFlag(bool flag) override;
  bool GetFlag() const override { return m_flag != 0; }
  void SetEscapement(float degrees) override;
  float GetEscapement() const override { return m_escapement; }

  // Copies all nine fields and notifies once, unless they are all equal already.
  virtual void CopyFrom(const IFontDescription& other);
  virtual void CopyFrom(const CFontDescription& other);

  Core::CEventProvider& GetChangeEvent() { return m_changeEvent; }

private:
  Core::CCharString m_face;
  int m_width;
  int m_height;
  int m_quality;
  int m_weight;
  unsigned char m_italic;
  unsigned char m_underline;
  unsigned char m_flag;
  float m_escapement;
  Core::CEventProvider m_changeEvent;
};

// The font cache's key: face (byte-wise), height, weight, italic and
// escapement. Width, quality, underline and flag do not change the native font.
bool IsSameFontKey(const IFontDescription& a, const IFontDescription& b);
// The framework's text hash of the face (h = 5·h + byte, from 0).
unsigned HashFontKey(const IFontDescription& description);

}  // namespace Graphics
}  // namespace Nimbal
