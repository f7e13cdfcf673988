#pragma once
// Persistent objects made of a function, for tests that need an object to write
// or read a few values inside a data object:
//
//   CSerializeWith writer([](IWriteDataStream& s) { return s.WriteInt("a", 1); });
//   stream.WriteObject("nested", writer);

#include <functional>
#include <utility>

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"

namespace NimbalTest {

class CSerializeWith : public virtual Nimbal::Serialization::ISerialize {
public:
  typedef std::function<bool(Nimbal::Serialization::IWriteDataStream&)> Function;
  explicit CSerializeWith(Function function) : m_function(std::move(function)) {}
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override { return m_function(stream); }

private:
  Function m_function;
};

class CDeSerializeWith : public virtual Nimbal::Serialization::IDeSerialize {
public:
  typedef std::function<bool(const Nimbal::Serialization::IReadDataStream&)> Function;
  explicit CDeSerializeWith(Function function) : m_function(std::move(function)) {}
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override { return m_function(stream); }

private:
  Function m_function;
};

}  // namespace NimbalTest
