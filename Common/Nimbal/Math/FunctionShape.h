#pragma once
// The shape of a function object and its members, recorded without allocating
// so that a thread that may not allocate can say what a new clone must look
// like, and another thread can build it: a list, in depth-first order, of each
// node's class identifier, its count (members, or stored values it needs room
// for) and whether it is a function of one or of two variables; an empty
// identifier stands for a null member.
//
// Recording [audio]: Clear, then Add the root; each object's DescribeShape
// appends its own node and then Adds its members. Building [any] but not
// [audio]: Build* creates every node through the object factories and lets it
// take its members (AdoptShape). The record and the build must not overlap.

#include <memory>

namespace Nimbal {
namespace Math {

class IFunction;
class IBinaryFunction;

class CFunctionShape {
public:
  // The node table is allocated here, once; a larger shape cannot be recorded.
  explicit CFunctionShape(int capacity = 512);  // [main]
  CFunctionShape(const CFunctionShape&) = delete;
  CFunctionShape& operator=(const CFunctionShape&) = delete;
  ~CFunctionShape();

  // Forgets the recorded shape. [audio]
  void Clear();
  // Records function (null: a null member) through its DescribeShape. [audio]
  void Add(const IFunction* function);
  void Add(const IBinaryFunction* function);
  // For DescribeShape: the object's own node; its members are added next. [audio]
  void AddFunctionNode(const char* classId, int count);
  void AddBinaryFunctionNode(const char* classId, int count);
  // The shape holds an object that cannot be copied into or rebuilt. [audio]
  void MarkUnsupported() { m_supported = false; }
  // A whole record: something added, nothing unsupported, within capacity.
  bool IsComplete() const { return m_count > 0 && m_supported && !m_overflow; }  // [any]
  int GetCount() const { return m_count; }                                        // [any]

  // A new object of the recorded shape with default values, owned by the
  // caller; null when the record is not complete, its root is of the other
  // kind, or a node cannot be made or cannot take its shape. [any] but not [audio]
  IFunction* BuildFunction() const;
  IBinaryFunction* BuildBinaryFunction() const;

  // Hands out the recorded nodes in order while a shape is built.
  class CReader {
  public:
    explicit CReader(const CFunctionShape& shape) : m_shape(shape) {}
    // The next member, built with its own members; null for a null member or
    // after a failure (see Failed). The caller owns it.
    IFunction* NextFunction();
    IBinaryFunction* NextBinaryFunction();
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_next == m_shape.m_count; }

  private:
    // The next node's class identifier when it is of the given kind; null for
    // a null member or a failure.
    const char* Next(bool binary, int& count);
    template <class I>
    I* NextOf(bool binary);

    const CFunctionShape& m_shape;
    int m_next = 0;
    bool m_failed = false;
  };

private:
  struct SNode {
    const char* classId;  // null: a null member
    int count;
    bool binary;
  };
  void AddNode(const char* classId, int count, bool binary);

  std::unique_ptr<SNode[]> m_nodes;
  int m_capacity;
  int m_count = 0;
  bool m_supported = true;
  bool m_overflow = false;
};

}  // namespace Math
}  // namespace Nimbal
