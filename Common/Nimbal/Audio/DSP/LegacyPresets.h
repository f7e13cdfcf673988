#pragma once
// Built-in presets that a filter carries in a table of its own: each gives a
// name and one value per filter parameter (kind 0), marks parameters to be
// randomised (kind 1), or sets nothing (any other kind). The plug-in offers
// them only when it has no preset bank.
//
// Lists are built when a filter is, read-only afterwards: [any] thread may read.

#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class ILegacyPreset {
public:
  virtual int GetKind() const = 0;                                             // [any]
  virtual const char* GetName() const = 0;                                     // [any] null when absent
  virtual const char* GetSecondText() const = 0;                               // [any] null when absent
  virtual const Containers::IConstValueVector<float>& GetValues() const = 0;  // [any]
  virtual ~ILegacyPreset() {}
};

class CLegacyPreset : public ILegacyPreset {
public:
  // An entry of a static table: texts and values are copied (null texts stay null).
  CLegacyPreset(int kind, const char* name, const char* secondText, int count, const float* values);
  CLegacyPreset(const CLegacyPreset& other);
  CLegacyPreset& operator=(const CLegacyPreset&) = delete;
  ~CLegacyPreset() override;

  int GetKind() const override { return m_kind; }
  const char* GetName() const override { return m_name; }
  const char* GetSecondText() const override { return m_secondText; }
  const Containers::IConstValueVector<float>& GetValues() const override { return m_values; }

private:
  int m_kind;
  char* m_name;
  char* m_secondText;
  CParamsValues m_values;
};

class ILegacyPresets {
public:
  virtual int GetCount() const = 0;             // [any]
  virtual int GetValuePresetCount() const = 0;  // [any] presets of kind 0
  // 0 <= index < GetCount().  [any]
  virtual const ILegacyPreset* GetPreset(int index) const = 0;
  virtual ~ILegacyPresets() {}
};

class CLegacyPresets : public ILegacyPresets {
public:
  // Copies of count presets from the array; (0, none) is an empty list.
  explicit CLegacyPresets(int count = 0, const CLegacyPreset* presets = nullptr);
  CLegacyPresets(const CLegacyPresets&) = delete;
  CLegacyPresets& operator=(const CLegacyPresets&) = delete;
  ~CLegacyPresets() override;

  int GetCount() const override { return m_count; }
  int GetValuePresetCount() const override { return m_valueCount; }
  const ILegacyPreset* GetPreset(int index) const override { return m_presets[index]; }

  // One empty list shared by the whole module, for the filters that have none.
  static const CLegacyPresets& GetEmpty();

private:
  void Release();

  ILegacyPreset** m_presets = nullptr;
  int m_count = 0;
  int m_valueCount = 0;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
