#pragma once
// A message log kept in memory, in logging order, for the owner to list. Filled
// and read by one thread at a time (the one running a load); no locking.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Core/MessageLog.h"

namespace Nimbal {
namespace CoreUtilities {

class CMemMessageLog : public Core::IMessageLog {
public:
  struct CEntry {
    int type = 0;
    Core::CCharString text;
    unsigned level = 0;
  };

  // Messages whose level exceeds `levelLimit` are dropped; the default keeps all.
  explicit CMemMessageLog(unsigned levelLimit = 0xFFFFFFFFu) : m_levelLimit(levelLimit) {}
  CMemMessageLog(const CMemMessageLog&) = delete;
  CMemMessageLog& operator=(const CMemMessageLog&) = delete;
  ~CMemMessageLog() override {}

  void Log(int type, const char* text, unsigned level) override;
  void Clear() override;
  void Remove(int type) override;
  int GetCount() const override;
  int GetCount(int type) const override;

  unsigned GetLevelLimit() const { return m_levelLimit; }
  // The entries in logging order.
  int GetEntryCount() const { return m_entries.GetCount(); }
  const CEntry& GetEntry(int index) const { return m_entries[index]; }

private:
  unsigned m_levelLimit;
  Core::TDynamicVector<CEntry, Core::CExpGrowthStrategy, Core::TEqualOperatorCopier> m_entries;
};

}  // namespace CoreUtilities
}  // namespace Nimbal
