/*
 * Turns a skin parse into plain strings that tests can compare. Write puts skin text into the
 * temporary folder, Parse runs the parser on it, and the handlers set by Record append one line
 * per start or end to the shared events list. Messages reads the log that the same parser was
 * built with. Record must come before Parse, or the elements pass without leaving events.
 */
#include "skin/SkinTestSupport.h"

#include <sys/stat.h>

namespace NimbalTest {

std::string FormatAttributes(const Nimbal::Containers::IConstNamedAttributes& attributes) {
  // The map puts the names in order, so expected strings do not depend on the order in which the
  // container yields its attributes.
  std::map<std::string, std::string> sorted;
  auto* names = attributes.CreateNameIterator();
  auto* values = attributes.CreateValueIterator();
  // Only the name iterator is tested for the end, so both must run over the same attributes in the
  // same order.
  for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next()) {
    sorted[names->GetCurrent()] = values->GetCurrent();
  }
  delete names;
  delete values;
  std::string text;
  for (const auto& pair : sorted) {
    if (!text.empty()) text += ",";
    text += pair.first + "=" + pair.second;
  }
  return text;
}

std::string CSkinFixture::Write(const std::string& name, const std::string& text) {
  // Creates each parent in turn, outermost first: "a/b/c.xml" makes "a", then "a/b". The result of
  // mkdir is ignored, so a folder left by an earlier Write is no obstacle.
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    mkdir(folder.Join(name.substr(0, slash)).c_str(), 0700);
  }
  const std::string path = folder.Join(name);
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // parser opens it by the returned path.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void CSkinFixture::Record(const std::vector<std::string>& names, bool result) {
  for (const std::string& name : names) {
    // The name and result are captured by value because the handlers run during a later Parse,
    // when the loop variable is gone.
    parser.SetStartElementHandler(name.c_str(), new CFunctionStartHandler([this, name, result](const auto& attributes) {
                                    events.push_back(name + "(" + FormatAttributes(attributes) + ")");
                                    return result;
                                  }));
    parser.SetEndElementHandler(name.c_str(), new CFunctionEndHandler([this, name, result]() {
                                  events.push_back("/" + name);
                                  return result;
                                }));
  }
}

bool CSkinFixture::Parse(const std::string& text) { return parser.ParseFile(Write("main.xml", text).c_str()); }

std::vector<std::string> CSkinFixture::Messages() const {
  std::vector<std::string> messages;
  for (int i = 0; i < log.GetEntryCount(); ++i) {
    messages.push_back(std::to_string(log.GetEntry(i).type) + ":" + log.GetEntry(i).text.GetString());
  }
  return messages;
}

std::vector<std::string> CSkinFixture::Messages(int type) const {
  std::vector<std::string> messages;
  for (int i = 0; i < log.GetEntryCount(); ++i) {
    if (log.GetEntry(i).type == type) messages.push_back(log.GetEntry(i).text.GetString());
  }
  return messages;
}

Nimbal::SkinEngine::CSkinParser::CNameParts MakeParts(const std::vector<const char*>& parts) {
  Nimbal::SkinEngine::CSkinParser::CNameParts result;
  result.Resize(static_cast<int>(parts.size()));
  for (size_t i = 0; i < parts.size(); ++i) result[static_cast<int>(i)] = parts[i];
  return result;
}

}  // namespace NimbalTest
