#pragma once
// How a child sits in its group: alignment, explicit position, size as a
// fraction of the group's inner size, and share of the group's free space.
// Every effective change notifies the change event, to which the group
// listens. GUI thread only ([main]).

#include "Nimbal/Core/Align.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Layout {

// Any int is a value: a published layout type may be set out of range, which
// the groups give only their margins as content.
enum ELayoutType : int { kLayoutHorizontal = 0, kLayoutVertical = 1, kLayoutStack = 2 };

class ILayoutOptions {
public:
  virtual void SetVAlign(Core::Align::EVAlign align) = 0;
  virtual void SetHAlign(Core::Align::EHAlign align) = 0;
  // Also puts the position in force.
  virtual void SetHPosition(int position) = 0;
  virtual void SetVPosition(int position) = 0;
  // Fractions of the group's inner size (1 = 100 %); negative: not relative.
  virtual void SetWidth(float width) = 0;
  virtual void SetHeight(float height) = 0;
  virtual void SetFlex(float flex) = 0;
  virtual Core::Align::EVAlign GetVAlign() const = 0;
  virtual Core::Align::EHAlign GetHAlign() const = 0;
  virtual int GetHPosition() const = 0;
  virtual int GetVPosition() const = 0;
  virtual float GetWidth() const = 0;
  virtual float GetHeight() const = 0;
  virtual float GetFlex() const = 0;
  virtual Core::IEventProvider& GetChangeEvent() = 0;
  virtual ~ILayoutOptions() {}
};

class CLayoutOptions : public virtual ILayoutOptions {
public:
  CLayoutOptions();
  // Copies every value; the copy gets an empty change event of its own.
  CLayoutOptions(const CLayoutOptions& other);
  explicit CLayoutOptions(const ILayoutOptions& other);
  CLayoutOptions& operator=(const CLayoutOptions& other) = delete;
  ~CLayoutOptions() override {}

  void SetVAlign(Core::Align::EVAlign align) override;
  void SetHAlign(Core::Align::EHAlign align) override;
  void SetHPosition(int position) override;
  void SetVPosition(int position) override;
  // Unchanged for an equal value or one that does not compare (NaN).
  void SetWidth(float width) override;
  void SetHeight(float height) override;
  void SetFlex(float flex) override;
  Core::Align::EVAlign GetVAlign() const override { return m_vAlign; }
  Core::Align::EHAlign GetHAlign() const override { return m_hAlign; }
  int GetHPosition() const override { return m_hPosition; }
  int GetVPosition() const override { return m_vPosition; }
  float GetWidth() const override { return m_width; }
  float GetHeight() const override { return m_height; }
  float GetFlex() const override { return m_flex; }
  Core::IEventProvider& GetChangeEvent() override { return m_changeEvent; }

  // Not on the interface: the groups read them while placing.
  bool HasHPosition() const { return m_hasHPosition; }
  bool HasVPosition() const { return m_hasVPosition; }

private:
  void SetFraction(float& field, float value);

  Core::Align::EHAlign m_hAlign;
  Core::Align::EVAlign m_vAlign;
  int m_hPosition;
  int m_vPosition;
  bool m_hasHPosition;
  bool m_hasVPosition;
  float m_width;
  float m_height;
  float m_flex;
  Core::CEventProvider m_changeEvent;
};

}  // namespace Layout
}  // namespace Nimbal
