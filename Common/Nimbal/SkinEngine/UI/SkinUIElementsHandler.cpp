/*
 * Turns the elements of a skin's markup into widgets in two steps: parsing creates objects and
 * queues commands, and BuildWidgets then runs those commands to open the windows. Open handlers
 * push fonts, colours, parents, groups and tables on stacks, and the close handlers pop the same
 * entries, so the two sides must match. Where a stack is empty, the base state answers instead,
 * which lets a collection item start from a saved state. A separate pre-parse registration just
 * records which model identifiers the skin refers to.
 */
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/Layout/LayoutCell.h"
#include "Nimbal/Layout/TableLayoutCell.h"
#include "Nimbal/SkinEngine/UI/OpenCommands.h"
#include "Nimbal/SkinEngine/UI/SkinUICollectionItem.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

typedef CSkinUIElementsHandler H;

// The widget families; each lists its elements in its own file.
H::SElementRows (*const kFamilies[])() = {
    &H::LayoutElementRows,      &H::TextElementRows,  &H::TooltipElementRows, &H::ParamButtonElementRows,
    &H::ParamControlElementRows, &H::GraphElementRows, &H::Elements3DRows,
};

// Adapts a member function of the handler to the parser's interface for opening tags. It keeps a
// reference to the handler, so the parser must not call it after the handler is gone.
class CHandlerStart : public CSkinParser::IStartHandler {
public:
  CHandlerStart(H& handler, H::OpenHandler member) : m_handler(handler), m_member(member) {}
  bool Execute(const IConstNamedAttributes& attributes) override { return (m_handler.*m_member)(attributes); }

private:
  H& m_handler;
  H::OpenHandler m_member;
};

// Counterpart for closing tags, which carry no attributes. The handler has to know from its stacks
// what is being closed.
class CHandlerEnd : public CSkinParser::IEndHandler {
public:
  CHandlerEnd(H& handler, H::CloseHandler member) : m_handler(handler), m_member(member) {}
  bool Execute() override { return (m_handler.*m_member)(); }

private:
  H& m_handler;
  H::CloseHandler m_member;
};

// Takes a free callable instead of a member function, for the pre-parse pass, where each element
// needs its own captured data.
class CFunctionStart : public CSkinParser::IStartHandler {
public:
  explicit CFunctionStart(std::function<bool(const IConstNamedAttributes&)> action) : m_action(std::move(action)) {}
  bool Execute(const IConstNamedAttributes& attributes) override { return m_action(attributes); }

private:
  std::function<bool(const IConstNamedAttributes&)> m_action;
};

// A size attribute: "n" absolute, "+n" or "-n" added to the current value,
// "n%" a share of it. Read wide, so that a huge number cannot wrap.
struct SSizeValue {
  long long value = 0;
  bool percent = false;
  bool relative = false;  // a sign in the text
};
// Absent and unreadable are kept apart because the first keeps the inherited value silently and
// the second leads to a warning.
enum class ESizeText { kAbsent, kUnreadable, kRead };

// The output is written just for kRead. "+5" gives 5 and relative, "-3" gives -3 and relative,
// "50%" gives 50 and percent, and "12px" gives a plain 12, since text after the digits is ignored.
ESizeText ReadSizeValue(const IConstNamedAttributes& attributes, const char* name, SSizeValue* size) {
  const char* text = attributes.GetAttribute(name);
  if (!text) return ESizeText::kAbsent;
  char* end = nullptr;
  // A number too large for the type comes back as the largest or smallest long long, which the
  // range check of the callers then refuses.
  const long long v = std::strtoll(text, &end, 10);
  if (end == text) return ESizeText::kUnreadable;
  size->value = v;
  size->percent = std::strchr(text, '%') != nullptr;
  // The sign has to be found in the text, because "+5" and "5" convert to the same number.
  size->relative = std::strchr(text, '+') != nullptr || std::strchr(text, '-') != nullptr;
  return ESizeText::kRead;
}

// Heights and widths a font may end with; an absolute font_size must also be positive.
bool IsFontExtent(long long v) {
  // The range is symmetric and includes both ends, so negative extents pass.
  return v >= -Core::InputLimits::kMaxFontSize && v <= Core::InputLimits::kMaxFontSize;
}

// The attribute must be present, since its text is appended to a std::string, which does not
// accept null. The callers check for that first. A null reporter makes the warning silent.
void WarnFontAttribute(const CSkinModelFactory* reporter, const IConstNamedAttributes& attributes, const char* name) {
  if (!reporter) return;
  reporter->LogElementMessage(
      Core::IMessageLog::kWarning,
      (std::string(", '") + attributes.GetAttribute(name) + "' : Invalid " + name + ". Using default.").c_str());
}

// font_height and font_width: "+n"/"-n" add to the current value, "n%" scales it; no floor.
void ReadFontExtent(const IConstNamedAttributes& attributes, const char* name, int current,
                    const CSkinModelFactory* reporter, const std::function<void(int)>& set) {
  SSizeValue size;
  const ESizeText read = ReadSizeValue(attributes, name, &size);
  if (read == ESizeText::kAbsent) return;
  long long v = size.value;
  // The raw number is checked before the arithmetic, so neither the product nor the sum below can
  // overflow.
  if (read == ESizeText::kRead && IsFontExtent(v)) {
    // With a current value of 20, "+10%" first becomes 2 and then 22. Division drops the fraction:
    // "50%" of 15 is 7.
    if (size.percent) v = current * v / 100;
    if (size.relative) v += current;
  }
  // Both the number read and the result must be in range. On failure the setter is not called, and
  // the font keeps its current extent.
  if (read == ESizeText::kUnreadable || !IsFontExtent(size.value) || !IsFontExtent(v)) {
    WarnFontAttribute(reporter, attributes, name);
    return;
  }
  set(static_cast<int>(v));
}

}  // namespace

// ---- CHandlerState ----

CSkinUIElementsHandler::CHandlerState::CHandlerState()
    : font(Graphics::CFontManager::GetInstance(), Graphics::GetDefaultFontDescription()) {
  // The weight and the underline of the default description are overridden, so a skin starts from
  // a plain font.
  font.SetWeight(Graphics::kFontWeightNormal);
  font.SetUnderline(false);
}

// The tag selects a state without the default font description. ResolveBaseFont fills it in when
// the font is first needed.
CSkinUIElementsHandler::CHandlerState::CHandlerState(SDeferredFont)
    : font(Graphics::CFontManager::GetInstance()), fontDeferred(true) {}

// Each field is copied by hand, here and in the assignment below, so a new field has to be added
// to both or it is lost on a copy.
CSkinUIElementsHandler::CHandlerState::CHandlerState(const CHandlerState& other)
    : layoutGroup(other.layoutGroup),
      insertionPoint(other.insertionPoint),
      table(other.table),
      currentRow(other.currentRow),
      nativeParent(other.nativeParent),
      lightParent(other.lightParent),
      lastClosedNative(other.lastClosedNative),
      lastClosedLight(other.lastClosedLight),
      parent3D(other.parent3D),
      font(other.font),
      textColor(other.textColor),
      lightMode(other.lightMode),
      fontDeferred(other.fontDeferred) {}

CSkinUIElementsHandler::CHandlerState& CSkinUIElementsHandler::CHandlerState::operator=(const CHandlerState& other) {
  if (this == &other) return *this;
  layoutGroup = other.layoutGroup;
  insertionPoint = other.insertionPoint;
  table = other.table;
  currentRow = other.currentRow;
  nativeParent = other.nativeParent;
  lightParent = other.lightParent;
  lastClosedNative = other.lastClosedNative;
  lastClosedLight = other.lastClosedLight;
  parent3D = other.parent3D;
  // The font is copied through its own CopyFrom, unlike the plain fields around it. The deferred
  // flag goes along with it, so a copy of an unresolved state is unresolved too.
  font.CopyFrom(other.font);
  textColor = other.textColor;
  lightMode = other.lightMode;
  fontDeferred = other.fontDeferred;
  return *this;
}

// ---- construction ----

CSkinUIElementsHandler::CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser* parser, ISkinUI* skinUI,
                                               GUI::CResourcesManager* resources, ISkinUI* secondOwner)
    : m_log(log),
      m_parser(parser),
      m_lastClosed(nullptr, nullptr),
      m_resources(resources),
      m_modelFactory(log, parser, &skinUI->GetModel(), nullptr, nullptr),
      m_skinUI(skinUI),
      m_secondOwner(secondOwner),
      m_openListTarget(this),
      m_rootFlag(true),
      m_base(CHandlerState::SDeferredFont()) {
  // With a second owner, identifiers are resolved in that owner's model, while the widgets still
  // go to the first. The factory was built on the first model and is switched before handlers are
  // registered.
  if (secondOwner) m_modelFactory.SetModel(&secondOwner->GetModel());
  Clear();
  RegisterElementHandlers();
}

// Commands still waiting are dropped without being run. Factories that outlive this handler are
// then told to forget it, as they hold pointers to it.
CSkinUIElementsHandler::~CSkinUIElementsHandler() {
  Clear();
  DetachCollectionFactories();
}

// ---- registration ----

void CSkinUIElementsHandler::RegisterOpenHandler(const char* name, OpenHandler handler) {
  m_parser->SetStartElementHandler(name, new CHandlerStart(*this, handler));
}

void CSkinUIElementsHandler::RegisterCloseHandler(const char* name, CloseHandler handler) {
  m_parser->SetEndElementHandler(name, new CHandlerEnd(*this, handler));
}

// The order matters: the model factory registers first, then the widget families, and the two
// collection closes come last to take the place of those set before.
void CSkinUIElementsHandler::RegisterElementHandlers() {
  m_modelFactory.RegisterParseHandlers();
  for (SElementRows (*family)() : kFamilies) {
    const SElementRows rows = family();
    for (const SElementRow* row = rows.rows; row != rows.rows + rows.count; ++row) {
      // A row without an open handler is skipped whole, its close handler included.
      if (!row->open) continue;
      RegisterOpenHandler(row->element, row->open);
      if (row->close) RegisterCloseHandler(row->element, row->close);
    }
  }
  // The model factory's collection opens stay; their closes make UI items here.
  RegisterCloseHandler("COLLECTION", &H::OnCollectionEnd);
  RegisterCloseHandler("FOREACH", &H::OnForEachEnd);
}

// Used for a pass that creates no widgets: the handlers set here just report identifiers to the
// model factory.
void CSkinUIElementsHandler::RegisterPreParseHandlers() {
  m_modelFactory.RegisterPreParseHandlers();
  CSkinModelFactory* factory = &m_modelFactory;
  for (SElementRows (*family)() : kFamilies) {
    const SElementRows rows = family();
    for (const SElementRow* row = rows.rows; row != rows.rows + rows.count; ++row) {
      // The first entry decides whether the row refers to model objects, so a row's attribute list
      // has to be filled from the front.
      if (!row->referenceAttributes[0]) continue;
      // The row pointer may be kept because it points into a family's table, not into the local
      // rows object. The factory is a member, so it lives as long as this handler.
      m_parser->SetStartElementHandler(row->element, new CFunctionStart([factory, row](const IConstNamedAttributes& a) {
        for (const char* name : row->referenceAttributes) {
          if (name) factory->ExposeAttributeId(a, name);
        }
        return true;
      }));
    }
  }
  // A 3D view needs its own handler because its references are derived from its identifier. They
  // are made just when the identifier is not empty and the viewpoint is persistent.
  m_parser->SetStartElementHandler("VIEW_3D", new CFunctionStart([factory](const IConstNamedAttributes& a) {
    const char* id = a.GetAttribute("id");
    if (!id || !*id || !CNamedAttributes::IsAttributeEqual(a, "persistent_viewpoint", "true")) return true;
    // The identifier "view" adds six references, from "view.transform.tx" to "view.transform.rz".
    for (const char* word : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx", ".transform.ry",
                             ".transform.rz"}) {
      factory->GetExposure()->AddReference((std::string(id) + word).c_str());
    }
    return true;
  }));
}

// ---- state ----

CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetState() const {
  // The font is resolved before the copy, so the returned state does not carry a deferred font.
  ResolveBaseFont();
  // This starts from the base state and ignores the stacks; GetCurrentState is the one that looks
  // at the innermost open element.
  CHandlerState state(m_base);
  state.lastClosedNative = m_lastClosed.first;
  state.lastClosedLight = m_lastClosed.second;
  // The insertion point and the row are read from the live objects, which may have advanced since
  // the base state was set.
  if (state.layoutGroup) state.insertionPoint = state.layoutGroup->GetInsertionPoint();
  if (state.table) state.currentRow = state.table->GetCurrentRow();
  return state;
}

// Replaces the base state and moves the group and the table back to the saved positions. The
// stacks are left alone, so the new values show through just where a stack is empty.
void CSkinUIElementsHandler::SetState(const CHandlerState& state) {
  m_base = state;
  if (state.layoutGroup) state.layoutGroup->SetInsertionPoint(state.insertionPoint);
  if (state.table) state.table->SetCurrentRow(state.currentRow);
  m_lastClosed = std::make_pair(state.lastClosedNative, state.lastClosedLight);
}

// A snapshot of the place being parsed, taken from the top of each stack or from the base.
// MakeItemFactory stores it, so that items made later attach where the collection stood.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetCurrentState() const {
  CHandlerState state;
  state.layoutGroup = m_groups.empty() ? m_base.layoutGroup : m_groups.back();
  state.table = m_tables.empty() ? m_base.table : m_tables.back();
  const std::pair<GUI::IWidget*, GUI::ILightWidget*> parents = GetCurrentParents();
  state.nativeParent = parents.first;
  state.lightParent = parents.second;
  state.parent3D = GetCurrent3DParent();
  state.textColor = GetCurrentTextColor();
  state.font.CopyFrom(GetCurrentFont());
  state.lastClosedNative = m_lastClosed.first;
  state.lastClosedLight = m_lastClosed.second;
  state.lightMode = m_base.lightMode;
  if (state.layoutGroup) state.insertionPoint = state.layoutGroup->GetInsertionPoint();
  if (state.table) state.currentRow = state.table->GetCurrentRow();
  return state;
}

// The reference points to the top of the font stack or to the base font, so it should not be kept
// across a push or a pop.
const Graphics::IFontDescription& CSkinUIElementsHandler::GetCurrentFont() const {
  if (!m_fonts.empty()) return m_fonts.back();
  ResolveBaseFont();
  return m_base.font;
}

// Works on a const object, since callers that just read the font may be the first to need it.
// Clearing the flag makes later calls return at once.
void CSkinUIElementsHandler::ResolveBaseFont() const {
  if (!m_base.fontDeferred) return;
  m_base.font.CopyFrom(CHandlerState().font);
  m_base.fontDeferred = false;
}

unsigned int CSkinUIElementsHandler::GetCurrentTextColor() const {
  return m_textColors.empty() ? m_base.textColor : m_textColors.back();
}

std::pair<GUI::IWidget*, GUI::ILightWidget*> CSkinUIElementsHandler::GetCurrentParents() const {
  if (!m_parents.empty()) return m_parents.back();
  return std::make_pair(m_base.nativeParent, m_base.lightParent);
}

// Adds up six stacks. The accepted flags of 3D views are not counted.
int CSkinUIElementsHandler::GetStackDepth() const {
  return static_cast<int>(m_groups.size() + m_tables.size() + m_viewers3D.size() + m_parents.size() +
                          m_fonts.size() + m_textColors.size());
}

// ---- passes ----

bool CSkinUIElementsHandler::OnModelStart(const IConstNamedAttributes& attributes) {
  const bool result = m_modelFactory.OnModelStart(attributes);
  // With a second owner, the refresh priority is taken from it after the model's attributes are
  // read, so it replaces what they set.
  if (m_secondOwner) m_skinUI->SetRefreshPriority(m_secondOwner->GetRefreshPriority());
  return result;
}

// Ends the model, enables the base group's layout, then opens the widgets. A failed model end is
// reported by the result but does not stop the building.
bool CSkinUIElementsHandler::BuildWidgets() {
  const bool result = m_modelFactory.OnModelEnd();
  if (m_base.layoutGroup) m_base.layoutGroup->EnableLayout(m_rootFlag);
  if (m_log) m_log->Log(Core::IMessageLog::kInformation, "Building widgets...", 0);
  std::list<std::pair<const GUI::IChildCreate*, std::unique_ptr<Core::ICommand>>> commands;
  // The list is emptied into a local one first, so a command that adds or removes entries cannot
  // disturb the loop. Commands added meanwhile stay in the member list and are not run here.
  commands.swap(m_openList);
  // Commands run in the order they were queued, which is the order of the elements in the skin, so
  // an enclosing widget queued before its children is opened before them.
  for (auto& entry : commands) entry.second->Execute();
  DetachCollectionFactories();
  return result;
}

void CSkinUIElementsHandler::Clear() {
  m_openList.clear();
  m_groups.clear();
  m_tables.clear();
  m_viewers3D.clear();
  m_view3DAccepted.clear();
  m_parents.clear();
  m_textColors.clear();
  m_fonts.clear();
  m_modelFactory.Clear();
  // A parse that failed inside a collection leaves it pending; it goes with the model.
  m_modelFactory.SetPendingCollection(nullptr);
  m_modelFactory.SetPendingForEach(nullptr);
}

// The factories are told before the pointers to them are dropped. Afterwards they no longer reach
// this handler or its open list.
void CSkinUIElementsHandler::DetachCollectionFactories() {
  for (CSkinUICollectionItemFactory* factory : m_collectionFactories) {
    factory->SetWidgetOpenList(nullptr);
    factory->SetCreator(nullptr);
  }
  m_collectionFactories.clear();
}

// Drops the pointer without touching the factory, so DetachCollectionFactories will not call it
// later. An unknown factory changes nothing.
void CSkinUIElementsHandler::ForgetCollectionFactory(CSkinUICollectionItemFactory* factory) {
  for (auto it = m_collectionFactories.begin(); it != m_collectionFactories.end(); ++it) {
    if (*it == factory) {
      m_collectionFactories.erase(it);
      return;
    }
  }
}

// ---- open list ----

void CSkinUIElementsHandler::AddOpenCommand(const GUI::IChildCreate* key, Core::ICommand* command) {
  // The list takes ownership of the command. Null is refused here, which lets BuildWidgets execute
  // the entries without a test.
  if (command) m_openList.emplace_back(key, std::unique_ptr<Core::ICommand>(command));
}

// Removes the first command queued under this key and destroys it unrun. The return is needed,
// since the iterator is no longer valid after the erase.
void CSkinUIElementsHandler::RemoveOpenCommand(const GUI::IChildCreate* key) {
  for (auto it = m_openList.begin(); it != m_openList.end(); ++it) {
    if (it->first == key) {
      m_openList.erase(it);
      return;
    }
  }
}

// The parent is taken at this moment, so an element must queue itself before it is pushed as a
// parent. A light parent wins over a native one, and without either nothing is queued.
void CSkinUIElementsHandler::QueueOpenWindowCommand(GUI::IChildCreate* object) {
  if (!object) return;
  const std::pair<GUI::IWidget*, GUI::ILightWidget*> parents = GetCurrentParents();
  if (parents.second) {
    m_openListTarget->AddOpenCommand(object, new TOpenWindowCommand<GUI::ILightWidget>(object, parents.second));
  } else if (parents.first) {
    m_openListTarget->AddOpenCommand(object, new TOpenWindowCommand<GUI::IWidget>(object, parents.first));
  }
}

// As for windows, but the command also receives the native widget closed last. That value changes
// with the next closing tag, so it is captured now and not when the command runs.
void CSkinUIElementsHandler::QueueOpenWidgetCommand(GUI::ICreatableWidget* widget) {
  if (!widget) return;
  const std::pair<GUI::IWidget*, GUI::ILightWidget*> parents = GetCurrentParents();
  // Commands are looked up by their IChildCreate address, so the widget is converted once and that
  // pointer serves as the key.
  GUI::IChildCreate* key = widget;
  if (parents.second) {
    m_openListTarget->AddOpenCommand(
        key, new TOpenWidgetCommand<GUI::ILightWidget>(widget, parents.second, m_lastClosed.first));
  } else if (parents.first) {
    m_openListTarget->AddOpenCommand(key,
                                     new TOpenWidgetCommand<GUI::IWidget>(widget, parents.first, m_lastClosed.first));
  }
}

// ---- stacks ----

void CSkinUIElementsHandler::ReadFontAttributes(Graphics::IFontDescription& font,
                                                const IConstNamedAttributes& attributes,
                                                const CSkinModelFactory* reporter) {
  if (const char* face = attributes.GetAttribute("font_face")) font.SetFace(face);
  SSizeValue size;
  const ESizeText read = ReadSizeValue(attributes, "font_size", &size);
  if (read != ESizeText::kAbsent) {
    // Wide arithmetic: the bounds are checked on what the font would end with.
    const long long v = size.value;
    long long height = font.GetHeight();
    long long width = font.GetWidth();
    bool valid = read == ESizeText::kRead && IsFontExtent(v);
    // A plain number replaces the height and resets the width to 0. It must be at least 1: "12"
    // gives height 12, while "0" is refused.
    if (valid && !size.percent && !size.relative) {
      height = v;
      width = 0;
      valid = v >= 1;
    }
    if (valid && size.percent) {
      // A percentage scales both extents: "50%" turns a font of height 20 and width 10 into 10 and
      // 5.
      width = font.GetWidth() * v / 100;
      height = font.GetHeight() * v / 100;
    }
    if (valid && size.relative) {
      // A signed number changes the height, with 0 as its floor: from 20, "+4" gives 24 and "-30"
      // gives 0.
      height = std::max(0LL, font.GetHeight() + v);
      width = 0;
    }
    // Height and width are set together or not at all, so a refused value leaves the inherited
    // size whole.
    if (valid && IsFontExtent(height) && IsFontExtent(width)) {
      font.SetHeight(static_cast<int>(height));
      font.SetWidth(static_cast<int>(width));
    } else {
      WarnFontAttribute(reporter, attributes, "font_size");
    }
  }
  // This runs after font_size and sees its result: a font_size of "20" with a font_height of "+5"
  // ends at 25.
  ReadFontExtent(attributes, "font_height", font.GetHeight(), reporter, [&font](int v) { font.SetHeight(v); });
  ReadFontExtent(attributes, "font_width", font.GetWidth(), reporter, [&font](int v) { font.SetWidth(v); });
  // Other words match neither test and keep the inherited weight. The decoration and the style
  // below work the same way.
  if (CNamedAttributes::IsAttributeEqual(attributes, "font_weight", "bold")) font.SetWeight(Graphics::kFontWeightBold);
  if (CNamedAttributes::IsAttributeEqual(attributes, "font_weight", "normal")) {
    font.SetWeight(Graphics::kFontWeightNormal);
  }
  if (CNamedAttributes::IsAttributeEqual(attributes, "text_decoration", "underline")) font.SetUnderline(true);
  if (CNamedAttributes::IsAttributeEqual(attributes, "text_decoration", "none")) font.SetUnderline(false);
  if (CNamedAttributes::IsAttributeEqual(attributes, "font_style", "italic")) font.SetItalic(true);
  if (CNamedAttributes::IsAttributeEqual(attributes, "font_style", "normal")) font.SetItalic(false);
  static const struct {
    const char* word;
    int quality;
  } kQualities[] = {{"cleartype", 2}, {"anti_alias", 1}, {"no_anti_alias", 3}, {"default", 0}};
  for (const auto& quality : kQualities) {
    if (CNamedAttributes::IsAttributeEqual(attributes, "font_quality", quality.word)) font.SetQuality(quality.quality);
  }
  // Presence is tested first, because the fallback of 0 would otherwise overwrite an inherited
  // angle.
  if (attributes.GetAttribute("font_escapement")) {
    // Beyond the float range reads as an infinity: no angle to turn text by.
    const float escapement = CNamedAttributes::GetFloatAttribute(attributes, "font_escapement", 0.0f);
    if (std::isfinite(escapement)) {
      font.SetEscapement(escapement);
    } else {
      WarnFontAttribute(reporter, attributes, "font_escapement");
    }
  }
}

// Pushes one font and one colour, even when the element sets neither, so that each close handler
// can pop one of both without knowing what was given.
void CSkinUIElementsHandler::PushFontAndTextColor(const IConstNamedAttributes& attributes) {
  // The new entry starts from the current font, which is how nested elements inherit the
  // attributes they do not set.
  m_fonts.emplace_back(Graphics::CFontManager::GetInstance(), GetCurrentFont());
  ReadFontAttributes(m_fonts.back(), attributes, &m_modelFactory);
  struct SColor {
    unsigned char r, g, b;
  };
  const unsigned int current = GetCurrentTextColor();
  // The current colour is unpacked to serve as the fallback, so an element without text_color
  // pushes the same colour again.
  const SColor fallback{static_cast<unsigned char>(current & 0xFF), static_cast<unsigned char>((current >> 8) & 0xFF),
                        static_cast<unsigned char>((current >> 16) & 0xFF)};
  const SColor color = CNamedAttributes::GetColorAttribute(attributes, "text_color", fallback);
  // Packed back with red lowest: red 255, green 128 and blue 0 become 0x0080FF.
  m_textColors.push_back(static_cast<unsigned int>(color.r) | (static_cast<unsigned int>(color.g) << 8) |
                         (static_cast<unsigned int>(color.b) << 16));
}

// The parent popped becomes the last closed widget, which QueueOpenWidgetCommand passes to the
// next sibling's command. With an empty stack, the value from the base state is restored instead.
void CSkinUIElementsHandler::PopParent() {
  if (m_parents.empty()) {
    m_lastClosed = std::make_pair(m_base.lastClosedNative, m_base.lastClosedLight);
    return;
  }
  m_lastClosed = m_parents.back();
  m_parents.pop_back();
}

// Undoes one font, one colour and one layout group. The stacks are tested separately, so an
// unmatched closing tag does not pop from an empty one.
void CSkinUIElementsHandler::PopLevel() {
  if (!m_fonts.empty()) m_fonts.pop_back();
  if (!m_textColors.empty()) m_textColors.pop_back();
  if (!m_groups.empty()) m_groups.pop_back();
}

void CSkinUIElementsHandler::Pop3DViewer() {
  if (!m_viewers3D.empty()) m_viewers3D.pop_back();
}

void CSkinUIElementsHandler::PopTable() {
  if (!m_tables.empty()) m_tables.pop_back();
}

// ---- close handlers ----

bool CSkinUIElementsHandler::OnWidgetEnd() {
  // The parent is popped along with the level because a widget's opening pushes both. A layout
  // group, below, has no parent entry to pop.
  PopParent();
  PopLevel();
  return true;
}

bool CSkinUIElementsHandler::OnLayoutGroupEnd() {
  PopLevel();
  return true;
}

bool CSkinUIElementsHandler::OnTableEnd() {
  PopTable();
  PopLevel();
  return true;
}

// A row has its own font and colour but shares the table and the group, which must stay for the
// next row.
bool CSkinUIElementsHandler::OnTableRowEnd() {
  if (!m_fonts.empty()) m_fonts.pop_back();
  if (!m_textColors.empty()) m_textColors.pop_back();
  return true;
}

// The tooltip opens push nothing on the stacks, so there is nothing to pop.
bool CSkinUIElementsHandler::OnTooltipEnd() { return true; }

bool CSkinUIElementsHandler::OnView3DEnd() {
  // A missing flag counts as accepted. The flag is popped before the branch, so that both paths
  // leave the flag stack in step with the open views.
  const bool accepted = m_view3DAccepted.empty() || m_view3DAccepted.back();
  if (!m_view3DAccepted.empty()) m_view3DAccepted.pop_back();
  if (!accepted) {
    // The enclosing viewer's entries stay: the refused open pushed no more.
    if (!m_fonts.empty()) m_fonts.pop_back();
    if (!m_textColors.empty()) m_textColors.pop_back();
    return true;
  }
  Pop3DViewer();
  PopParent();
  PopLevel();
  return true;
}

// A 3D object adds just a viewer entry, so fonts, colours and parents stay as they are.
bool CSkinUIElementsHandler::On3DObjectEnd() {
  Pop3DViewer();
  return true;
}

bool CSkinUIElementsHandler::OnCollectionEnd() { return MakeItemFactory(false); }

bool CSkinUIElementsHandler::OnForEachEnd() { return MakeItemFactory(true); }

bool CSkinUIElementsHandler::MakeItemFactory(bool forEach) {
  // Recording is ended first in either case. The recorded content becomes the template that the
  // factory makes items from.
  IParsedTemplate* content = m_parser->EndContentRecording(nullptr);
  if (!content) {
    // The pending collection is done with all the same.
    return forEach ? m_modelFactory.SetForEachContent(nullptr) : m_modelFactory.SetCollectionContent(nullptr);
  }
  // The casts bring the two kinds of pending collection to their common base, of which just the
  // name is needed here.
  CSkinCollectionBase* pending = forEach ? static_cast<CSkinCollectionBase*>(m_modelFactory.GetPendingForEach())
                                         : static_cast<CSkinCollectionBase*>(m_modelFactory.GetPendingCollection());
  // Items belong to the second owner when there is one, not to the skin UI being parsed.
  ISkinUI& owner = m_secondOwner ? *m_secondOwner : *m_skinUI;
  auto* factory =
      new CSkinUICollectionItemFactory(owner, content, m_resources, GetCurrentState(), m_parser->GetPublicState());
  factory->SetWidgetOpenList(m_openListTarget);
  // The parser's budget is the skin's: an item's parser shares its skin's.
  factory->SetBudget(m_parser->GetSharedBudget(), forEach ? "FOREACH" : "COLLECTION");
  if (pending) {
    factory->SetCollectionName(pending->GetName());
    // Only a factory that a collection adopts is remembered: any other is destroyed below.
    factory->SetCreator(this);
    // The pointer is kept so that the factory can be detached once building ends or this handler
    // is destroyed.
    m_collectionFactories.push_back(factory);
  }
  return forEach ? m_modelFactory.SetForEachContent(factory) : m_modelFactory.SetCollectionContent(factory);
}

}  // namespace SkinEngine
}  // namespace Nimbal
