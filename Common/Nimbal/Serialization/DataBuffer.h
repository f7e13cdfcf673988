#pragma once
// One typed value of the in-memory data object. Numbers are held as their
// little-endian bytes, so that stored blocks read the same on any host; a string
// is held with its terminating zero; a nested object is an owned CMemDataObject.

#include "Nimbal/Serialization/DataHolder.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Serialization {

class CMemDataObject;

class CDataBuffer : public virtual IDataHolder, public virtual ITypeSerializable {
public:
  // Kind codes, stored in files as the value "type".
  enum EType {
    eNone = -1,
    eObject = 0,
    eBool = 1,
    eInt = 2,
    eFloat = 3,
    eDouble = 4,
    eString = 5,
    eData = 6,
  };

  static const char* GetStaticClassId();

  // A non-zero size allocates that many bytes of undefined content.
  explicit CDataBuffer(int size = 0);
  ~CDataBuffer() override;
  CDataBuffer(const CDataBuffer&) = delete;
  CDataBuffer& operator=(const CDataBuffer&) = delete;

  int GetType() const { return m_type; }
  int GetSize() const { return m_size; }

  bool GetBool(bool* value) const override;
  bool GetInt(int* value) const override;
  bool GetFloat(float* value) const override;
  bool GetDouble(double* value) const override;
  bool GetString(char** value) const override;
  bool GetData(char** data, int* size) const override;
  bool GetObject(IDeSerialize& object) const override;

  bool SetBool(const bool& value) override;
  bool SetInt(const int& value) override;
  bool SetFloat(const float& value) override;
  bool SetDouble(const double& value) override;
  // A null text holds no bytes (and reads back as null).
  bool SetString(const char* value) override;
  // False, holding nothing, for a negative size or null bytes with a positive size.
  bool SetData(const void* data, int size) override;
  // The object's own result; whatever it wrote is held either way.
  bool SetObject(const ISerialize& object) override;

  bool IsEqualBool(const bool* value) const;
  bool IsEqualInt(const int* value) const;
  bool IsEqualFloat(const float* value) const;
  bool IsEqualDouble(const double* value) const;
  bool IsEqualString(const char* value) const;
  bool IsEqualData(const void* data, int size) const;

  // "type", then "value": the held bytes as a data block, or the nested object.
  bool Serialize(IWriteDataStream& stream) const override;
  bool DeSerialize(const IReadDataStream& stream) override;
  const char* GetTypeId() const override;

private:
  void Free();
  void SetBytes(EType type, const void* bytes, int size);
  // The held bytes when they have the kind and size of a number.
  const unsigned char* NumberBytes(EType type, int size) const;

  int m_size;
  int m_type;
  char* m_bytes;
  CMemDataObject* m_object;
};

}  // namespace Serialization
}  // namespace Nimbal
