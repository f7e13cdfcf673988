#pragma once
// Where parsers and loaders report problems: typed messages with a detail level,
// collected for a report at the end of the work.

namespace Nimbal {
namespace Core {

class IMessageLog {
public:
  // Message types.
  enum { kError = 0, kWarning = 1, kInformation = 2 };

  // Keeps a copy of `text` (null: "") unless `level` exceeds the log's limit.  [any]
  virtual void Log(int type, const char* text, unsigned level) = 0;
  virtual ~IMessageLog() {}
  // [any]
  virtual void Clear() = 0;
  // Drops every message of `type`; the others keep their order.  [any]
  virtual void Remove(int type) = 0;
  // [any]
  virtual int GetCount() const = 0;
  // Messages of one type.  [any]
  virtual int GetCount(int type) const = 0;
};

}  // namespace Core
}  // namespace Nimbal
