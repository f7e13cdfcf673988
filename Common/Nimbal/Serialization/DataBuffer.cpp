/*
 * Holds one value as a kind code plus either a byte block or a nested object, and moves it to and
 * from data streams. Setters drop the old content first, then store the new kind and bytes;
 * numbers pass through a fixed byte order on the way in and out. Getters check the kind before
 * they decode or copy, so a mismatch gives false, not a conversion. Serialize and DeSerialize
 * carry the same kind and content, and stored input may leave a kind without content, which the
 * getters have to cope with.
 */
#include "Nimbal/Serialization/DataBuffer.h"

#include <cstdint>
#include <cstring>

#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/MemDataObject.h"

namespace Nimbal {
namespace Serialization {

namespace {

// Runs during static initialisation, so the class can be created by its identifier once the bundle
// is loaded.
const bool s_registered = Runtime::RegisterClass<CDataBuffer>();

// Numbers are stored least significant byte first whatever the host's order.
void StoreLE(uint64_t bits, int size, unsigned char* out) {
  // The lowest byte goes out first: 0x01020304 with size 4 becomes 04 03 02 01.
  for (int i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

uint64_t LoadLE(const unsigned char* in, int size) {
  uint64_t bits = 0;
  // Each byte is widened before the shift, because shifts reach 56 bits for a double and would
  // overflow an int.
  for (int i = 0; i < size; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
  return bits;
}

uint32_t FloatBits(float value) {
  uint32_t bits;
  // Copying the bits avoids reading a float through an integer pointer, which the language leaves
  // undefined; 1.0f gives 0x3F800000, stored as 00 00 80 3F.
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

uint64_t DoubleBits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

char* CopyBytes(const char* bytes, int size) {
  if (!bytes || size <= 0) return nullptr;
  char* copy = new char[size];
  std::memcpy(copy, bytes, size);
  return copy;
}

}  // namespace

const char* CDataBuffer::GetStaticClassId() { return Runtime::ClassIds::CDataBuffer; }

CDataBuffer::CDataBuffer(int size) : m_size(0), m_type(eNone), m_bytes(nullptr), m_object(nullptr) {
  if (size > 0) {
    m_bytes = new char[size];
    m_size = size;
  }
}

CDataBuffer::~CDataBuffer() { Free(); }

// Leaves m_type as it was, so callers set the new kind themselves.
void CDataBuffer::Free() {
  delete[] m_bytes;
  delete m_object;
  m_bytes = nullptr;
  m_object = nullptr;
  m_size = 0;
}

void CDataBuffer::SetBytes(EType type, const void* bytes, int size) {
  // The old block goes before the new one is copied, so the source must not point into this
  // buffer's own bytes.
  Free();
  m_type = type;
  if (size > 0) {
    m_bytes = new char[size];
    std::memcpy(m_bytes, bytes, size);
    m_size = size;
  }
}

const unsigned char* CDataBuffer::NumberBytes(EType type, int size) const {
  // DeSerialize accepts a number block of any length, so the size test here is what stops a
  // three-byte int from being decoded as four.
  if (m_type != type || m_size != size || !m_bytes) return nullptr;
  return reinterpret_cast<const unsigned char*>(m_bytes);
}

bool CDataBuffer::GetBool(bool* value) const {
  const unsigned char* bytes = NumberBytes(eBool, 1);
  if (!bytes || !value) return false;
  *value = bytes[0] != 0;
  return true;
}

bool CDataBuffer::GetInt(int* value) const {
  const unsigned char* bytes = NumberBytes(eInt, 4);
  if (!bytes || !value) return false;
  *value = static_cast<int32_t>(static_cast<uint32_t>(LoadLE(bytes, 4)));
  return true;
}

bool CDataBuffer::GetFloat(float* value) const {
  const unsigned char* bytes = NumberBytes(eFloat, 4);
  if (!bytes || !value) return false;
  uint32_t bits = static_cast<uint32_t>(LoadLE(bytes, 4));
  std::memcpy(value, &bits, sizeof(bits));
  return true;
}

bool CDataBuffer::GetDouble(double* value) const {
  const unsigned char* bytes = NumberBytes(eDouble, 8);
  if (!bytes || !value) return false;
  uint64_t bits = LoadLE(bytes, 8);
  std::memcpy(value, &bits, sizeof(bits));
  return true;
}

// True means only that the kind is a string; the text handed back is null when no bytes are held.
bool CDataBuffer::GetString(char** value) const {
  if (m_type != eString || !value) return false;
  *value = CopyBytes(m_bytes, m_size);
  return true;
}

bool CDataBuffer::GetData(char** data, int* size) const {
  if (m_type != eData || !data || !size) return false;
  *data = CopyBytes(m_bytes, m_size);
  *size = *data ? m_size : 0;
  return true;
}

bool CDataBuffer::GetObject(IDeSerialize& object) const {
  if (m_type != eObject || !m_object || m_size == 0) return false;
  return object.DeSerialize(*m_object);
}

bool CDataBuffer::SetBool(const bool& value) {
  unsigned char byte = value ? 1 : 0;
  SetBytes(eBool, &byte, 1);
  return true;
}

bool CDataBuffer::SetInt(const int& value) {
  unsigned char bytes[4];
  StoreLE(static_cast<uint32_t>(value), 4, bytes);
  SetBytes(eInt, bytes, 4);
  return true;
}

bool CDataBuffer::SetFloat(const float& value) {
  unsigned char bytes[4];
  StoreLE(FloatBits(value), 4, bytes);
  SetBytes(eFloat, bytes, 4);
  return true;
}

bool CDataBuffer::SetDouble(const double& value) {
  unsigned char bytes[8];
  StoreLE(DoubleBits(value), 8, bytes);
  SetBytes(eDouble, bytes, 8);
  return true;
}

bool CDataBuffer::SetString(const char* value) {
  // The terminating zero is counted, which keeps an empty text (size 1) distinct from a null one
  // (size 0).
  SetBytes(eString, value, value ? static_cast<int>(std::strlen(value)) + 1 : 0);
  return true;
}

bool CDataBuffer::SetData(const void* data, int size) {
  if (size < 0 || (!data && size > 0)) {
    // The refused call still replaces the earlier value, leaving a data kind with no bytes.
    SetBytes(eData, nullptr, 0);
    return false;
  }
  SetBytes(eData, data, size);
  return true;
}

bool CDataBuffer::SetObject(const ISerialize& object) {
  Free();
  CMemDataObject* store = new CMemDataObject();
  bool result = object.Serialize(*store);
  m_type = eObject;
  m_object = store;
  // For an object the size is only a mark that content is present, not a byte count; GetObject
  // tests it.
  m_size = 1;
  return result;
}

bool CDataBuffer::IsEqualBool(const bool* value) const {
  // The order matters: held is uninitialised until the getter has succeeded.
  bool held;
  return value && GetBool(&held) && held == *value;
}

bool CDataBuffer::IsEqualInt(const int* value) const {
  int held;
  return value && GetInt(&held) && held == *value;
}

bool CDataBuffer::IsEqualFloat(const float* value) const {
  float held;
  // Compares decoded values, not bytes, so 0.0 equals -0.0 and a NaN equals nothing, itself
  // included.
  return value && GetFloat(&held) && held == *value;
}

bool CDataBuffer::IsEqualDouble(const double* value) const {
  double held;
  return value && GetDouble(&held) && held == *value;
}

bool CDataBuffer::IsEqualString(const char* value) const {
  if (m_type != eString) return false;
  if (!value && !m_bytes) return true;
  if (m_size == 0 || !value || !m_bytes) return false;
  return std::strcmp(value, m_bytes) == 0;
}

bool CDataBuffer::IsEqualData(const void* data, int size) const {
  if (m_type != eData) return false;
  if (!data && !m_bytes) return true;
  if (size != m_size || !data || !m_bytes) return false;
  return std::memcmp(data, m_bytes, size) == 0;
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const {
  bool result = stream.WriteInt("type", m_type);
  // The value is written before the first result is combined, so a failed type write does not skip
  // it.
  if (m_type != eObject) return stream.WriteData("value", m_bytes, m_bytes ? m_size : 0) && result;
  if (m_object) return stream.WriteObject("value", *m_object) && result;
  // An object kind without a nested set, as a failed DeSerialize leaves it, is written as an empty
  // set.
  CMemDataObject empty;
  return stream.WriteObject("value", empty) && result;
}

bool CDataBuffer::DeSerialize(const IReadDataStream& stream) {
  Free();
  int type = m_type;
  bool result = stream.ReadInt("type", &type);
  // The kind is kept even if reading the value fails below; the content is then empty.
  m_type = type;
  if (m_type != eObject) {
    char* bytes = nullptr;
    int size = 0;
    if (!stream.ReadData("value", &bytes, &size)) return false;
    // Stored input: a block whose size disagrees with its bytes, or a string
    // without its terminating zero, is refused rather than read past its end.
    bool valid = size >= 0 && (bytes || size == 0);
    if (valid && m_type == eString && size > 0 && bytes[size - 1] != '\0') valid = false;
    if (!valid) {
      delete[] bytes;
      return false;
    }
    m_bytes = size > 0 ? bytes : nullptr;
    // A zero-length array is released so that m_bytes is null whenever the size is 0, which the
    // string comparison relies on to recognise a null text.
    if (size == 0) delete[] bytes;
    m_size = size;
    return result;
  }
  CMemDataObject* store = new CMemDataObject();
  // The nested set is attached only after a complete read; otherwise it is deleted and GetObject
  // keeps returning false.
  if (stream.ReadObject("value", *store)) {
    m_object = store;
    m_size = 1;
    return result;
  }
  delete store;
  return false;
}

const char* CDataBuffer::GetTypeId() const { return GetStaticClassId(); }

}  // namespace Serialization
}  // namespace Nimbal
