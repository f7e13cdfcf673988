#pragma once
// The shape and values of a function object and its members, recorded without
// allocating so that a thread that may not allocate can say what a new clone
// must look like and hold, and another thread can build it: a list, in
// depth-first order, of each node's class identifier, its count (members, or
// stored values it needs room for) and whether it is a function of one or of
// two variables, an empty identifier standing for a null member; and beside
// it the bytes of every node's own values, in the same order.
//
// Recording [audio]: Clear, then Add the root; each object's DescribeShape
// appends its own node and values and then Adds its members. Building [any]
// but not [audio]: Build* creates every node through the object factories and
// lets it take its values and members (AdoptShape). The record and the build
// must not overlap. A record that outgrew the room held still counts what it
// needed, so that the room can be made (Reserve) before the next one.

#include <memory>

namespace Nimbal {
namespace Math {

class IFunction;
class IBinaryFunction;

class CFunctionShape {
public:
  // Room for this many nodes and bytes of values, allocated here; a larger
  // record is not complete. [main]
  explicit CFunctionShape(int capacity = 512, int valueBytes = 16384);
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
  // For DescribeShape: the object's own values, after its node and before its
  // members; AdoptShape takes them back in the same order and sizes. [audio]
  void AddValues(const void* data, int bytes);
  template <class T>
  void AddValue(const T& value) {
    AddValues(&value, int(sizeof value));
  }
  // The shape holds an object that cannot be copied into or rebuilt. [audio]
  void MarkUnsupported() { m_supported = false; }
  // A whole record: something added, nothing unsupported, within capacity.
  bool IsComplete() const { return m_count > 0 && m_supported && !m_overflow; }  // [any]
  bool IsSupported() const { return m_supported; }                                // [any]
  int GetCount() const { return m_count; }                                        // [any]
  // What the last record needed, also beyond the room held. [any]
  int GetNeededCount() const { return m_neededCount; }
  int GetNeededValueBytes() const { return m_neededValueBytes; }
  int GetCapacity() const { return m_capacity; }
  int GetValueCapacity() const { return m_valueCapacity; }
  // Makes room for at least this many nodes and bytes of values, forgetting
  // the record. [any] but not [audio]
  void Reserve(int capacity, int valueBytes);

  // A new object of the recorded shape holding the recorded values, owned by
  // the caller; null when the record is not complete, its root is of the other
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
    // The node's next values, as DescribeShape added them; false (and a
    // failure) when the record holds fewer bytes.
    bool NextValues(void* data, int bytes);
    template <class T>
    bool NextValue(T& value) {
      return NextValues(&value, int(sizeof value));
    }
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_next == m_shape.m_count && m_nextValue == m_shape.m_valueBytes; }

  private:
    // The next node's class identifier when it is of the given kind; null for
    // a null member or a failure.
    const char* Next(bool binary, int& count);
    template <class I>
    I* NextOf(bool binary);

    const CFunctionShape& m_shape;
    int m_next = 0;
    int m_nextValue = 0;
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
  std::unique_ptr<unsigned char[]> m_values;
  int m_capacity;
  int m_valueCapacity;
  int m_count = 0;
  int m_valueBytes = 0;
  int m_neededCount = 0;
  int m_neededValueBytes = 0;
  bool m_supported = true;
  bool m_overflow = false;
};

}  // namespace Math
}  // namespace Nimbal
