#pragma once
// Lookup tables as function objects, so that a table can be evaluated, cloned,
// stored and created by class identifier like every other function:
//
//   TLUTFunction                    the table's value at x
//   TCircularLUTFunction            the table read with its positions turned by
//                                   `offset` table steps, wrapping past the end
//   TDeprecatedCircularLUTFunction  the table read at x + offsetValue, turned
//                                   back by one period past max (older records)
//
// Factories make them empty (count 0, range 0 to 0); an empty table evaluates to 0.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/LookupTable.h"
#include "Nimbal/Math/LookupTableSerializer.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Math {

// Class identifier of a table function, by the table's interpolator.
template <class Interpolator>
struct TLUTFunctionClassId;
template <>
struct TLUTFunctionClassId<Core::TNearestInterpolator<float, float> > {
  static const char* Get() { return Runtime::ClassIds::TLUTFunctionNearest; }
};
template <>
struct TLUTFunctionClassId<Core::TLinearInterpolator<float, float> > {
  static const char* Get() { return Runtime::ClassIds::TLUTFunctionLinear; }
};
template <>
struct TLUTFunctionClassId<Core::TConstrainedSplineInterpolator<float, float> > {
  static const char* Get() { return Runtime::ClassIds::TLUTFunctionConstrainedSpline; }
};

template <class Table>
class TLUTFunction : public virtual IFunction {
public:
  static const char* GetStaticClassId() { return TLUTFunctionClassId<typename Table::InterpolatorType>::Get(); }

  explicit TLUTFunction(int count = 0, typename Table::Function function = nullptr, float min = 0.0f, float max = 0.0f)
      : m_table(count, function, min, max) {}
  TLUTFunction(const TLUTFunction& other) : m_table(other.m_table) {}
  TLUTFunction& operator=(const TLUTFunction&) = delete;
  ~TLUTFunction() override {}

  // For owners that size and fill the table directly (then UpdatePads).
  Table& GetTable() { return m_table; }
  const Table& GetTable() const { return m_table; }

  // The nested object "table".
  bool Serialize(Serialization::IWriteDataStream& stream) const override {  // [any]
    return stream.WriteObject("table", Serialization::TLookupTableSerializer<Table>(m_table));
  }
  bool DeSerialize(const Serialization::IReadDataStream& stream) override {  // [any]
    Serialization::TLookupTableDeSerializer<Table> reader(m_table);
    return stream.ReadObject("table", reader);
  }
  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate(float x) const override { return m_table.Interpolate(x); }  // [any]
  IFunction* Clone() const override { return new TLUTFunction(*this); }  // [any]
  // Same class and room enough for the source's table. [audio]
  bool HasShapeOf(const IFunction& source) const override {
    return typeid(source) == typeid(*this) && m_table.CanHold(dynamic_cast<const TLUTFunction&>(source).m_table);
  }
  void CopyValuesFrom(const IFunction& source) override {  // [audio]
    m_table.CopyWithin(dynamic_cast<const TLUTFunction&>(source).m_table);
  }
  // The node with the table's count, then the table. [audio]
  void DescribeShape(CFunctionShape& shape) const override {
    shape.AddFunctionNode(GetTypeId(), m_table.GetCount());
    AddTable(shape);
  }
  // count values, and the recorded table. [any] but not [audio]
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override { return TakeTable(count, reader); }

  // What CopyValuesFrom copies: every stored value with the pads, and the
  // range (the scale follows from it; without a range it is never used). [audio]
  void AddTable(CFunctionShape& shape) const {
    shape.AddValues(m_table.GetValues() - Table::InterpolatorType::kPadsBefore,
                    int(sizeof(typename Table::ValueType)) * (m_table.GetCount() + Table::kPads));
    shape.AddValue(m_table.GetMin());
    shape.AddValue(m_table.GetMax());
  }
  // Room for count values, then what AddTable recorded. [any] but not [audio]
  bool TakeTable(int count, CFunctionShape::CReader& reader) {
    if (count < 0 || count > Table::kMaxCount) return false;
    m_table.SetCount(count);
    typename Table::ValueType min, max;
    if (!reader.NextValues(m_table.GetValues() - Table::InterpolatorType::kPadsBefore,
                           int(sizeof(typename Table::ValueType)) * (count + Table::kPads)) ||
        !reader.NextValue(min) || !reader.NextValue(max)) {
      return false;
    }
    m_table.SetMin(min);
    m_table.SetMax(max);
    return true;
  }

private:
  Table m_table;
};

template <class Table>
class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::TCircularLUTFunction; }

  explicit TCircularLUTFunction(int count = 0, typename Table::Function function = nullptr, float min = 0.0f,
                                float max = 0.0f)
      : m_lookup(count, function, min, max) {}
  TCircularLUTFunction(const TCircularLUTFunction& other) : m_lookup(other.m_lookup), m_offset(other.m_offset) {}
  TCircularLUTFunction& operator=(const TCircularLUTFunction&) = delete;
  ~TCircularLUTFunction() override {}

  Table& GetTable() { return m_lookup.GetTable(); }
  const Table& GetTable() const { return m_lookup.GetTable(); }
  // Table steps added to every lookup position.
  int GetOffset() const { return m_offset; }
  void SetOffset(int offset) { m_offset = offset; }

  int GetCount() const override { return GetTable().GetCount(); }  // [any]
  void SetCount(int count) override { GetTable().SetCount(count); }

  // "table", then the int "offset".
  bool Serialize(Serialization::IWriteDataStream& stream) const override {  // [any]
    bool result = m_lookup.Serialize(stream);
    return stream.WriteInt("offset", m_offset) && result;
  }
  // An absent "offset" keeps the current one.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override {  // [any]
    bool result = m_lookup.DeSerialize(stream);
    return stream.ReadInt("offset", &m_offset) && result;
  }
  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]

  // The position of x in table steps plus the offset, past the last value
  // continuing at value 0. Any offset is taken modulo the count, so that the
  // position always lies within the table.
  float Evaluate(float x) const override {  // [any]
    const Table& table = GetTable();
    const int count = table.GetCount();
    if (count <= 0) return 0.0f;
    int offset = m_offset % count;
    if (offset < 0) offset += count;
    float t = table.GetSteps(x) + static_cast<float>(offset);
    if (t >= static_cast<float>(count)) t = t - static_cast<float>(count);
    return table.InterpolateSteps(t);
  }
  IFunction* Clone() const override { return new TCircularLUTFunction(*this); }  // [any]
  // As the plain table function's, with the offset. [audio]
  bool HasShapeOf(const IFunction& source) const override {
    return typeid(source) == typeid(*this) &&
           m_lookup.HasShapeOf(dynamic_cast<const TCircularLUTFunction&>(source).m_lookup);
  }
  void CopyValuesFrom(const IFunction& source) override {
    const TCircularLUTFunction& other = dynamic_cast<const TCircularLUTFunction&>(source);
    m_lookup.CopyValuesFrom(other.m_lookup);
    m_offset = other.m_offset;
  }
  void DescribeShape(CFunctionShape& shape) const override {
    shape.AddFunctionNode(GetTypeId(), GetCount());
    m_lookup.AddTable(shape);
    shape.AddValue(m_offset);
  }
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override {
    return m_lookup.TakeTable(count, reader) && reader.NextValue(m_offset);
  }

private:
  TLUTFunction<Table> m_lookup;
  int m_offset = 0;
};

template <class Table>
class TDeprecatedCircularLUTFunction : public TLUTFunction<Table> {
  using Base = TLUTFunction<Table>;

public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::TDeprecatedCircularLUTFunction; }

  explicit TDeprecatedCircularLUTFunction(int count = 0, typename Table::Function function = nullptr,
                                          float min = 0.0f, float max = 0.0f)
      : Base(count, function, min, max) {}
  TDeprecatedCircularLUTFunction(const TDeprecatedCircularLUTFunction& other)
      : Base(other), m_offsetValue(other.m_offsetValue) {}
  ~TDeprecatedCircularLUTFunction() override {}

  // Added to every argument, in units of position.
  float GetOffsetValue() const { return m_offsetValue; }
  void SetOffsetValue(float offsetValue) { m_offsetValue = offsetValue; }

  // "table", then the float "offsetValue".
  bool Serialize(Serialization::IWriteDataStream& stream) const override {  // [any]
    bool result = Base::Serialize(stream);
    return stream.WriteFloat("offsetValue", m_offsetValue) && result;
  }
  // An absent "offsetValue" keeps the current one.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override {  // [any]
    bool result = Base::DeSerialize(stream);
    return stream.ReadFloat("offsetValue", &m_offsetValue) && result;
  }
  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]

  // One period down when x + offsetValue passes max, once; then clamped.
  float Evaluate(float x) const override {  // [any]
    const Table& table = this->GetTable();
    float v = x + m_offsetValue;
    if (v > table.GetMax()) v = v + (table.GetMin() - table.GetMax());
    return table.Interpolate(v);
  }
  IFunction* Clone() const override { return new TDeprecatedCircularLUTFunction(*this); }  // [any]
  // The table as the base's, with the offset value. [audio]
  void CopyValuesFrom(const IFunction& source) override {
    Base::CopyValuesFrom(source);
    m_offsetValue = dynamic_cast<const TDeprecatedCircularLUTFunction&>(source).m_offsetValue;
  }
  void DescribeShape(CFunctionShape& shape) const override {
    Base::DescribeShape(shape);
    shape.AddValue(m_offsetValue);
  }
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override {
    return Base::AdoptShape(count, reader) && reader.NextValue(m_offsetValue);
  }

private:
  float m_offsetValue = 0.0f;
};

// The table types in use.
using CNearestLookupTable = Core::TLookupTable<float, Core::TNearestInterpolator<float, float> >;
using CLinearLookupTable = Core::TLookupTable<float, Core::TLinearInterpolator<float, float> >;
using CSplineLookupTable = Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float> >;

}  // namespace Math
}  // namespace Nimbal
