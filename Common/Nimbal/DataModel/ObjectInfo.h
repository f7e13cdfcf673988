#pragma once
// The description every named thing carries: a name and a comment, with an
// event that fires whenever either is set, so that views showing the name can
// refresh. The read-only and the writable interface are combined by virtual
// inheritance; the richer records of the data model extend them.
//
// No locking: a description belongs to its owner's thread. Setters notify on
// every call, also when the text does not change.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace DataModel {

class IConstObjectInfo {
public:
  // Never null: "" when unset. Valid until the description next changes.  [any]
  virtual const char* GetName() const = 0;
  virtual const char* GetComment() const = 0;  // [any]
  // Fires after every change of a field. Subscribing does not change the
  // description, so it is offered on read-only descriptions too.  [main]
  virtual Core::IEventProvider& GetChangedEvent() const = 0;
  virtual ~IConstObjectInfo() {}
};

class IObjectInfo : public virtual IConstObjectInfo {
public:
  // Null leaves the text unset. Notifies always.  [main]
  virtual void SetName(const char* name) = 0;
  virtual void SetComment(const char* comment) = 0;  // [main]
};

class CObjectInfo : public virtual IObjectInfo {
public:
  // Copies both texts; null leaves a text unset.
  explicit CObjectInfo(const char* name = nullptr, const char* comment = nullptr);
  // Copies the texts; the copy has its own event with no subscriber.
  CObjectInfo(const CObjectInfo& other);
  // Assignments are CopyFrom: one notification.
  CObjectInfo& operator=(const CObjectInfo& other) {
    CopyFrom(other);
    return *this;
  }
  CObjectInfo& operator=(const IConstObjectInfo& other) {
    CopyFrom(other);
    return *this;
  }
  // Notifies nobody.
  ~CObjectInfo() override;

  const char* GetName() const override { return m_name.GetString(); }
  const char* GetComment() const override { return m_comment.GetString(); }
  Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
  void SetName(const char* name) override;
  void SetComment(const char* comment) override;

  // Takes the source's name and comment, then notifies once. The source may be
  // this description.  [main]
  virtual void CopyFrom(const IConstObjectInfo& source);
  // The same without notifying, for records that notify once for more fields.
  void CopyNameAndComment(const IConstObjectInfo& source);

protected:
  void NotifyChanged() const { m_changedEvent.Notify(); }

private:
  mutable Core::CEventProvider m_changedEvent;
  Core::CCharString m_name;
  Core::CCharString m_comment;
};

}  // namespace DataModel
}  // namespace Nimbal
