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

namespace {

// The root and all below it, or null when the record does not describe one
// whole object.
template <class I>
I* BuildRoot(const CFunctionShape& shape, I* (CFunctionShape::CReader::*next)()) {
  CFunctionShape::CReader reader(shape);
  I* root = (reader.*next)();
  if (root == nullptr || reader.Failed() || !reader.AtEnd()) {
    delete root;
    return nullptr;
  }
  return root;
}

}  // namespace

IFunction* CFunctionShape::BuildFunction() const {
  if (!IsComplete() || m_nodes[0].binary) return nullptr;
  return BuildRoot(*this, &CReader::NextFunction);
}

IBinaryFunction* CFunctionShape::BuildBinaryFunction() const {
  if (!IsComplete() || !m_nodes[0].binary) return nullptr;
  return BuildRoot(*this, &CReader::NextBinaryFunction);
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

template <class I>
I* CFunctionShape::CReader::NextOf(bool binary) {
  int count = 0;
  const char* classId = Next(binary, count);
  if (classId == nullptr) return nullptr;
  I* made = Runtime::CreateObject<I>(classId);
  if (made == nullptr || !made->AdoptShape(count, *this)) {
    delete made;
    m_failed = true;
    return nullptr;
  }
  return made;
}

IFunction* CFunctionShape::CReader::NextFunction() { return NextOf<IFunction>(false); }

IBinaryFunction* CFunctionShape::CReader::NextBinaryFunction() { return NextOf<IBinaryFunction>(true); }

}  // namespace Math
}  // namespace Nimbal
