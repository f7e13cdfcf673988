#pragma once
// The description of a product or a processing block: name, version, notice
// text and web address (the comment of a product is its web address). Unlike
// the plain object description, a field never given reads as null: callers that
// show it treat null as "".
//
// No locking: a description belongs to its owner's thread. Setters notify on
// every call, also when the text does not change.

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/ObjectInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IConstProductInfo : public virtual IConstObjectInfo {
public:
  virtual const char* GetVersion() const = 0;  // [any]
  virtual const char* GetNotice() const = 0;   // [any]
};

class CProductInfo : public virtual IConstProductInfo {
public:
  // Each given text is copied; a null one leaves its field null.
  explicit CProductInfo(const char* name = nullptr, const char* version = nullptr, const char* notice = nullptr,
                        const char* webAddress = nullptr);
  // Copies the four texts (null stays null) without notifying; the copy has its
  // own event with no subscriber.
  CProductInfo(const CProductInfo& other);
  explicit CProductInfo(const IConstProductInfo& other);
  // Assignments are CopyFrom: five notifications.
  CProductInfo& operator=(const CProductInfo& other) {
    CopyFrom(other);
    return *this;
  }
  CProductInfo& operator=(const IConstProductInfo& other) {
    CopyFrom(other);
    return *this;
  }
  ~CProductInfo() override;

  const char* GetName() const override { return m_name; }
  // The web address.
  const char* GetComment() const override { return m_webAddress; }
  Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
  const char* GetVersion() const override { return m_version; }
  const char* GetNotice() const override { return m_notice; }
  const char* GetWebAddress() const { return m_webAddress; }

  // Each replaces its field by a copy (null: null) and notifies. The text may
  // be the field's own.  [main]
  void SetName(const char* name);
  void SetVersion(const char* version);
  void SetNotice(const char* notice);
  void SetWebAddress(const char* webAddress);
  void SetComment(const char* webAddress) { SetWebAddress(webAddress); }

  // Sets web address, notice, name and version through their setters, in that
  // order, then notifies once more: five notifications.  [main]
  virtual void CopyFrom(const IConstProductInfo& other);

private:
  void Replace(char*& field, const char* text);

  char* m_name;
  char* m_version;
  char* m_notice;
  char* m_webAddress;
  mutable Core::CEventProvider m_changedEvent;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
