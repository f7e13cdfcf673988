#pragma once
// A skin parser with a message log, a temporary skin folder and handlers that
// record what they see: "NAME(a=1,b=2)" for a start, "/NAME" for an end, with
// attributes sorted by name.

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "support/TempFolder.h"

namespace NimbalTest {

class CFunctionStartHandler : public Nimbal::SkinEngine::CSkinParser::IStartHandler {
public:
  explicit CFunctionStartHandler(std::function<bool(const Nimbal::Containers::IConstNamedAttributes&)> action)
      : m_action(std::move(action)) {}
  bool Execute(const Nimbal::Containers::IConstNamedAttributes& attributes) override { return m_action(attributes); }

private:
  std::function<bool(const Nimbal::Containers::IConstNamedAttributes&)> m_action;
};

class CFunctionEndHandler : public Nimbal::SkinEngine::CSkinParser::IEndHandler {
public:
  explicit CFunctionEndHandler(std::function<bool()> action) : m_action(std::move(action)) {}
  bool Execute() override { return m_action(); }

private:
  std::function<bool()> m_action;
};

// "a=1,b=2" in name order.
std::string FormatAttributes(const Nimbal::Containers::IConstNamedAttributes& attributes);

class CSkinFixture {
public:
  CSkinFixture() : parser(&log) {}

  // Writes text into the skin folder (sub-folders created) and returns its path.
  std::string Write(const std::string& name, const std::string& text);
  // Handlers on every name given that record into `events` and return `result`.
  void Record(const std::vector<std::string>& names, bool result = true);
  // Writes the text as "main.xml" and parses it.
  bool Parse(const std::string& text);

  // The log's messages as "type:text".
  std::vector<std::string> Messages() const;
  // Messages of one type, text only.
  std::vector<std::string> Messages(int type) const;

  CTempFolder folder;
  Nimbal::CoreUtilities::CMemMessageLog log;
  Nimbal::SkinEngine::CSkinParser parser;
  std::vector<std::string> events;
};

// Builds the name parts of a file attribute.
Nimbal::SkinEngine::CSkinParser::CNameParts MakeParts(const std::vector<const char*>& parts);

}  // namespace NimbalTest
