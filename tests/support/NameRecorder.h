#pragma once
// Names of described objects as the tests see them: a recorder of change
// notifications and the list of names in a collection.

#include <string>
#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/ObjectInfo.h"

namespace NimbalTest {

// Counts notifications and remembers the name the description had at each.
class CNameRecorder : public Nimbal::Core::ICommand {
public:
  explicit CNameRecorder(const Nimbal::DataModel::IConstObjectInfo& info) : m_info(info) {
    info.GetChangedEvent().Connect(this);
  }
  void Execute() override { names.push_back(m_info.GetName()); }
  int Count() const { return static_cast<int>(names.size()); }
  std::vector<std::string> names;

private:
  const Nimbal::DataModel::IConstObjectInfo& m_info;
};

template <class Vector>
std::vector<std::string> Names(const Vector& vector) {
  std::vector<std::string> names;
  for (int i = 0; i < vector.GetCount(); ++i) names.push_back(vector.GetAt(i).GetName());
  return names;
}

}  // namespace NimbalTest
