/*
 * Reads a skin file in two parser passes and turns its root element into window settings, a
 * background and a root layout cell. Each pass resets the parser and registers its handlers and
 * the model definitions before ParseFile runs, since the parser calls back into them while
 * reading. In the second pass the root element's callbacks lead to OnSkinStart and OnSkinEnd, and
 * one shared elements handler carries the parents, layout levels and inherited state between them.
 * The extra-level flag tells the closing call how much the opening call pushed.
 */
#include "Nimbal/SkinEngine/UI/SkinUIFactory.h"

#include <cstring>
#include <memory>

#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/Graphics/ColorDrawer.h"
#include "Nimbal/Graphics/ImageGraphics.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/UI/SkinWindow.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

// The version of the skin language this engine reads.
const char kEngineVersion[] = "1.8";

typedef DataModel::TPropertyParam<ISkinWindow, float> CWindowOpacityParam;
typedef DataModel::TConstPropertyParam<ISkinWindow, bool> CWindowLoadedParam;

// Holds the factory by reference, so the factory must outlive every parse that can still reach
// this handler.
class CSkinStart : public CSkinParser::IStartHandler {
public:
  explicit CSkinStart(CSkinUIFactory& factory) : m_factory(factory) {}
  bool Execute(const IConstNamedAttributes& attributes) override { return m_factory.OnSkinStart(attributes); }

private:
  CSkinUIFactory& m_factory;
};

class CSkinEnd : public CSkinParser::IEndHandler {
public:
  explicit CSkinEnd(CSkinUIFactory& factory) : m_factory(factory) {}
  bool Execute() override { return m_factory.OnSkinEnd(); }

private:
  CSkinUIFactory& m_factory;
};

// A null log drops the message, so callers need no check of their own.
void Log(Core::IMessageLog* log, int type, const char* text) {
  if (log) log->Log(type, text, 0);
}

const char* TextOrEmpty(const IConstNamedAttributes& attributes, const char* name) {
  const char* text = attributes.GetAttribute(name);
  return text ? text : "";
}

// The skin's background drawing, the size it gives the content and whether it
// may stretch with it.
struct SBackground {
  std::unique_ptr<Graphics::C2DGraphicsBase> drawing;
  Core::C2DPoint size;
  bool stretchable = true;
};

// An image that loads wins, and background_color is then not read. A 400x300 image without repeat
// gives size 400x300 and is not stretchable; with repeat="true" the size keeps its default and the
// background may stretch.
SBackground MakeBackground(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes) {
  SBackground background;
  CSkinUIElementsHandler::SLoadedImage loaded = handler.LoadImageAttributeAt(attributes, "background_image");
  if (loaded.image) {
    auto* graphics = new Graphics::CImageGraphics();
    graphics->SetImage(*loaded.image, loaded.mouseMask.get());
    graphics->UpdateSize();
    const bool repeat = CNamedAttributes::IsAttributeEqual(attributes, "repeat", "true");
    if (repeat) graphics->SetDrawMode(1);
    // Stretching wins over tiling.
    if (CNamedAttributes::IsAttributeEqual(attributes, "stretch", "true")) graphics->SetDrawMode(2);
    if (!repeat) background.size = loaded.image->GetSize();
    // Only repeat opens the extents. An image with stretch alone gets draw mode 2 but still hands
    // its own size to the layout.
    background.stretchable = repeat;
    background.drawing.reset(graphics);
  } else {
    const Graphics::CRGBColor black;
    background.drawing.reset(
        new Graphics::CColorDrawer(CNamedAttributes::GetColorAttribute(attributes, "background_color", black), true));
  }
  return background;
}

}  // namespace

bool CSkinUIFactory::OnSkinStart(const IConstNamedAttributes& attributes) {
  // A failure here is remembered, not returned at once: the remaining steps still run and the
  // results are combined at the end.
  bool result = m_handler.OnModelStart(attributes);
  m_handler.PushFontAndTextColor(attributes);
  ISkinWindow& window = *m_window;
  window.SetShowInfo(CNamedAttributes::IsAttributeEqual(attributes, "show_info", "true"));
  // Warnings stay on unless the skin says "false", while info needs an explicit "true".
  window.SetShowWarnings(!CNamedAttributes::IsAttributeEqual(attributes, "show_warnings", "false"));
  window.SetName(TextOrEmpty(attributes, "name"));
  window.SetAuthor(TextOrEmpty(attributes, "author"));
  window.SetComment(TextOrEmpty(attributes, "comment"));
  window.SetEngineVersion(kEngineVersion);
  window.SetLanguageVersion(TextOrEmpty(attributes, "language_version"));
  // "normal" gives 1, "high" gives 2 and any other text 0. Without the attribute the window keeps
  // the priority it had.
  if (const char* priority = attributes.GetAttribute("refresh_priority")) {
    window.SetRefreshPriority(std::strcmp(priority, "normal") == 0 ? 1 : std::strcmp(priority, "high") == 0 ? 2 : 0);
  }

  SBackground background = MakeBackground(m_handler, attributes);
  const int width = m_handler.ReadElementExtent(attributes, "width", -1);
  const int height = m_handler.ReadElementExtent(attributes, "height", -1);
  // One given extent replaces the image size on both axes, and the missing one comes from the
  // window. With a 400x300 image, width="500" and a 640x480 window, the size becomes 500x480.
  if (width != -1 || height != -1) {
    const Core::C2DPoint current = window.GetSize();
    background.size = Core::C2DPoint(width != -1 ? width : current.x, height != -1 ? height : current.y);
  }
  // An axis is left to the layout only when the skin gives no extent for it and the background can
  // stretch. A repeated image with width="500" therefore fits its height but not its width.
  const bool fitWidth = width == -1 && background.stretchable;
  const bool fitHeight = height == -1 && background.stretchable;

  CSkinUIElementsHandler::CHandlerState state;
  state.lightMode = !CNamedAttributes::IsAttributeEqual(attributes, "light_mode", "false");
  Layout::CWidgetLayoutCell* rootCell = nullptr;
  bool content = false;
  // system_widget="true" puts the drawing on the window itself even in light mode.
  if (state.lightMode && !CNamedAttributes::IsAttributeEqual(attributes, "system_widget", "true")) {
    // The background is a light widget hosted in the window: a second parent and layout level.
    SetExtraLevel(true);
    // The outer cell gets empty attributes because those of SKIN describe the background widget,
    // which reads them in AddWidget below.
    rootCell = m_handler.CreateWidgetLayoutCell(&window, CNamedAttributes(), Core::C2DPoint(), true, true, false);
    m_handler.PushParent(&window, nullptr);
    // release() ends the local ownership; otherwise the drawing would be deleted on return while
    // the widget still refers to it.
    auto* backgroundWidget = new GUI::LightWidgets::CGraphicsLightWidget(background.drawing.release(), true);
    content = m_handler.AddWidget(backgroundWidget, attributes, false, background.size, fitWidth, fitHeight, true);
  } else {
    window.SetBackground(background.drawing.release());
    SetExtraLevel(false);
    content = m_handler.ReadWidgetAttributes(window, attributes);
    rootCell = m_handler.CreateWidgetLayoutCell(&window, attributes, background.size, fitWidth, fitHeight, true);
    m_handler.PushParent(&window, nullptr);
  }
  // The skin UI keeps the root cell (it went to no group); the build step lays it out.
  if (rootCell) rootCell->EnableLayout(false);
  state.layoutGroup = rootCell;
  m_handler.SetState(state);

  // Stays 1.0 when the skin gives no opacity. The window is then left alone, but the published
  // record still takes 1.0 as its value.
  float opacity = 1.0f;
  if (CSkinUIElementsHandler::ReadOpacityAttribute(attributes, "window.opacity", &opacity)) window.SetOpacity(opacity);
  CSkinModelFactory& factory = m_handler.GetModelFactory();
  // opacity is captured by value so that the callback does not depend on this local still
  // existing. window refers to the window object itself, which must outlive the callback.
  const bool opacityPublished = PublishModelProperty(factory, "window.opacity", [&window, opacity](const char*) {
    // No change event of its own: the wrapper announces its writes.
    auto* wrapper = new CWindowOpacityParam(&window, &ISkinWindow::GetOpacity, &ISkinWindow::SetOpacity, nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    DataModel::Objects::CParamInfo record = DataModel::MakePropertyRecord(
        "Window Opacity", 0.0f, 1.0f, opacity, DataModel::Objects::eParamTypeFloat, nullptr, nullptr);
    record.SetValueToText(new DataModel::Objects::CParamValueToText("%.2f", false, "{value}"), true);
    wrapper->GetInfoRecord().CopyFrom(record);
    return wrapper;
  });
  // Published as a constant property: the wrapper gets a getter and the window's change event, but
  // no setter.
  const bool loadedPublished = PublishModelConstProperty(factory, "window.loaded", [&window](const char*) {
    auto* wrapper =
        new CWindowLoadedParam(&window, &ISkinWindow::IsLoaded, &window.GetLoadedChangedEvent(), nullptr, nullptr);
    wrapper->GetInfoRecord().CopyFrom(DataModel::MakePropertyRecord(
        "Window Loaded", 0.0f, 1.0f, 0.0f, DataModel::Objects::eParamTypeBoolean, nullptr, "Not loaded;Loaded"));
    return wrapper;
  });
  return result && content && rootCell != nullptr && opacityPublished && loadedPublished;
}

// window and parser must not be null: the initialiser list takes the window's UI, and registering
// the handlers uses the parser.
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

// Leaves m_preParsed alone, so a finished pre-pass can still serve the next Parse after a reset.
void CSkinUIFactory::Reset() {
  // The default font is read by the next parse, not here: a window made (or
  // reset after a load) without another parse never sets fontconfig up.
  using CState = CSkinUIElementsHandler::CHandlerState;
  m_handler.SetState(CState(CState::SDeferredFont()));
  m_handler.Clear();
  m_extraLevel = false;
}

// Called again by each second pass, because PreParse registers its own handlers with the same
// parser.
void CSkinUIFactory::RegisterElementHandlers() {
  m_parser->SetStartElementHandler("SKIN", new CSkinStart(*this));
  m_parser->SetEndElementHandler("SKIN", new CSkinEnd(*this));
  m_handler.RegisterElementHandlers();
}

bool CSkinUIFactory::PreParse(const char* path) {
  // True while the pass runs, then replaced by its result, so a failed pre-pass is repeated by the
  // next Parse.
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
  // A failed pre-pass skips the second pass. The flag does not record which file was read, so
  // Parse must get the same path as the PreParse it follows.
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
  // One parse uses up the pre-pass, whether it succeeds or fails, so a later load reads the names
  // afresh.
  m_preParsed = false;
  return result;
}

// Undoes the pushes of OnSkinStart: two parents and two levels with a light background, otherwise
// one of each. Building comes last, and its result is the result of the element.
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
