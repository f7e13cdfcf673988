#pragma once
// The description of a parameter: type, name, unit, comment, range, default
// and the formatter that turns its values into text.
//
// Type codes (EParamType): 0 boolean, 1 integer, 2 float, 3 reset trigger
// (formatted like an integer). Records keep the code as an int: stored states
// and skins carry it as a number.
// Texts never given, or set to null, read as null.
//
// Change notification: the numeric setters notify only when the value changes
// (a NaN argument changes nothing); the text setters and SetValueToText notify
// on every call; CopyFrom notifies once at its end.
//
// No locks: a record belongs to the thread of its owner.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/CoreUtilities/Collection.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/ObjectInfo.h"
#include "Nimbal/DataModel/Objects/NullableText.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

enum EParamType {
  eParamTypeBoolean = 0,
  eParamTypeInteger = 1,
  eParamTypeFloat = 2,
  // 0 to 1; every crossing of 0.5 resets something once.
  eParamTypeResetTrigger = 3,
};

class IConstParamInfo : public virtual IConstObjectInfo {
public:
  virtual int GetType() const = 0;          // [main]
  virtual const char* GetUnit() const = 0;  // [main]
  // The record's formatter; null only after SetValueToText(nullptr).  [main]
  virtual IParamValueToText* GetValueToText() const = 0;
  virtual float GetMin() const = 0;      // [main]
  virtual float GetDefault() const = 0;  // [main]
  virtual float GetMax() const = 0;      // [main]
};

class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo {
public:
  // SetName and SetComment come from IObjectInfo; all setters [main].
  virtual void SetType(int type) = 0;
  virtual void SetUnit(const char* unit) = 0;
  virtual void SetMin(float min) = 0;
  virtual void SetDefault(float value) = 0;
  virtual void SetMax(float max) = 0;
  // With owned the record deletes the formatter when it lets it go.
  virtual void SetValueToText(IParamValueToText* formatter, bool owned) = 0;
  virtual void CopyFrom(const IConstParamInfo& source) = 0;
};

class CParamInfo : public virtual IParamInfo {
public:
  // Texts are copied (null stays null). Without a formatter the record makes
  // and owns the default one of its type ("%.0f" for 0, 1 and 3, else "%.2f").
  explicit CParamInfo(int type = eParamTypeFloat, float min = 0.0f, float max = 0.0f, float defaultValue = 0.0f,
                      const char* name = "", const char* unit = "", const char* comment = "",
                      IParamValueToText* formatter = nullptr, bool owned = true);
  // Copies every field; the formatter is a clone owned by the copy (the type's
  // default when the source has none). The copy's event has no listener.
  CParamInfo(const CParamInfo& other);
  explicit CParamInfo(const IConstParamInfo& other);
  // Both are CopyFrom: one notification.
  CParamInfo& operator=(const CParamInfo& other) {
    CopyFrom(other);
    return *this;
  }
  CParamInfo& Assign(const IConstParamInfo& other) {
    CopyFrom(other);
    return *this;
  }
  // Notifies nobody; deletes an owned formatter.
  ~CParamInfo() override;

  const char* GetName() const override { return m_name.Get(); }
  const char* GetComment() const override { return m_comment.Get(); }
  Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
  int GetType() const override { return m_type; }
  const char* GetUnit() const override { return m_unit.Get(); }
  IParamValueToText* GetValueToText() const override { return m_valueToText.Get(); }
  float GetMin() const override { return m_min; }
  float GetDefault() const override { return m_default; }
  float GetMax() const override { return m_max; }
  bool OwnsValueToText() const { return m_valueToText.IsOwned(); }

  void SetType(int type) override;
  void SetName(const char* name) override;
  void SetUnit(const char* unit) override;
  void SetComment(const char* comment) override;
  void SetMin(float min) override;
  void SetDefault(float value) override;
  void SetMax(float max) override;
  // Setting the formatter the record already holds keeps it (owned if either
  // call said so). Null leaves the record without formatter until a copy.
  void SetValueToText(IParamValueToText* formatter, bool owned) override;
  // Takes every field of source and a clone of its formatter (the type's default
  // when it has none), then notifies once. The source may be this record.
  void CopyFrom(const IConstParamInfo& source) override;

  // A new formatter as a record of this type makes for itself.
  static IParamValueToText* CreateDefaultValueToText(int type);

private:
  static IParamValueToText* CloneOrDefault(const IConstParamInfo& source);
  void NotifyChanged() const { m_changedEvent.Notify(); }

  int m_type;
  CNullableText m_name;
  CNullableText m_unit;
  CNullableText m_comment;
  float m_min;
  float m_max;
  float m_default;
  Core::TOwnership<IParamValueToText> m_valueToText;
  mutable Core::CEventProvider m_changedEvent;
};

// Parameter records held by value in a growable list; kept records are copied
// with CopyFrom when the list reallocates.
using CParamInfoDynamicCollection = CoreUtilities::TDynamicCollection<
    CParamInfo, IConstParamInfo, Containers::IVector<IConstParamInfo>,
    Core::TDynamicVector<CParamInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;
// A fixed number of separately allocated parameter records.
using CParamInfoCollection = CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
