#include "Nimbal/Math/FunctionShape.h"

#include "Nimbal/Math/Function.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

CFunctionShape::CFunctionShape(int capacity)
    : m_nodes(new SNode[capacity > 0 ? capacity : 1]), m_capacity(capacity > 0 ? capacity : 1) {}

CFunctionShape::~CFunctionShape() {}

void CFunctionShape::Clear() {
  m_count = 0;
  m_supported = true;
  m_overflow = false;
}

void CFunctionShape::Add(const IFunction* function) {
  if (function == nullptr) {
    AddNode(nullptr, 0, false);
  } else {
    function->DescribeShape(*this);
  }
}

void CFunctionShape::Add(const IBinaryFunction* function) {
  if (function == nullptr) {
    AddNode(nullptr, 0, true);
  } else {
    function->DescribeShape(*this);
  }
}

void CFunctionShape::AddFunctionNode(const char* classId, int count) { AddNode(classId, count, false); }

void CFunctionShape::AddBinaryFunctionNode(const char* classId, int count) { AddNode(classId, count, true); }

void CFunctionShape::AddNode(const char* classId, int count, bool binary) {
  if (m_count == m_capacity) {
    m_overflow = true;
    return;
  }
  m_nodes[m_count++] = SNode{classId, count, binary};
}

IFunction* CFunctionShape::BuildFunction() const {
  if (!IsComplete() || m_nodes[0].binary || m_nodes[0].classId == nullptr) return nullptr;
  CReader reader(*this);
  IFunction* root = reader.NextFunction();
  if (reader.Failed() || !reader.AtEnd()) {
    delete root;
    return nullptr;
  }
  return root;
}

IBinaryFunction* CFunctionShape::BuildBinaryFunction() const {
  if (!IsComplete() || !m_nodes[0].binary || m_nodes[0].classId == nullptr) return nullptr;
  CReader reader(*this);
  IBinaryFunction* root = reader.NextBinaryFunction();
  if (reader.Failed() || !reader.AtEnd()) {
    delete root;
    return nullptr;
  }
  return root;
}

const char* CFunctionShape::CReader::Next(bool binary, int& count) {
  if (m_failed || m_next >= m_shape.m_count) {
    m_failed = true;
    return nullptr;
  }
  const SNode& node = m_shape.m_nodes[m_next++];
  count = node.count;
  if (node.classId == nullptr) return nullptr;
  if (node.binary != binary) m_failed = true;
  return m_failed ? nullptr : node.classId;
}

IFunction* CFunctionShape::CReader::NextFunction() {
  int count = 0;
  const char* classId = Next(false, count);
  if (classId == nullptr) return nullptr;
  IFunction* made = Runtime::CreateObject<IFunction>(classId);
  if (made == nullptr || !made->AdoptShape(count, *this)) {
    delete made;
    m_failed = true;
    return nullptr;
  }
  return made;
}

IBinaryFunction* CFunctionShape::CReader::NextBinaryFunction() {
  int count = 0;
  const char* classId = Next(true, count);
  if (classId == nullptr) return nullptr;
  IBinaryFunction* made = Runtime::CreateObject<IBinaryFunction>(classId);
  if (made == nullptr || !made->AdoptShape(count, *this)) {
    delete made;
    m_failed = true;
    return nullptr;
  }
  return made;
}

}  // namespace Math
}  // namespace Nimbal
