/*
 * Keeps four separately allocated texts, each of which may be null, and frees them in the
 * destructor. Both copy constructors delegate to the main one, while the setters and CopyFrom go
 * through Replace, which swaps in a fresh copy and then notifies.
 */
#include "Nimbal/DataModel/Objects/ProductInfo.h"

#include <string.h>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CProductInfo::CProductInfo(const char* name, const char* version, const char* notice, const char* webAddress)
    : m_name(nullptr), m_version(nullptr), m_notice(nullptr), m_webAddress(nullptr) {
  // One by one, so that a failing allocation leaves nothing behind.
  try {
    m_name = Core::DuplicateText(name);
    m_version = Core::DuplicateText(version);
    m_notice = Core::DuplicateText(notice);
    m_webAddress = Core::DuplicateText(webAddress);
  } catch (...) {
    // The destructor does not run when this constructor throws. Pointers not reached yet are null,
    // which delete[] accepts; m_webAddress is assigned last, so it is still null here.
    delete[] m_name;
    delete[] m_version;
    delete[] m_notice;
    throw;
  }
}

CProductInfo::CProductInfo(const CProductInfo& other)
    : CProductInfo(other.GetName(), other.GetVersion(), other.GetNotice(), other.GetComment()) {}

CProductInfo::CProductInfo(const IConstProductInfo& other)
    : CProductInfo(other.GetName(), other.GetVersion(), other.GetNotice(), other.GetComment()) {}

CProductInfo::~CProductInfo() {
  delete[] m_name;
  delete[] m_version;
  delete[] m_notice;
  delete[] m_webAddress;
}

// If the duplication throws, the field keeps its old text and nobody is notified.
void CProductInfo::Replace(char*& field, const char* text) {
  // Copy first: the text may be the field itself.
  char* copy = Core::DuplicateText(text);
  delete[] field;
  field = copy;
  m_changedEvent.Notify();
}

void CProductInfo::SetName(const char* name) { Replace(m_name, name); }
void CProductInfo::SetVersion(const char* version) { Replace(m_version, version); }
void CProductInfo::SetNotice(const char* notice) { Replace(m_notice, notice); }
void CProductInfo::SetWebAddress(const char* webAddress) { Replace(m_webAddress, webAddress); }

// Listeners run between the steps: at the first notification the web address is new while notice,
// name and version are still old. Only from the fourth on is the record complete.
void CProductInfo::CopyFrom(const IConstProductInfo& other) {
  SetWebAddress(other.GetComment());
  SetNotice(other.GetNotice());
  SetName(other.GetName());
  SetVersion(other.GetVersion());
  m_changedEvent.Notify();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
