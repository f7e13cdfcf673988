#include "Nimbal/SkinEngine/UI/SkinUIFactory.h"

#include "Nimbal/SkinEngine/UI/SkinWindow.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

class CSkinEnd : public CSkinParser::IEndHandler {
public:
  explicit CSkinEnd(CSkinUIFactory& factory) : m_factory(factory) {}
  bool Execute() override { return m_factory.OnSkinEnd(); }

private:
  CSkinUIFactory& m_factory;
};

void Log(Core::IMessageLog* log, int type, const char* text) {
  if (log) log->Log(type, text, 0);
}

}  // namespace

CSkinUIFactory::CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWindow* window,
                               GUI::CResourcesManager* resources)
    : m_log(log),
      m_parser(parser),
      m_preParsed(false),
      m_window(window),
      m_extraLevel(false),
      m_handler(log, parser, &window->GetUI(), resources, nullptr) {
  Reset();
  RegisterElementHandlers();
}

CSkinUIFactory::~CSkinUIFactory() { Reset(); }

void CSkinUIFactory::Reset() {
  m_handler.SetState(CSkinUIElementsHandler::CHandlerState());
  m_handler.Clear();
  m_extraLevel = false;
}

void CSkinUIFactory::RegisterElementHandlers() {
  m_parser->SetEndElementHandler("SKIN", new CSkinEnd(*this));
  m_handler.RegisterElementHandlers();
}

bool CSkinUIFactory::PreParse(const char* path) {
  m_preParsed = true;
  m_parser->Reset();
  m_parser->SetRootElementName("SKIN");
  Log(m_log, Core::IMessageLog::kInformation, "Pre-Parsing the model...");
  m_handler.RegisterPreParseHandlers();
  m_handler.GetModelFactory().RegisterDefinitions();
  m_preParsed = m_parser->ParseFile(path);
  return m_preParsed;
}

bool CSkinUIFactory::Parse(const char* path) {
  bool result = m_preParsed || PreParse(path);
  if (result) {
    Log(m_log, Core::IMessageLog::kInformation, "Parsing the skin...");
    m_parser->Reset();
    m_parser->SetRootElementName("SKIN");
    RegisterElementHandlers();
    m_handler.GetModelFactory().RegisterDefinitions();
    result = m_parser->ParseFile(path);
  }
  if (!result) Log(m_log, Core::IMessageLog::kError, "Fatal error: skin parsing failed");
  m_preParsed = false;
  return result;
}

bool CSkinUIFactory::OnSkinEnd() {
  m_handler.PopParent();
  if (m_extraLevel) {
    m_handler.PopParent();
    m_handler.PopLevel();
  }
  m_handler.PopLevel();
  return m_handler.BuildWidgets();
}

}  // namespace SkinEngine
}  // namespace Nimbal
