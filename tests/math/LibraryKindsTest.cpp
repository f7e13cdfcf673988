// The library kinds as function objects: identifiers, creation through the
// registry, stored form, shared instances.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/TypeSerializer.h"

using namespace Nimbal::Math;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::Serialization::CTypeSerializer;
using Nimbal::Serialization::IDeSerialize;
using Nimbal::Serialization::IReadDataStream;
using Nimbal::Serialization::ISerialize;
using Nimbal::Serialization::IWriteDataStream;
using Nimbal::Serialization::TRuntimeDeSerializer;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

const char kIFunctionId[] = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
const char kIBinaryFunctionId[] = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
const char kIConstantId[] = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kSamples[] = {-kInf, -2.5f, -1.0f, -0.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.5f, 100.0f, kInf, kNaN};

// The same float, or NaN on both sides.
bool SameResult(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- Kinds, with the identifiers stored data uses ----

struct UnaryKind {
  const char* id;
  UnaryLibraryFunction function;
  const char* (*staticId)();
  IFunction* (*createAsKind)(const char* classId);  // through the (kind, kind) key
  IFunction* (*shared)();                            // null: no shared instance
};

template <UnaryLibraryFunction F>
IFunction* CreateUnaryAsKind(const char* classId) {
  return static_cast<TFunction<F>*>(Nimbal::Runtime::CreateObject(classId, classId));
}

template <UnaryLibraryFunction F>
UnaryKind Unary(const char* id) {
  IFunction* (*shared)() = nullptr;
  if constexpr (TFunctionKind<F>::kHasSharedInstance) shared = &TFunction<F>::GetInstance;
  return {id, F, &TFunction<F>::GetStaticClassId, &CreateUnaryAsKind<F>, shared};
}

const UnaryKind kUnaryKinds[] = {
    Unary<&FL::Identity>("{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}"),
    Unary<&FL::Negate>("{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}"),
    Unary<&FL::Square>("{F31A0DDB-1670-420a-AA0B-4AED41271DBC}"),
    Unary<&FL::SquareRoot>("{9BA5267D-D300-4315-8C25-BDF46423F139}"),
    Unary<&FL::Exp>("{40211AEA-B310-4254-BE94-B7E5B99CE707}"),
    Unary<&FL::Log>("{7367BBAB-A156-48b9-A512-4F1912C56839}"),
    Unary<&FL::NormExp>("{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}"),
    Unary<&FL::NormLog>("{94E073D9-BACD-49be-B08C-A70980F5E84E}"),
    Unary<&FL::NormExp1>("{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}"),
    Unary<&FL::NormLog1>("{10DF14BD-357A-4458-905B-369AD2FD8B21}"),
    Unary<&FL::NormExp2>("{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}"),
    Unary<&FL::NormLog2>("{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}"),
    Unary<&FL::NormExp3>("{F9CA1474-22AE-400b-AFC8-D9A077738A81}"),
    Unary<&FL::NormLog3>("{7F4CF089-3DF2-40e4-83F3-736603B40160}"),
    Unary<&FL::TodB>("{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}"),
    Unary<&FL::FromdB>("{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}"),
    Unary<&FL::Not>("{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}"),
    Unary<&FL::Cos>("{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}"),
    Unary<&FL::Sin>("{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}"),
    Unary<&FL::Tan>("{4E0F4888-B561-4e5a-9563-315B667D1E18}"),
    Unary<&FL::Cosh>("{83C7C189-D7BB-4b92-899F-892D82545E44}"),
    Unary<&FL::Sinh>("{07429AE8-D018-4df8-B2F3-C9534773818F}"),
    Unary<&FL::Tanh>("{37350F24-0D6A-43ac-BAF2-EC78838DA237}"),
    Unary<&FL::Floor>("{D40F8690-718C-4618-8C0F-0557C0DE4093}"),
    Unary<&FL::Ceil>("{BC7532AE-67AC-4498-9173-B49FBADBBCD8}"),
    Unary<&FL::Round>("{D5FB4F0A-614D-422e-877F-87FB9894ADCB}"),
    Unary<&FL::Abs>("{7D162F87-5903-4052-9DE6-1A40211A5812}"),
};

struct BinaryKind {
  const char* id;
  BinaryLibraryFunction function;
  const char* (*staticId)();
  IBinaryFunction* (*createAsKind)(const char* classId);
  IBinaryFunction* (*shared)();
};

template <BinaryLibraryFunction F>
IBinaryFunction* CreateBinaryAsKind(const char* classId) {
  return static_cast<TBinaryFunction<F>*>(Nimbal::Runtime::CreateObject(classId, classId));
}

template <BinaryLibraryFunction F>
BinaryKind Binary(const char* id) {
  IBinaryFunction* (*shared)() = nullptr;
  if constexpr (TBinaryFunctionKind<F>::kHasSharedInstance) shared = &TBinaryFunction<F>::GetInstance;
  return {id, F, &TBinaryFunction<F>::GetStaticClassId, &CreateBinaryAsKind<F>, shared};
}

const BinaryKind kBinaryKinds[] = {
    Binary<&FL::X>("{665E9CCB-3130-40d1-A010-CF45501EF826}"),
    Binary<&FL::Y>("{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}"),
    Binary<&FL::Sum>("{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}"),
    Binary<&FL::Difference>("{B32E9916-D75D-4a9f-B240-C07B49A87E16}"),
    Binary<&FL::Product>("{6CD1764A-CCA1-4872-B522-E5D286388A08}"),
    Binary<&FL::Division>("{B5669294-5F80-4c67-B405-5D4B61363532}"),
    Binary<&FL::Power>("{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}"),
    Binary<&FL::Module>("{5300A115-1DD0-4694-B21A-6D6E1232AF8A}"),
    Binary<&FL::Distance>("{9704DD1D-629D-45ea-AB62-D54657D47EC9}"),
    Binary<&FL::Min>("{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}"),
    Binary<&FL::Max>("{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}"),
    Binary<&FL::Average>("{9038848C-7E52-4f6e-AE4A-ED90434DA85A}"),
    Binary<&FL::Equality>("{63B8D979-D152-438a-87B6-B48231AA2B6E}"),
    Binary<&FL::NotEqual>("{BA4B3571-18B4-41af-90BE-C43889CFB186}"),
    Binary<&FL::LowerThan>("{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}"),
    Binary<&FL::LowerThanEqual>("{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}"),
    Binary<&FL::GreaterThan>("{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}"),
    Binary<&FL::GreaterThanEqual>("{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}"),
    Binary<&FL::And>("{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}"),
    Binary<&FL::Or>("{31547569-62DE-4f2d-817B-E272ACD7E188}"),
};

void ExpectBehavesAs(UnaryLibraryFunction f, const IFunction& object) {
  for (float x : kSamples) EXPECT_TRUE(SameResult(f(x), object.Evaluate(x))) << "x = " << x;
}

void ExpectBehavesAs(BinaryLibraryFunction f, const IBinaryFunction& object) {
  for (float x : kSamples) {
    for (float y : kSamples) EXPECT_TRUE(SameResult(f(x, y), object.Evaluate(x, y))) << x << ", " << y;
  }
}

// ---- Reading the stored record back by hand ----

class CValueCounter : public IDeSerialize {
public:
  bool DeSerialize(const IReadDataStream& stream) override {
    count = stream.GetValueCount();
    return true;
  }
  int count = -1;
};

// What a polymorphic member record holds.
class CMemberRecord : public IDeSerialize {
public:
  bool DeSerialize(const IReadDataStream& stream) override {
    hasIsNull = stream.ReadBool("isNull", &isNull);
    char* text = nullptr;
    if (stream.ReadString("type", &text)) type = text;
    delete[] text;
    hasContent = stream.ReadObject("content", content);
    return true;
  }
  bool hasIsNull = false;
  bool isNull = true;
  std::string type;
  bool hasContent = false;
  CValueCounter content;
};

// Writes `member` as "value", checks the record and reads it back as interface I.
template <class I>
I* StoreAndReadBack(const I& member, const char* id) {
  CMemDataObject data;
  EXPECT_TRUE(data.WriteObject("value", CTypeSerializer(&member)));
  CMemberRecord record;
  EXPECT_TRUE(data.ReadObject("value", record));
  EXPECT_TRUE(record.hasIsNull);
  EXPECT_FALSE(record.isNull);
  EXPECT_EQ(id, record.type);
  EXPECT_TRUE(record.hasContent);
  EXPECT_EQ(0, record.content.count);

  TRuntimeDeSerializer<I> reader;
  EXPECT_TRUE(data.ReadObject("value", reader));
  return reader.GetObject();
}

// A record written by hand: "isNull" false, the type, and a content holding one
// unrelated value.
void WriteRecordWithForeignContent(CMemDataObject& data, const char* type) {
  class CForeignContent : public ISerialize {
  public:
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteFloat("gain", 0.5f); }
  };
  class CRecord : public ISerialize {
  public:
    explicit CRecord(const char* type) : m_type(type) {}
    bool Serialize(IWriteDataStream& stream) const override {
      return stream.WriteBool("isNull", false) && stream.WriteString("type", m_type) &&
             stream.WriteObject("content", CForeignContent());
    }

  private:
    const char* m_type;
  };
  ASSERT_TRUE(data.WriteObject("value", CRecord(type)));
}

TEST(LibraryKinds, CarryTheIdentifiersOfStoredData) {
  for (const UnaryKind& k : kUnaryKinds) {
    EXPECT_STREQ(k.id, k.staticId());
    EXPECT_EQ(38u, std::strlen(k.id));
  }
  for (const BinaryKind& k : kBinaryKinds) {
    EXPECT_STREQ(k.id, k.staticId());
    EXPECT_EQ(38u, std::strlen(k.id));
  }
  EXPECT_STREQ(kIFunctionId, IFunction::GetStaticClassId());
  EXPECT_STREQ(kIBinaryFunctionId, IBinaryFunction::GetStaticClassId());
  EXPECT_STREQ(kIConstantId, IConstant::GetStaticClassId());
}

TEST(LibraryKinds, UnaryKindsAreCreatedThroughBothRegistryKeys) {
  for (const UnaryKind& k : kUnaryKinds) {
    SCOPED_TRACE(k.id);
    IFunction* asKind = k.createAsKind(k.id);
    IFunction* asInterface = static_cast<IFunction*>(Nimbal::Runtime::CreateObject(k.id, kIFunctionId));
    ASSERT_NE(nullptr, asKind);
    ASSERT_NE(nullptr, asInterface);
    EXPECT_STREQ(k.id, asKind->GetTypeId());
    EXPECT_STREQ(k.id, asInterface->GetTypeId());
    ExpectBehavesAs(k.function, *asKind);
    ExpectBehavesAs(k.function, *asInterface);
    delete asKind;
    delete asInterface;
    EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(k.id, kIBinaryFunctionId));
    EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(k.id, kIConstantId));
  }
}

TEST(LibraryKinds, BinaryKindsAreCreatedThroughBothRegistryKeys) {
  for (const BinaryKind& k : kBinaryKinds) {
    SCOPED_TRACE(k.id);
    IBinaryFunction* asKind = k.createAsKind(k.id);
    IBinaryFunction* asInterface =
        static_cast<IBinaryFunction*>(Nimbal::Runtime::CreateObject(k.id, kIBinaryFunctionId));
    ASSERT_NE(nullptr, asKind);
    ASSERT_NE(nullptr, asInterface);
    EXPECT_STREQ(k.id, asKind->GetTypeId());
    EXPECT_STREQ(k.id, asInterface->GetTypeId());
    ExpectBehavesAs(k.function, *asKind);
    ExpectBehavesAs(k.function, *asInterface);
    delete asKind;
    delete asInterface;
    EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(k.id, kIFunctionId));
  }
}

TEST(LibraryKinds, KindsAreStoredWithEmptyContentAndReadBack) {
  for (const UnaryKind& k : kUnaryKinds) {
    SCOPED_TRACE(k.id);
    IFunction* original = k.createAsKind(k.id);
    ASSERT_NE(nullptr, original);
    IFunction* read = StoreAndReadBack<IFunction>(*original, k.id);
    ASSERT_NE(nullptr, read);
    EXPECT_NE(original, read);
    EXPECT_STREQ(k.id, read->GetTypeId());
    ExpectBehavesAs(k.function, *read);
    delete read;
    delete original;
  }
  for (const BinaryKind& k : kBinaryKinds) {
    SCOPED_TRACE(k.id);
    IBinaryFunction* original = k.createAsKind(k.id);
    ASSERT_NE(nullptr, original);
    IBinaryFunction* read = StoreAndReadBack<IBinaryFunction>(*original, k.id);
    ASSERT_NE(nullptr, read);
    EXPECT_STREQ(k.id, read->GetTypeId());
    ExpectBehavesAs(k.function, *read);
    delete read;
    delete original;
  }
}

TEST(LibraryKinds, KindsReadBackFromContentHoldingUnrelatedValues) {
  CMemDataObject data;
  WriteRecordWithForeignContent(data, "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}");  // Square
  TRuntimeDeSerializer<IFunction> reader;
  ASSERT_TRUE(data.ReadObject("value", reader));
  ASSERT_NE(nullptr, reader.GetObject());
  EXPECT_EQ(9.0f, reader.GetObject()->Evaluate(-3.0f));
  reader.DeleteObject();

  CMemDataObject binaryData;
  WriteRecordWithForeignContent(binaryData, "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}");  // Average
  TRuntimeDeSerializer<IBinaryFunction> binaryReader;
  ASSERT_TRUE(binaryData.ReadObject("value", binaryReader));
  ASSERT_NE(nullptr, binaryReader.GetObject());
  EXPECT_EQ(1.5f, binaryReader.GetObject()->Evaluate(1.0f, 2.0f));
  binaryReader.DeleteObject();
}

TEST(LibraryKinds, RecordOfAnotherInterfaceOrUnknownTypeReadsNoObject) {
  const char* const wrongTypes[] = {
      "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}",  // Average: a function of two variables
      "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}",  // a constant
      "{f31a0ddb-1670-420a-aa0b-4aed41271dbc}",  // Square in the wrong letter case
      "{00000000-0000-0000-0000-000000000000}",
      "",
  };
  for (const char* type : wrongTypes) {
    SCOPED_TRACE(type);
    CMemDataObject data;
    WriteRecordWithForeignContent(data, type);
    TRuntimeDeSerializer<IFunction> reader;
    EXPECT_FALSE(data.ReadObject("value", reader));
    EXPECT_EQ(nullptr, reader.GetObject());
  }
}

TEST(LibraryKinds, SharedInstancesAreBorrowedPrototypes) {
  int sharedUnary = 0;
  for (const UnaryKind& k : kUnaryKinds) {
    if (k.shared == nullptr) continue;
    ++sharedUnary;
    SCOPED_TRACE(k.id);
    IFunction* shared = k.shared();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, k.shared());
    IFunction* clone = shared->Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(shared, clone);
    EXPECT_STREQ(k.id, clone->GetTypeId());
    // Deleting through a serialisation base releases the whole clone.
    delete static_cast<Nimbal::Serialization::IDeSerialize*>(clone);
    ExpectBehavesAs(k.function, *shared);
  }
  EXPECT_EQ(25, sharedUnary);  // TodB and FromdB have none

  int sharedBinary = 0;
  for (const BinaryKind& k : kBinaryKinds) {
    if (k.shared == nullptr) continue;
    ++sharedBinary;
    SCOPED_TRACE(k.id);
    IBinaryFunction* shared = k.shared();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, k.shared());
    IBinaryFunction* clone = shared->Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(shared, clone);
    EXPECT_STREQ(k.id, clone->GetTypeId());
    delete static_cast<Nimbal::Serialization::ISerialize*>(clone);
    ExpectBehavesAs(k.function, *shared);
  }
  EXPECT_EQ(18, sharedBinary);  // Module and Distance have none
}

TEST(LibraryKinds, KindsWithoutSharedInstanceStillClone) {
  const UnaryKind& todB = kUnaryKinds[14];
  ASSERT_EQ(&FL::TodB, todB.function);
  IFunction* object = todB.createAsKind(todB.id);
  ASSERT_NE(nullptr, object);
  IFunction* clone = object->Clone();
  delete object;
  EXPECT_EQ(-kInf, clone->Evaluate(0.0f));
  delete clone;
}

// Many threads ask for the same shared instances at the same moment; each kind
// must still be built once. ctest runs every test in its own process, and nothing
// else there touches these two kinds, so the first call happens inside the race.
TEST(LibraryKinds, SharedInstanceIsBuiltOnceUnderConcurrentFirstUse) {
  const int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<IFunction*> unary(kThreads, nullptr);
  std::vector<IBinaryFunction*> binary(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      unary[i] = TFunction<&FL::Tanh>::GetInstance();
      binary[i] = TBinaryFunction<&FL::Or>::GetInstance();
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(unary[0], unary[i]);
    EXPECT_EQ(binary[0], binary[i]);
  }
  EXPECT_EQ(TFunction<&FL::Tanh>::GetInstance(), unary[0]);
  EXPECT_EQ(TBinaryFunction<&FL::Or>::GetInstance(), binary[0]);
}

}  // namespace
