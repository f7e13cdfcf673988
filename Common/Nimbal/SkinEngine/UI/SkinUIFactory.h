#pragma once
// Turns a GUI skin file into the widget tree of one skin window, in two passes
// with the window's skin parser: the pre-pass records every name the skin
// refers to (so that only referred objects and properties are published), the
// parse builds the model and the widgets; the closing root element links the
// identifiers and opens the native widgets. A parse after a successful pre-pass
// reuses it; any other parse runs the pre-pass itself. Main thread.

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace GUI {
class CResourcesManager;
}
namespace SkinEngine {

class ISkinWindow;

class CSkinUIFactory {
public:
  // All four are borrowed; the window's skin UI data is what the handler fills.
  CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWindow* window, GUI::CResourcesManager* resources);
  CSkinUIFactory(const CSkinUIFactory&) = delete;
  CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;
  ~CSkinUIFactory();

  // The first pass alone; its result is remembered for the next Parse.  [main]
  bool PreParse(const char* path);
  // The second pass (after a pre-pass when the last one did not succeed); on
  // failure logs "Fatal error: skin parsing failed".  [main]
  bool Parse(const char* path);
  // A default handler state, stacks and open list emptied.  [main]
  void Reset();
  // SKIN and every GUI element, with the parser.  [main]
  void RegisterElementHandlers();

  CSkinUIElementsHandler& GetHandler() { return m_handler; }
  ISkinWindow* GetWindow() const { return m_window; }
  bool IsPreParsed() const { return m_preParsed; }
  // Set by the SKIN element when it opened a second parent and layout level.  [main]
  void SetExtraLevel(bool extra) { m_extraLevel = extra; }

  // The open of the root element: the model's root level, the window's
  // description, background, content cell and opacity, the inherited state of
  // the elements inside, and the window properties the skin refers to.  [main]
  bool OnSkinStart(const Containers::IConstNamedAttributes& attributes);
  // The close of the root element: the levels of SKIN, then the build step.  [main]
  bool OnSkinEnd();

private:
  Core::IMessageLog* m_log;
  CSkinParser* m_parser;
  bool m_preParsed;
  ISkinWindow* m_window;
  bool m_extraLevel;
  CSkinUIElementsHandler m_handler;
};

}  // namespace SkinEngine
}  // namespace Nimbal
