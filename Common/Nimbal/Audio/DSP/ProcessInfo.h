#pragma once
// What a processing block processes: its input and output channels, each
// described by a name and a comment. Channels are told apart in the type system
// by IInputInfo and IOutputInfo; default channels are named "In" and "Out".
//
// A block fills its description when it is built and only reads it afterwards
// (the audio thread reads the channel counts every block); nothing here locks.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/ObjectInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class IInputInfo : public virtual DataModel::IConstObjectInfo {};
class IOutputInfo : public virtual DataModel::IConstObjectInfo {};

class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo {
public:
  CInputInfo() : DataModel::CObjectInfo("In", nullptr) {}
  CInputInfo(const char* name, const char* comment) : DataModel::CObjectInfo(name, comment) {}
  CInputInfo(const CInputInfo& other) : DataModel::IConstObjectInfo(), DataModel::CObjectInfo(other) {}
  // Collections copy kept channels with this when they reallocate: CopyFrom.
  CInputInfo& operator=(const CInputInfo& other) {
    CopyFrom(other);
    return *this;
  }
  CInputInfo& operator=(const DataModel::IConstObjectInfo& other) {
    CopyFrom(other);
    return *this;
  }
};

class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo {
public:
  COutputInfo() : DataModel::CObjectInfo("Out", nullptr) {}
  COutputInfo(const char* name, const char* comment) : DataModel::CObjectInfo(name, comment) {}
  COutputInfo(const COutputInfo& other) : DataModel::IConstObjectInfo(), DataModel::CObjectInfo(other) {}
  COutputInfo& operator=(const COutputInfo& other) {
    CopyFrom(other);
    return *this;
  }
  COutputInfo& operator=(const DataModel::IConstObjectInfo& other) {
    CopyFrom(other);
    return *this;
  }
};

// Channel lists: grown and shrunk one element at a time, new channels are
// default descriptions, kept ones are copied with CopyFrom.
using CInputInfoCollection = CoreUtilities::TDynamicCollection<
    CInputInfo, IInputInfo, Containers::IVector<IInputInfo>,
    Core::TDynamicVector<CInputInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;
using COutputInfoCollection = CoreUtilities::TDynamicCollection<
    COutputInfo, IOutputInfo, Containers::IVector<IOutputInfo>,
    Core::TDynamicVector<COutputInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;

class IProcessInfo {
public:
  // The channel lists; their counts are the numbers of audio channels.  [any]
  virtual const Containers::IConstVector<IInputInfo>& GetInputs() const = 0;
  virtual const Containers::IConstVector<IOutputInfo>& GetOutputs() const = 0;  // [any]
  virtual ~IProcessInfo() {}
};

class CProcessInfo : public virtual IProcessInfo {
public:
  // That many default channels; when an array is given, channel i then takes
  // the name and comment of its element i. Negative counts count as 0.
  explicit CProcessInfo(int inputCount = 0, int outputCount = 0, const CInputInfo* inputs = nullptr,
                        const COutputInfo* outputs = nullptr);
  CProcessInfo(const CProcessInfo& other);
  // As many channels as the other, each with its name and comment.
  explicit CProcessInfo(const IProcessInfo& other);
  CProcessInfo& operator=(const CProcessInfo& other) {
    CopyFrom(other);
    return *this;
  }
  // Outputs are destroyed before inputs.
  ~CProcessInfo() override;

  const Containers::IConstVector<IInputInfo>& GetInputs() const override { return m_inputs; }
  const Containers::IConstVector<IOutputInfo>& GetOutputs() const override { return m_outputs; }

  // The lists themselves, for the owner to resize and rename.  [main]
  CInputInfoCollection& GetInputCollection() { return m_inputs; }
  COutputInfoCollection& GetOutputCollection() { return m_outputs; }

  // Resizes both lists to the other's counts and copies every channel's name
  // and comment. The other may be this description.  [main]
  void CopyFrom(const IProcessInfo& other);

private:
  CInputInfoCollection m_inputs;
  COutputInfoCollection m_outputs;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
