/*
 * Flattens a tree of function objects into two arrays, nodes and value bytes, and builds an equal
 * tree from them again. Add calls the object's DescribeShape, which calls back to add its own node
 * and values and then its members, so a parent comes before its members. Building repeats that
 * walk through one CReader, whose two cursors move on as each object's AdoptShape takes its values
 * and members. Both walks must use the same order and sizes, because the arrays hold no marks
 * between one object's bytes and the next.
 */
#include "Nimbal/Math/FunctionShape.h"

#include <climits>
#include <cstring>

#include "Nimbal/Math/Function.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

CFunctionShape::CFunctionShape(int capacity, int valueBytes) : m_capacity(0), m_valueCapacity(0) {
  Reserve(capacity, valueBytes);
}

CFunctionShape::~CFunctionShape() {}

void CFunctionShape::Clear() {
  m_count = 0;
  m_valueBytes = 0;
  m_neededCount = 0;
  m_neededValueBytes = 0;
  m_supported = true;
  m_overflow = false;
}

void CFunctionShape::Reserve(int capacity, int valueBytes) {
  capacity = capacity > 0 ? capacity : 1;
  valueBytes = valueBytes > 0 ? valueBytes : 0;
  if (capacity > m_capacity) {
    m_nodes.reset(new SNode[capacity]);
    m_capacity = capacity;
  }
  if (valueBytes > m_valueCapacity) {
    m_values.reset(new unsigned char[valueBytes]);
    m_valueCapacity = valueBytes;
  }
  Clear();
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
  if (m_neededCount < INT_MAX) ++m_neededCount;
  // The overflow flag stays set until Clear: once a node or a value block did not fit, nothing
  // later is stored either, while the needed totals keep growing. With room for 2 nodes, adding 3
  // leaves m_count at 2 and m_neededCount at 3.
  if (m_overflow || m_count == m_capacity) {
    m_overflow = true;
    return;
  }
  m_nodes[m_count++] = SNode{classId, count, binary};
}

void CFunctionShape::AddValues(const void* data, int bytes) {
  if (bytes <= 0) return;
  // Compared by subtraction so that the sum cannot overflow an int; a total past INT_MAX stays at
  // INT_MAX.
  m_neededValueBytes = bytes <= INT_MAX - m_neededValueBytes ? m_neededValueBytes + bytes : INT_MAX;
  if (m_overflow || bytes > m_valueCapacity - m_valueBytes) {
    m_overflow = true;
    return;
  }
  std::memcpy(m_values.get() + m_valueBytes, data, size_t(bytes));
  m_valueBytes += bytes;
}

namespace {

// The root and all below it, or null when the record does not describe one
// whole object.
template <class I>
I* BuildRoot(const CFunctionShape& shape, I* (CFunctionShape::CReader::*next)()) {
  CFunctionShape::CReader reader(shape);
  I* root = (reader.*next)();
  // A null root can also come from a recorded null member. Nodes or bytes left over mean that some
  // AdoptShape took less than was recorded, so the whole tree is dropped.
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
  // A null member uses up its node but does not set m_failed; callers tell it from a failure by
  // Failed.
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

bool CFunctionShape::CReader::NextValues(void* data, int bytes) {
  if (bytes < 0 || m_failed || bytes > m_shape.m_valueBytes - m_nextValue) {
    m_failed = true;
    return false;
  }
  if (bytes > 0) std::memcpy(data, m_shape.m_values.get() + m_nextValue, size_t(bytes));
  m_nextValue += bytes;
  return true;
}

IFunction* CFunctionShape::CReader::NextFunction() { return NextOf<IFunction>(false); }

IBinaryFunction* CFunctionShape::CReader::NextBinaryFunction() { return NextOf<IBinaryFunction>(true); }

}  // namespace Math
}  // namespace Nimbal
