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
#include "support/ClassIdTable.h"

using namespace Nimbal::Math;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::Serialization::CTypeSerializer;
using Nimbal::Serialization::IDeSerialize;
using Nimbal::Serialization::IReadDataStream;
using Nimbal::Serialization::ISerialize;
using Nimbal::Serialization::IWriteDataStream;
using Nimbal::Serialization::TRuntimeDeSerializer;
using NimbalTest::StoredClassId;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

// These interface identifiers are passed as the second registry key to CreateObject, and one test
// also compares them with what the interfaces report through GetStaticClassId.
const char* const kIFunctionId = StoredClassId("Nimbal::Math::IFunction");
const char* const kIBinaryFunctionId = StoredClassId("Nimbal::Math::IBinaryFunction");
const char* const kIConstantId = StoredClassId("Nimbal::Math::IConstant");

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Both zeros, both infinities and NaN stand beside ordinary values because a wrong function may
// agree on plain numbers and differ only in the sign of zero or at an extreme.
const float kSamples[] = {-kInf, -2.5f, -1.0f, -0.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.5f, 100.0f, kInf, kNaN};

// The same float, or NaN on both sides.
bool SameResult(float a, float b) {
  // NaN compares unequal to everything, itself included, and its bits can vary. Two NaNs therefore
  // count as a match, while one NaN against a number does not.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // Comparing bytes tells -0.0f from 0.0f, which == would treat as equal, so a result with the
  // wrong sign of zero fails.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- Kinds, with the identifiers stored data uses ----

struct UnaryKind {
  // Only the pointer is kept, so the string it refers to has to live as long as the tables below.
  const char* id;
  UnaryLibraryFunction function;
  const char* (*staticId)();
  IFunction* (*createAsKind)(const char* classId);  // through the (kind, kind) key
  IFunction* (*shared)();                            // null: no shared instance
};

template <UnaryLibraryFunction F>
IFunction* CreateUnaryAsKind(const char* classId) {
  // The second key names the concrete kind, so the result is cast to that kind first and the
  // return then converts it to IFunction. The cast target and the key have to change together.
  return static_cast<TFunction<F>*>(Nimbal::Runtime::CreateObject(classId, classId));
}

// `name`: the library function's, as the table of stored identifiers spells it.
template <UnaryLibraryFunction F>
UnaryKind Unary(const char* name) {
  IFunction* (*shared)() = nullptr;
  // Inside a template the discarded branch of if constexpr is not instantiated. GetInstance is
  // therefore named only for kinds whose trait is true, and the others keep the null pointer.
  if constexpr (TFunctionKind<F>::kHasSharedInstance) shared = &TFunction<F>::GetInstance;
  // For "Square" this builds "Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Square>".
  // The string dies with this call while the row lives on, so the row must take the identifier
  // that is looked up, not this text.
  const std::string className = std::string("Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::") + name + ">";
  return {StoredClassId(className.c_str()), F, &TFunction<F>::GetStaticClassId, &CreateUnaryAsKind<F>, shared};
}

// The row order matters in one place: KindsWithoutSharedInstanceStillClone takes index 14 and
// expects TodB there, so a row inserted above it shifts that index. The 27 rows, less the two
// without a shared instance, give the 25 that SharedInstancesAreBorrowedPrototypes counts.
const UnaryKind kUnaryKinds[] = {
    Unary<&FL::Identity>("Identity"),
    Unary<&FL::Negate>("Negate"),
    Unary<&FL::Square>("Square"),
    Unary<&FL::SquareRoot>("SquareRoot"),
    Unary<&FL::Exp>("Exp"),
    Unary<&FL::Log>("Log"),
    Unary<&FL::NormExp>("NormExp"),
    Unary<&FL::NormLog>("NormLog"),
    Unary<&FL::NormExp1>("NormExp1"),
    Unary<&FL::NormLog1>("NormLog1"),
    Unary<&FL::NormExp2>("NormExp2"),
    Unary<&FL::NormLog2>("NormLog2"),
    Unary<&FL::NormExp3>("NormExp3"),
    Unary<&FL::NormLog3>("NormLog3"),
    Unary<&FL::TodB>("TodB"),
    Unary<&FL::FromdB>("FromdB"),
    Unary<&FL::Not>("Not"),
    Unary<&FL::Cos>("Cos"),
    Unary<&FL::Sin>("Sin"),
    Unary<&FL::Tan>("Tan"),
    Unary<&FL::Cosh>("Cosh"),
    Unary<&FL::Sinh>("Sinh"),
    Unary<&FL::Tanh>("Tanh"),
    Unary<&FL::Floor>("Floor"),
    Unary<&FL::Ceil>("Ceil"),
    Unary<&FL::Round>("Round"),
    Unary<&FL::Abs>("Abs"),
};

// Mirrors UnaryKind for functions of two variables, so the tests can walk both tables in the same
// way. A null shared pointer again marks a kind without a shared instance.
struct BinaryKind {
  const char* id;
  BinaryLibraryFunction function;
  const char* (*staticId)();
  IBinaryFunction* (*createAsKind)(const char* classId);
  IBinaryFunction* (*shared)();
};

template <BinaryLibraryFunction F>
IBinaryFunction* CreateBinaryAsKind(const char* classId) {
  // As in CreateUnaryAsKind, the cast follows the second key, here the concrete binary kind,
  // before the conversion to the interface.
  return static_cast<TBinaryFunction<F>*>(Nimbal::Runtime::CreateObject(classId, classId));
}

template <BinaryLibraryFunction F>
BinaryKind Binary(const char* name) {
  IBinaryFunction* (*shared)() = nullptr;
  if constexpr (TBinaryFunctionKind<F>::kHasSharedInstance) shared = &TBinaryFunction<F>::GetInstance;
  const std::string className =
      std::string("Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::") + name + ">";
  return {StoredClassId(className.c_str()), F, &TBinaryFunction<F>::GetStaticClassId, &CreateBinaryAsKind<F>, shared};
}

// Of these 20 rows 18 have a shared instance. A new row that has one also raises the count
// expected in SharedInstancesAreBorrowedPrototypes.
const BinaryKind kBinaryKinds[] = {
    Binary<&FL::X>("X"),
    Binary<&FL::Y>("Y"),
    Binary<&FL::Sum>("Sum"),
    Binary<&FL::Difference>("Difference"),
    Binary<&FL::Product>("Product"),
    Binary<&FL::Division>("Division"),
    Binary<&FL::Power>("Power"),
    Binary<&FL::Module>("Module"),
    Binary<&FL::Distance>("Distance"),
    Binary<&FL::Min>("Min"),
    Binary<&FL::Max>("Max"),
    Binary<&FL::Average>("Average"),
    Binary<&FL::Equality>("Equality"),
    Binary<&FL::NotEqual>("NotEqual"),
    Binary<&FL::LowerThan>("LowerThan"),
    Binary<&FL::LowerThanEqual>("LowerThanEqual"),
    Binary<&FL::GreaterThan>("GreaterThan"),
    Binary<&FL::GreaterThanEqual>("GreaterThanEqual"),
    Binary<&FL::And>("And"),
    Binary<&FL::Or>("Or"),
};

// The plain library function supplies the expected value. This proves that an object forwards to
// the right function, not that the function itself computes the right mathematics.
void ExpectBehavesAs(UnaryLibraryFunction f, const IFunction& object) {
  for (float x : kSamples) EXPECT_TRUE(SameResult(f(x), object.Evaluate(x))) << "x = " << x;
}

void ExpectBehavesAs(BinaryLibraryFunction f, const IBinaryFunction& object) {
  // Pairing the 12 samples with each other gives 144 calls and covers both argument orders, so
  // swapped operands show up wherever the order matters.
  for (float x : kSamples) {
    for (float y : kSamples) EXPECT_TRUE(SameResult(f(x, y), object.Evaluate(x, y))) << x << ", " << y;
  }
}

// ---- Reading the stored record back by hand ----

class CValueCounter : public IDeSerialize {
public:
  bool DeSerialize(const IReadDataStream& stream) override {
    // The values are counted but not read, which lets the same class look into content of whatever
    // shape.
    count = stream.GetValueCount();
    return true;
  }
  // Starting at -1 keeps content that was never visited apart from content that was visited and
  // found empty, which gives 0.
  int count = -1;
};

// What a polymorphic member record holds.
class CMemberRecord : public IDeSerialize {
public:
  // Reading goes on past a missing field and still reports success. The flags tell
  // StoreAndReadBack which field was absent, so each one fails under its own expectation.
  bool DeSerialize(const IReadDataStream& stream) override {
    hasIsNull = stream.ReadBool("isNull", &isNull);
    // ReadString hands over an array that the caller frees with delete[]. The text is copied into
    // the member first, and the null start makes the delete harmless when nothing was stored.
    char* text = nullptr;
    if (stream.ReadString("type", &text)) type = text;
    delete[] text;
    hasContent = stream.ReadObject("content", content);
    return true;
  }
  bool hasIsNull = false;
  // The default is the opposite of what a stored object should give, so a flag that was never
  // filled in cannot pass the check for false.
  bool isNull = true;
  std::string type;
  bool hasContent = false;
  CValueCounter content;
};

// Writes `member` as "value", checks the record and reads it back as interface I.
template <class I>
I* StoreAndReadBack(const I& member, const char* id) {
  // The record is read twice from the same data, first field by field to check its layout and then
  // through the runtime reader to rebuild the object. The caller owns the returned object and
  // deletes it.
  CMemDataObject data;
  EXPECT_TRUE(data.WriteObject("value", CTypeSerializer(&member)));
  CMemberRecord record;
  EXPECT_TRUE(data.ReadObject("value", record));
  EXPECT_TRUE(record.hasIsNull);
  EXPECT_FALSE(record.isNull);
  // One side is a std::string, so this compares the characters and not the pointers.
  EXPECT_EQ(id, record.type);
  EXPECT_TRUE(record.hasContent);
  // The content object has to be present yet hold no values: a kind is fully described by its type
  // identifier.
  EXPECT_EQ(0, record.content.count);

  TRuntimeDeSerializer<I> reader;
  EXPECT_TRUE(data.ReadObject("value", reader));
  // The pointer is used after the reader is gone, so this relies on the reader leaving the object
  // alive. The tests that do not hand the object on call DeleteObject themselves.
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
      // The fields have the names that CMemberRecord reads, and && stops at the first failed
      // write, so a partly written record is reported as a failure to the ASSERT below.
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
    // An identifier has 32 hexadecimal digits, 4 hyphens and 2 braces, 38 characters in all. The
    // length check catches two strings that agree with each other but are empty or cut short.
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

// One object is created under the key of its own kind and one under the interface key. Both must
// report the same type and compute the same results, since stored data and direct callers may use
// either route.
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
    // A lookup under an interface that the kind is not registered for gives null instead of an
    // object whose later cast would be wrong.
    EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(k.id, kIBinaryFunctionId));
    EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(k.id, kIConstantId));
  }
}

TEST(LibraryKinds, BinaryKindsAreCreatedThroughBothRegistryKeys) {
  for (const BinaryKind& k : kBinaryKinds) {
    SCOPED_TRACE(k.id);
    IBinaryFunction* asKind = k.createAsKind(k.id);
    // This pointer is cast straight to the interface because the interface is the second key,
    // unlike the pointer above, which went through the concrete kind.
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
    // Different addresses show that reading built a new object, which is why both are deleted
    // below.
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
  // The result (-3) * (-3) = 9 shows that the kind was built from its type alone and that the
  // stray "gain" value did no harm.
  EXPECT_EQ(9.0f, reader.GetObject()->Evaluate(-3.0f));
  reader.DeleteObject();

  CMemDataObject binaryData;
  WriteRecordWithForeignContent(binaryData, "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}");  // Average
  TRuntimeDeSerializer<IBinaryFunction> binaryReader;
  ASSERT_TRUE(binaryData.ReadObject("value", binaryReader));
  ASSERT_NE(nullptr, binaryReader.GetObject());
  // Here (1 + 2) / 2 = 1.5, the same check for the interface of two variables.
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
    // The record says "isNull" false, so the missing object below comes from the type lookup and
    // not from a stored null.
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
    // A second request must give the same address; the instance stays with its kind and is not
    // deleted here, whereas each clone is.
    EXPECT_EQ(shared, k.shared());
    IFunction* clone = shared->Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(shared, clone);
    EXPECT_STREQ(k.id, clone->GetTypeId());
    // Deleting through a serialisation base releases the whole clone.
    delete static_cast<Nimbal::Serialization::IDeSerialize*>(clone);
    // The shared instance is evaluated after its clone has been deleted, so state wrongly shared
    // between the two would show here.
    ExpectBehavesAs(k.function, *shared);
  }
  // Kinds with a null pointer are skipped silently by the loop. The exact count makes the test
  // fail if a kind gains or loses its shared instance.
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
    // The unary half deletes through IDeSerialize and this half through ISerialize, so the two
    // serialisation bases are both exercised as the static type of a delete.
    delete static_cast<Nimbal::Serialization::ISerialize*>(clone);
    ExpectBehavesAs(k.function, *shared);
  }
  EXPECT_EQ(18, sharedBinary);  // Module and Distance have none
}

TEST(LibraryKinds, KindsWithoutSharedInstanceStillClone) {
  const UnaryKind& todB = kUnaryKinds[14];
  // Guards the fixed index above: if the table is reordered, the test stops here instead of
  // checking another kind.
  ASSERT_EQ(&FL::TodB, todB.function);
  IFunction* object = todB.createAsKind(todB.id);
  ASSERT_NE(nullptr, object);
  IFunction* clone = object->Clone();
  // The source is deleted before the clone is used, so the clone must not depend on it. The
  // decibel value of 0 is minus infinity.
  delete object;
  EXPECT_EQ(-kInf, clone->Evaluate(0.0f));
  delete clone;
}

// Many threads ask for the same shared instances at the same moment; each kind
// must still be built once. ctest runs every test in its own process, and nothing
// else there touches these two kinds, so the first call happens inside the race.
TEST(LibraryKinds, SharedInstanceIsBuiltOnceUnderConcurrentFirstUse) {
  const int kThreads = 8;
  // Works as a starting gate: each thread counts it down by one and then yields until it reaches
  // 0, so the eight threads leave the loop close together.
  std::atomic<int> waiting{kThreads};
  // The slots exist before the threads start and each thread writes only its own index, so the
  // results need no lock.
  std::vector<IFunction*> unary(kThreads, nullptr);
  std::vector<IBinaryFunction*> binary(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop goes on changing i while the thread runs.
    threads.emplace_back([&, i] {
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      unary[i] = TFunction<&FL::Tanh>::GetInstance();
      binary[i] = TBinaryFunction<&FL::Or>::GetInstance();
    });
  }
  // Joining comes before the comparison, which makes the threads' writes visible here and ends
  // their use of the captured locals.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(unary[0], unary[i]);
    EXPECT_EQ(binary[0], binary[i]);
  }
  EXPECT_EQ(TFunction<&FL::Tanh>::GetInstance(), unary[0]);
  EXPECT_EQ(TBinaryFunction<&FL::Or>::GetInstance(), binary[0]);
}

}  // namespace
