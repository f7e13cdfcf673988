#pragma once
// The mapping between a parameter value and a normalised widget position in
// [0, 1] that knobs, sliders, meters, strips, menus and curve axes share:
//
//   value -> normalise (linear or log over the record's range)
//         -> inverse response curve, reverse
//         -> quantise to the positions count
//         -> zoom and offset                                    -> position
//
// and back. The positions count is -1 for a continuous mapping; records that are
// not of float type bound it by their own number of values (2 for booleans and
// triggers, max - min + 1 for integers).
//
// NaN never reaches a float-to-int conversion: a NaN position reads as
// position 0 and a NaN intermediate quantises to step 0.
//
// Belongs to the GUI thread; the record's events must be notified there. No locks.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Reverse.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class IParamViewerConfig : public virtual IReverse {
public:
  virtual const Objects::IConstParamInfo* GetParamInfo() const = 0;  // [main]
  // The response pair of a curve code (Objects::EParamValueCurve); notifies always.  [main]
  virtual void SetResponseCurve(int code) = 0;
  // Borrowed; response maps position to value, inverse value to position.  [main]
  virtual void SetResponseFunctions(Math::IFunction* response, Math::IFunction* inverse) = 0;
  virtual void SetLogScale(bool logScale) = 0;  // [main]
  virtual bool IsLogScale() const = 0;          // [main]
  // Below 1 gives 1; notifies zoom changed, then changed, whenever the argument
  // differs from the stored zoom.  [main]
  virtual void SetZoom(float zoom) = 0;
  virtual float GetZoom() const = 0;             // [main]
  virtual void SetOffset(float offset) = 0;      // [main]
  virtual float GetOffset() const = 0;           // [main]
  virtual void SetZoomPositions(bool zoomPositions) = 0;  // [main]
  virtual bool GetZoomPositions() const = 0;     // [main]
  // 0 is stored as 1, negatives as -1 (continuous); bounded by the record's
  // own count for non-float records.  [main]
  virtual void SetPositionsCount(int count) = 0;
  virtual int GetPositionsCount() const = 0;     // [main]
  // The count over the whole range; scaled by the zoom when zoom positions is off.  [main]
  virtual int GetEffectivePositionsCount() const = 0;
  // The number of positions across the visible window; -1 when continuous.  [main]
  virtual float GetPositionStep() const = 0;
  // Back to the record's own count.  [main]
  virtual void UpdatePositionsCount() = 0;
  virtual float GetDefaultPosition(bool clamp) const = 0;  // [main]
  // Positions of the bottom and top of the range as drawn (reverse applied).  [main]
  virtual float GetMinPosition(bool clamp) const = 0;
  virtual float GetMaxPosition(bool clamp) const = 0;  // [main]
  // With clamp the result is limited to [0, 1] and NaN gives 0.  [main]
  virtual float ValueToPosition(float value, bool clamp) const = 0;
  virtual float PositionToValue(float position) const = 0;  // [main]
  // Fires after every change of the mapping.  [main]
  virtual Core::IEventProvider& GetChangedEventProvider() = 0;
  virtual Core::IEventProvider& GetZoomChangedEventProvider() = 0;       // [main]
  virtual Core::IEventProvider& GetOffsetChangedEventProvider() = 0;     // [main]
  virtual Core::IEventProvider& GetParamInfoChangedEventProvider() = 0;  // [main]
};

class CParamViewerConfig : public virtual IParamViewerConfig {
public:
  // info is borrowed and must outlive the configuration (or be replaced first).
  explicit CParamViewerConfig(const Objects::IConstParamInfo* info);
  CParamViewerConfig(const CParamViewerConfig&) = delete;
  CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;
  ~CParamViewerConfig() override;

  void SetReverse(bool reverse) override;
  bool IsReversed() const override { return m_reverse; }
  Core::IEventProvider& GetReverseChangedEventProvider() override { return m_reverseChanged; }
  const Objects::IConstParamInfo* GetParamInfo() const override { return m_info; }
  void SetResponseCurve(int code) override;
  void SetResponseFunctions(Math::IFunction* response, Math::IFunction* inverse) override;
  void SetLogScale(bool logScale) override;
  bool IsLogScale() const override { return m_logScale; }
  void SetZoom(float zoom) override;
  float GetZoom() const override { return m_zoom; }
  void SetOffset(float offset) override;
  float GetOffset() const override { return m_offset; }
  void SetZoomPositions(bool zoomPositions) override;
  bool GetZoomPositions() const override { return m_zoomPositions; }
  void SetPositionsCount(int count) override;
  int GetPositionsCount() const override { return m_positionsCount; }
  int GetEffectivePositionsCount() const override;
  float GetPositionStep() const override;
  void UpdatePositionsCount() override;
  float GetDefaultPosition(bool clamp) const override;
  float GetMinPosition(bool clamp) const override;
  float GetMaxPosition(bool clamp) const override;
  float ValueToPosition(float value, bool clamp) const override;
  float PositionToValue(float position) const override;
  Core::IEventProvider& GetChangedEventProvider() override { return m_changed; }
  Core::IEventProvider& GetZoomChangedEventProvider() override { return m_zoomChanged; }
  Core::IEventProvider& GetOffsetChangedEventProvider() override { return m_offsetChanged; }
  Core::IEventProvider& GetParamInfoChangedEventProvider() override { return m_infoChanged; }

  // Stores a bounded count without notifying.  [main]
  virtual void ApplyPositionsCount(int count);
  // Moves to another record (borrowed) and re-reads its range.  [main]
  void SetParamInfo(const Objects::IConstParamInfo* info);
  // Re-reads count and range from the record, then notifies changed.  [main]
  void RecomputeMapping();
  // 2 for boolean and trigger records, max - min + 1 for integer ones, else -1.  [main]
  int GetAutoPositionsCount() const;

private:
  int m_positionsCount;
  bool m_reverse;
  bool m_logScale;
  const Objects::IConstParamInfo* m_info;
  Core::CEventProvider m_reverseChanged;
  Core::CEventProvider m_zoomChanged;
  Core::CEventProvider m_offsetChanged;
  Core::CEventProvider m_changed;
  Core::CEventProvider m_infoChanged;
  Math::IFunction* m_response;
  Math::IFunction* m_inverseResponse;
  float m_zoom;
  float m_offset;
  float m_min;
  float m_max;
  float m_inverseSpan;
  float m_inverseLogSpan;
  float m_ratio;
  float m_zoomShift;
  float m_inverseZoom;
  Core::TCommand<CParamViewerConfig> m_infoChangedCommand;
  bool m_zoomPositions;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
