#pragma once
// One typed value of a data object (one of the seven kinds of a data stream).
// A getter succeeds only when the held value has its kind; a setter replaces
// whatever was held.

namespace Nimbal {
namespace Serialization {

class ISerialize;
class IDeSerialize;

class IConstDataHolder {
public:
  virtual bool GetBool(bool* value) const = 0;
  virtual bool GetInt(int* value) const = 0;
  virtual bool GetFloat(float* value) const = 0;
  virtual bool GetDouble(double* value) const = 0;
  // A new zero-terminated copy for the caller (delete[]), or null when none is held.
  virtual bool GetString(char** value) const = 0;
  // A new array copy for the caller (delete[]), or null and size 0 when none is held.
  virtual bool GetData(char** data, int* size) const = 0;
  // The object reads itself from the held nested set.
  virtual bool GetObject(IDeSerialize& object) const = 0;
  virtual ~IConstDataHolder() {}
};

class IDataHolder : public virtual IConstDataHolder {
public:
  virtual bool SetBool(const bool& value) = 0;
  virtual bool SetInt(const int& value) = 0;
  virtual bool SetFloat(const float& value) = 0;
  virtual bool SetDouble(const double& value) = 0;
  virtual bool SetString(const char* value) = 0;
  virtual bool SetData(const void* data, int size) = 0;
  // The object writes itself into a new nested set held by the holder.
  virtual bool SetObject(const ISerialize& object) = 0;
};

}  // namespace Serialization
}  // namespace Nimbal
