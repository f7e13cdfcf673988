#pragma once
// The handler of a GUI skin's elements: its member functions are the open and
// close handlers of the GUI elements, it embeds the model factory that reads
// the MODEL elements of the same file in the same pass, and it keeps the
// inherited context of the elements being read (layout group, table, parent
// widgets, font, text colour, 3D parent) on stacks. Every open pushes exactly
// what its close pops; pops are guarded, so a close after a failed open leaves
// an empty stack alone.
//
// Widgets are created while elements are read, bound to the model's
// placeholder objects until the link phase, and native widgets and tooltips get
// their native views only in the build step (BuildWidgets), from the open
// commands queued on the open list. Collection elements in a GUI skin make UI
// items: each item is built by a handler of its own, started from the context
// saved where the element stood, and charged to the budget of this handler's
// parser (which an item's parser shares with the skin's). Main thread.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Graphics/Image.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "Nimbal/SkinEngine/UI/SkinUI.h"
#include "Nimbal/SkinEngine/UI/SkinWidgetOpenList.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {
class ICurveViewer;
class ISurfaceViewer;
class CParamControl;
class CParamViewerConfig;
class IParamViewer;
class IParamViewerConfig;
}  // namespace Controls
namespace GUIWidgets {
class CImageJoystickGraphics;
class CParamFilmStripGraphics;
class CPushableImageWidgetGraphics;
class CPushableWidgetState;
}  // namespace GUIWidgets
}  // namespace DataModel
namespace Graphics {
struct CRGBColor;
class CImageCatalog;
class CTextDrawer;
}
namespace GUI {
namespace Widgets {
class CTooltipBase;
}
class CCursor;
class CResourcesManager;
class CLightWidgetAdapter;
class ICreatableWidget;
class IWidget;
class ILightWidget;
class IChildCreate;
namespace OpenGL {
class I3DObject;
}
}  // namespace GUI
namespace Layout {
class CGroupLayoutCell;
class ILayoutOptions;
class IGroupLayoutCell;
class ILayoutCell;
class CLightWidgetLayoutCell;
class CTableLayoutCell;
class CWidgetLayoutCell;
class ITableLayoutRow;
}  // namespace Layout
namespace SkinEngine {

class CSkinUICollectionItemFactory;

class CSkinUIElementsHandler : public virtual ISkinWidgetOpenList {
public:
  typedef Containers::IConstNamedAttributes IConstNamedAttributes;
  typedef bool (CSkinUIElementsHandler::*OpenHandler)(const IConstNamedAttributes&);
  typedef bool (CSkinUIElementsHandler::*CloseHandler)();

  // Where the builder stands: the context below all stacks, copied by value.
  class CHandlerState {
  public:
    // The default: nothing set, the default font description at weight 400
    // without underline, black text, light mode on.
    CHandlerState();
    // The same with the font left to the handler that takes the state: it
    // reads the default font (fontconfig's set-up) only when a skin needs it,
    // so an editor made but never opened costs none of it.
    struct SDeferredFont {};
    explicit CHandlerState(SDeferredFont);
    CHandlerState(const CHandlerState& other);
    CHandlerState& operator=(const CHandlerState& other);

    Layout::IGroupLayoutCell* layoutGroup = nullptr;
    // The cell of the group after which new cells go (null: at the front).
    Layout::ILayoutCell* insertionPoint = nullptr;
    Layout::CTableLayoutCell* table = nullptr;
    // The row of the table after which rows are added.
    Layout::ITableLayoutRow* currentRow = nullptr;
    GUI::IWidget* nativeParent = nullptr;
    GUI::ILightWidget* lightParent = nullptr;
    GUI::IWidget* lastClosedNative = nullptr;
    GUI::ILightWidget* lastClosedLight = nullptr;
    GUI::OpenGL::I3DObject* parent3D = nullptr;
    Graphics::CSharedFont font;
    // R, G and B from the low byte up.
    unsigned int textColor = 0;
    bool lightMode = true;
    // Set by the deferred-font constructor until the default font is filled in.
    bool fontDeferred = false;
  };

  // The four and the second owner (the UI data of the enclosing skin, for a
  // collection item; null otherwise) are borrowed. Registers the handlers.
  CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser* parser, ISkinUI* skinUI, GUI::CResourcesManager* resources,
                         ISkinUI* secondOwner);
  CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
  CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;
  ~CSkinUIElementsHandler() override;

  // Registration with the parser; registering again replaces.  [main]
  void RegisterElementHandlers();
  void RegisterPreParseHandlers();
  void RegisterOpenHandler(const char* name, OpenHandler handler);
  void RegisterCloseHandler(const char* name, CloseHandler handler);

  // One GUI element: its name, the attributes whose values the first pass
  // records as names the skin refers to, and its second-pass handlers. A row
  // without an open handler registers nothing, so that its close never pops
  // what no open pushed.
  struct SElementRow {
    const char* element;
    const char* referenceAttributes[7];
    OpenHandler open;
    CloseHandler close;
  };
  struct SElementRows {
    const SElementRow* rows;
    size_t count;
  };
  // Each widget family lists its own elements, in the file of its handlers.
  static SElementRows LayoutElementRows();
  static SElementRows TextElementRows();
  static SElementRows TooltipElementRows();
  static SElementRows ParamButtonElementRows();
  static SElementRows ParamControlElementRows();
  static SElementRows GraphElementRows();
  static SElementRows Elements3DRows();

  // Null: the handler's own list.  [main]
  void SetOpenList(ISkinWidgetOpenList* list) { m_openListTarget = list ? list : this; }
  ISkinWidgetOpenList* GetOpenListTarget() const { return m_openListTarget; }
  // The layout switch handed to the base layout group by the build step.  [main]
  void SetRootWidgetFlag(bool flag) { m_rootFlag = flag; }

  // The base state with the current last closed pair and the insertion points
  // read from its group and table.  [main]
  CHandlerState GetState() const;
  // Copies the record into the base state and sets the insertion points of its
  // group and table.  [main]
  void SetState(const CHandlerState& state);
  // The tops of the stacks over the base state.  [main]
  CHandlerState GetCurrentState() const;

  // The model factory's MODEL open; a collection item takes its owner's
  // refresh priority.  [main]
  bool OnModelStart(const IConstNamedAttributes& attributes);
  // The link phase, the layout switch, then the queued open commands; the link
  // phase's result.  [main]
  bool BuildWidgets();
  // Deletes the queued open commands and empties every stack; clears the model factory.  [main]
  void Clear();

  void AddOpenCommand(const GUI::IChildCreate* key, Core::ICommand* command) override;
  void RemoveOpenCommand(const GUI::IChildCreate* key) override;

  // For the element handlers.  [main]

  // A copy of the current font with the element's font attributes, and its
  // text_color over the current one, become the current font and colour.
  void PushFontAndTextColor(const IConstNamedAttributes& attributes);
  void PushGroup(Layout::IGroupLayoutCell* group) { m_groups.push_back(group); }
  void PushTable(Layout::CTableLayoutCell* table) { m_tables.push_back(table); }
  void PushParent(GUI::IWidget* native, GUI::ILightWidget* light) { m_parents.emplace_back(native, light); }
  void Push3DViewer(GUI::OpenGL::I3DObject* object) { m_viewers3D.push_back(object); }
  // The top parent pair becomes the last closed pair and is popped; with an
  // empty stack the base state's pair becomes the last closed one.
  void PopParent();
  // Pops the font, text colour and group stacks, each only when not empty.
  void PopLevel();
  void Pop3DViewer();
  void PopTable();
  // Queue on the open list target, keyed by the object, in the current parent
  // pair (light parent first); nothing without a parent.
  void QueueOpenWindowCommand(GUI::IChildCreate* object);
  void QueueOpenWidgetCommand(GUI::ICreatableWidget* widget);

  // A deferred binding of `target` to the object named by `id`: the connect
  // command runs in the link phase; the reset command, owned by the skin UI
  // data, puts the target back on `placeholder` when the data is cleared.
  template <class Target, class Object, class Member>
  void QueueBinding(Target* target, Member member, const char* id, Object& placeholder);
  // The same for a member that takes the object by pointer.
  template <class Target, class Object, class Member>
  void QueueBindingByPointer(Target* target, Member member, const char* id, Object& placeholder);

  // The font attributes of an element applied over the description. A size
  // outside 1 … kMaxFontSize (InputLimits) or an escapement that is not finite
  // leaves the inherited one, with a warning through `reporter` when one is given.
  static void ReadFontAttributes(Graphics::IFontDescription& font, const IConstNamedAttributes& attributes,
                                 const CSkinModelFactory* reporter = nullptr);

  CSkinModelFactory& GetModelFactory() { return m_modelFactory; }
  ISkinUI* GetSkinUI() const { return m_skinUI; }
  ISkinUI* GetSecondOwner() const { return m_secondOwner; }
  CSkinParser* GetParser() const { return m_parser; }
  Core::IMessageLog* GetLog() const { return m_log; }
  GUI::CResourcesManager* GetResources() const { return m_resources; }

  // The context as it stands.  [main]
  const Graphics::IFontDescription& GetCurrentFont() const;
  // The base state's deferred font becomes the default font.
  void ResolveBaseFont() const;
  unsigned int GetCurrentTextColor() const;
  std::pair<GUI::IWidget*, GUI::ILightWidget*> GetCurrentParents() const;
  std::pair<GUI::IWidget*, GUI::ILightWidget*> GetLastClosedPair() const { return m_lastClosed; }
  int GetStackDepth() const;
  int GetOpenCommandCount() const { return static_cast<int>(m_openList.size()); }

  // Layout attributes shared by every element's cell. Each publishes the
  // layout properties the skin refers to under the element's id and is false
  // when the model refuses one.  [main]

  // The cell joins the current group (at the top level also the skin UI's
  // top-level cells) with the element's layout options, and becomes the group
  // of the nested elements.
  bool AddGroupToLayout(Layout::IGroupLayoutCell* cell, const IConstNamedAttributes& attributes);
  // Adds the cell to the open group (or the skin UI's roots) with its layout
  // options applied, and opens it; the options the group returned, or null.
  Layout::ILayoutOptions* PlaceGroup(Layout::IGroupLayoutCell* cell, const IConstNamedAttributes& attributes);
  bool ReadGroupCellAttributes(Layout::IGroupLayoutCell& group, const IConstNamedAttributes& attributes);
  bool ReadGroupLayoutAttributes(Layout::CGroupLayoutCell& group, const IConstNamedAttributes& attributes);
  // The cell of a widget (layout_type "row", "layer_stack", else vertical;
  // margin, h_margin, v_margin, spacing), fitting its content on the sides
  // asked for, with the given size declared when applySize and a side is not
  // fitted; it joins the current group as above, and id.visible ("Hide;Show")
  // is published when referred to. Null when a publication was refused (the
  // cell stays in its group). The group owns the cell.
  Layout::CLightWidgetLayoutCell* CreateWidgetLayoutCell(GUI::ILightWidget* widget,
                                                         const IConstNamedAttributes& attributes,
                                                         const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                                         bool applySize);
  Layout::CWidgetLayoutCell* CreateWidgetLayoutCell(GUI::IWidget* widget, const IConstNamedAttributes& attributes,
                                                    const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                                    bool applySize);
  // A native widget's cell (offset by the current light parent's position),
  // its opening queued in the current parent, the skin UI owning it; the
  // nested elements become its native children. True when the cell was made.
  bool AddNativeWidget(GUI::ICreatableWidget* widget, const IConstNamedAttributes& attributes,
                       const Core::C2DPoint& size, bool fitWidth, bool fitHeight, bool applySize);
  // The same for an adapter the caller registered; the nested elements become
  // light children of its root.
  bool AddLightWidgetHost(GUI::CLightWidgetAdapter* adapter, const IConstNamedAttributes& attributes,
                          const Core::C2DPoint& size, bool fitWidth, bool fitHeight, bool applySize);

  // Readers of shared attributes.  [main]

  // Pen styles: "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4, else 0 (solid).
  static int ReadPenStyle(const IConstNamedAttributes& attributes, const char* name);
  // prefix + "draw_style": "points" 0, "wireframe" 1, else 2 (solid).
  static int ReadDrawStyle(const IConstNamedAttributes& attributes, const char* prefix);
  // The current font and text colour, a transparent background and the text
  // layout (multiline, word_break, text_v_align, text_h_align); true.
  bool ReadTextDrawerAttributes(Graphics::CTextDrawer& drawer, const IConstNamedAttributes& attributes);
  // The cursor attribute: "system::" and a cursor name, or a cursor file; null
  // (with a warning for an unknown name or an unreadable file) keeps the
  // widget's own cursor. The caller owns the result.
  GUI::CCursor* ReadCursor(const IConstNamedAttributes& attributes);

  // Colours, delays and the tooltip's own font (not the inherited one) from the element.
  void ReadTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip, const IConstNamedAttributes& attributes);
  // TOOLTIP (a string's or a fixed text's) and PARAM_TOOLTIP, opened in the
  // enclosing element's widget; they push nothing.
  bool OnTooltipStart(const IConstNamedAttributes& attributes);
  bool OnParamTooltipStart(const IConstNamedAttributes& attributes);

  // Images of an element.  [main]

  // An image attribute's picture, found by the parser from the name parts
  // (("image") or ("image", "_hover"): a state variant falls back on the plain
  // file with the suffix before its extension), combined with its "_mask"
  // file, and the mouse mask: the "_mouse" (else "_mask") file's picture, or
  // the alpha channel of an image that has one. Each may be missing.
  struct SLoadedImage {
    std::unique_ptr<Graphics::ISharedImage> image;
    std::unique_ptr<Graphics::ISharedBitmap> mouseMask;
    bool hasAlpha = false;
  };
  typedef std::initializer_list<const char*> NameParts;
  SLoadedImage LoadImageAttribute(const IConstNamedAttributes& attributes, NameParts parts);
  SLoadedImage LoadImageAttributeAt(const IConstNamedAttributes& attributes, const char* name) {
    return LoadImageAttribute(attributes, {name});
  }
  // A found image goes to `set` (alpha: whether it has an alpha channel);
  // false leaves the target's slot empty.
  typedef std::function<void(Graphics::ISharedImage& image, Graphics::ISharedBitmap* mouseMask, bool alpha)>
      ImageSetter;
  bool LoadStateImage(const IConstNamedAttributes& attributes, NameParts parts, const ImageSetter& set);
  bool LoadStateImage(DataModel::GUIWidgets::CPushableImageWidgetGraphics& target,
                      const IConstNamedAttributes& attributes, NameParts parts, int index);
  bool LoadStateImage(DataModel::GUIWidgets::CParamFilmStripGraphics& target, const IConstNamedAttributes& attributes,
                      NameParts parts, int index);
  bool LoadStateImage(Graphics::CImageCatalog& target, const IConstNamedAttributes& attributes, NameParts parts,
                      int index);
  bool LoadStateImage(DataModel::GUIWidgets::CImageJoystickGraphics& target, const IConstNamedAttributes& attributes,
                      NameParts parts, int index);
  // The five state images (image, image_disabled, _hover, _focus, _pushed);
  // the drawing then takes the size of the largest.
  void LoadStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                       const IConstNamedAttributes& attributes);
  // The same for the five film strips of a film-strip drawing.
  void LoadStateImages(DataModel::GUIWidgets::CParamFilmStripGraphics& graphics,
                       const IConstNamedAttributes& attributes);

  // Bindings by identifier: the target is connected to the object named by
  // the attribute (prefix + name) in the link phase and put back on the
  // model's placeholder when the skin UI is cleared. No attribute: nothing
  // queued, the target stays on its placeholder.  [main]
  void ConnectParam(Core::TIConnect<DataModel::Objects::IConstCaptureParam>& target,
                    const IConstNamedAttributes& attributes);
  void ConnectWritableParam(Core::TIConnect<DataModel::Objects::ICaptureParam>& target,
                            const IConstNamedAttributes& attributes, const char* prefix);
  void ConnectParamInfo(DataModel::Controls::CParamViewerConfig& target, const IConstNamedAttributes& attributes,
                        const char* prefix);
  void ConnectString(Core::TIConnect<DataModel::Objects::IConstCaptureString>& target,
                     const IConstNamedAttributes& attributes, const char* prefix);
  void ConnectWritableString(Core::TIConnect<DataModel::Objects::ICaptureString>& target,
                             const IConstNamedAttributes& attributes, const char* prefix);
  void ConnectCurve(Core::TIConnect<DataModel::Objects::IConstCaptureCurve>& target,
                    const IConstNamedAttributes& attributes, const char* prefix);
  void ConnectSurface(Core::TIConnect<DataModel::Objects::IConstCaptureSurface>& target,
                      const IConstNamedAttributes& attributes);
  // "action", else "action_id".
  void ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>& target,
                     const IConstNamedAttributes& attributes);

  // Widget element base. Published properties go under the element's id and
  // only where the skin refers to them; each reader is false when the model
  // refuses one (a name already taken).  [main]

  // id.pushed of a pushable widget, read-only for the skin.
  bool PublishPushedProperty(DataModel::GUIWidgets::CPushableWidgetState& state,
                             const IConstNamedAttributes& attributes);
  // Places the element's light widget: a light child of the current parent
  // (with light mode on and no system_widget="true"), else hosted by a native
  // adapter of its own, queued to open in the current parent. Reads the common
  // widget attributes, makes the layout cell from the element's size (open
  // sides fit their content; applySize declares the given sides), and the
  // widget becomes the parent of the nested elements (OnWidgetEnd pops it).
  bool AddWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes, bool mouseSensitive,
                 const Core::C2DPoint& size, bool widthOpen, bool heightOpen, bool applySize);
  // cursor, visible, auto_focus, enabled, opacity, buffered (else
  // anti_flicker), then id.mouse_over, id.focus, id.opacity.
  bool ReadLightWidgetAttributes(GUI::ILightWidget& widget, const IConstNamedAttributes& attributes);
  // The same for a native widget, with its cache mode (offscreen_type,
  // anti_flicker, buffered) and prompt redraws at the high refresh priority.
  bool ReadWidgetAttributes(GUI::IWidget& widget, const IConstNamedAttributes& attributes);
  // How a parameter maps to positions (prefix + positions_count,
  // response_curve, reverse, zoom, offset, zoom_positions, scale), then
  // id.prefix + positions_count, zoom (up to prefix + max_zoom) and offset.
  bool ReadParamViewerConfig(DataModel::Controls::IParamViewerConfig& config, const IConstNamedAttributes& attributes,
                             const char* prefix);
  // The viewer configuration, prefix + fine_ratio, id.prefix + value; the
  // control's gestures count in the skin's capture.
  bool ReadParamControlAttributes(DataModel::Controls::CParamControl& control, const IConstNamedAttributes& attributes,
                                  const char* prefix);
  bool PublishControlValue(DataModel::Controls::CParamControl& control, const IConstNamedAttributes& attributes,
                           const char* prefix);
  // id.value of a meter, read-only.
  bool PublishViewerValue(DataModel::Controls::IParamViewer& viewer, const IConstNamedAttributes& attributes);
  // An opacity: a number, or a number of per cent (100 when none can be
  // read), clamped to 0..1. False, *opacity untouched, when absent or empty.
  static bool ReadOpacityAttribute(const IConstNamedAttributes& attributes, const char* name, float* opacity);

  // Open handlers of the knob, slider, meter and pad elements
  // (SkinUIParamControlElements.cpp).  [main]
  bool OnImageParamKnobStart(const IConstNamedAttributes& attributes);
  bool OnImageParamSliderStart(const IConstNamedAttributes& attributes);
  bool OnImageParamMeterStart(const IConstNamedAttributes& attributes);
  bool OnImageParamLinearMeterStart(const IConstNamedAttributes& attributes);
  bool OnXYParamPadStart(const IConstNamedAttributes& attributes);
  bool OnXYZoomSelectPadStart(const IConstNamedAttributes& attributes);
  bool OnXYZImageParamJoystickStart(const IConstNamedAttributes& attributes);
  bool OnXYZParamScratchPadStart(const IConstNamedAttributes& attributes);

  // Open handlers of the layout and font elements.  [main]
  bool OpenGroupElement(const IConstNamedAttributes& attributes, Layout::ELayoutType type);
  bool OnColumnStart(const IConstNamedAttributes& attributes);
  bool OnRowStart(const IConstNamedAttributes& attributes);
  bool OnCellStart(const IConstNamedAttributes& attributes);
  bool OnLayerStackStart(const IConstNamedAttributes& attributes);
  bool OnTableStart(const IConstNamedAttributes& attributes);
  bool OnTableRowStart(const IConstNamedAttributes& attributes);
  bool OnLoadFontStart(const IConstNamedAttributes& attributes);

  // Open handlers of the text, image and action elements, and of the
  // parameter buttons, switches and menu buttons.  [main]
  bool OnTextStart(const IConstNamedAttributes& attributes);
  bool OnTextFieldStart(const IConstNamedAttributes& attributes);
  bool OnTextEditBoxStart(const IConstNamedAttributes& attributes);
  bool OnParamTextStart(const IConstNamedAttributes& attributes);
  bool OnParamTextEditBoxStart(const IConstNamedAttributes& attributes);
  bool OnParamTextControlStart(const IConstNamedAttributes& attributes);
  bool OnImageStart(const IConstNamedAttributes& attributes);
  bool OnImageGroupBoxStart(const IConstNamedAttributes& attributes);
  bool OnImageActionButtonStart(const IConstNamedAttributes& attributes);
  bool OnInvisibleActionButtonStart(const IConstNamedAttributes& attributes);
  bool OnImageParamButtonStart(const IConstNamedAttributes& attributes);
  bool OnInvisibleParamButtonStart(const IConstNamedAttributes& attributes);
  bool OnImageParamToggleSwitchStart(const IConstNamedAttributes& attributes);
  bool OnInvisibleParamToggleSwitchStart(const IConstNamedAttributes& attributes);
  bool OnImageParamMenuButtonStart(const IConstNamedAttributes& attributes);
  bool OnInvisibleParamMenuButtonStart(const IConstNamedAttributes& attributes);
  // Places a widget sized by width and height alone: -1 (or absent) leaves
  // that side to the layout, other negative values count as 0.
  bool AddOpenSizedWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes, bool mouseSensitive);
  // An element's "width" or "height": the default when absent or unreadable.
  // A size beyond kMaxElementExtent (InputLimits) is cut to it, with a warning
  // unless `quiet` (a second read of the attribute the first one reported).
  int ReadElementExtent(const IConstNamedAttributes& attributes, const char* name, int defaultValue,
                        bool quiet = false);
  // A drag distance in pixels, -1 when absent; values below -1 are ignored
  // with a warning (0 stays: it freezes the drag).
  int ReadPixelRange(const IConstNamedAttributes& attributes, const char* name);
  // Frames per film strip (default 2); values below 1 count as 1, with a warning.
  int ReadImagesCount(const IConstNamedAttributes& attributes);

  // Graph and scale elements (SkinUIGraphElements.cpp). Each shows a curve,
  // a surface or a parameter's range, takes no mouse input and publishes
  // what the skin refers to under its id.  [main]
  bool OnCurveGraphStart(const IConstNamedAttributes& attributes);
  bool OnXYCurvesGraphStart(const IConstNamedAttributes& attributes);
  bool OnCurveGridStart(const IConstNamedAttributes& attributes);
  bool OnGridStart(const IConstNamedAttributes& attributes);
  bool OnCurveXScaleStart(const IConstNamedAttributes& attributes);
  bool OnCurveYScaleStart(const IConstNamedAttributes& attributes);
  bool OnSurfaceColorMapStart(const IConstNamedAttributes& attributes);
  bool OnColorScaleStart(const IConstNamedAttributes& attributes);
  bool OnRulerStart(const IConstNamedAttributes& attributes);
  // The axes prefix + "x_" and prefix + "y_", then orientation (read without
  // the prefix, published as id.prefix + orientation).
  bool ReadCurveViewerAttributes(DataModel::Controls::ICurveViewer& viewer, const IConstNamedAttributes& attributes,
                                 const char* prefix);
  // The axes prefix + "x_", "y_" and "z_".
  bool ReadSurfaceViewerAttributes(DataModel::Controls::ISurfaceViewer& viewer,
                                   const IConstNamedAttributes& attributes, const char* prefix);
  // A colour attribute; by default the element's text colour (its text_color,
  // else the inherited one).
  Graphics::CRGBColor ReadColorOrTextColor(const IConstNamedAttributes& attributes, const char* name) const;

  // 3D elements (SkinUI3DElements.cpp). A viewer cannot hold another; the
  // objects need one around them and nest in each other.  [main]
  bool OnView3DStart(const IConstNamedAttributes& attributes);
  bool OnColorSurface3DStart(const IConstNamedAttributes& attributes);
  bool OnXYCurves3DStart(const IConstNamedAttributes& attributes);
  bool OnGrid3DStart(const IConstNamedAttributes& attributes);
  // opacity, visible, x_position, y_position, z_position, then id.opacity and
  // id.visible; false only when a publication is refused.
  bool Read3DObjectAttributes(GUI::OpenGL::I3DObject& object, const IConstNamedAttributes& attributes);
  // The top of the 3D stack, else the base state's; null outside any viewer.
  GUI::OpenGL::I3DObject* GetCurrent3DParent() const;

  // Close handlers of the element table.  [main]
  bool OnWidgetEnd();
  bool OnLayoutGroupEnd();
  bool OnTableEnd();
  bool OnTableRowEnd();
  bool OnTooltipEnd();
  bool OnView3DEnd();
  bool On3DObjectEnd();
  bool OnCollectionEnd();
  bool OnForEachEnd();

  // A UI item factory forgets this handler when it goes first.  [main]
  void ForgetCollectionFactory(CSkinUICollectionItemFactory* factory);

private:
  template <class Cell, class Widget>
  Cell* MakeWidgetCell(Widget* widget, const IConstNamedAttributes& attributes, const Core::C2DPoint& size,
                       bool fitWidth, bool fitHeight, bool applySize);
  // The cell and the queued opening shared by the two native placements.
  bool PlaceNativeWidget(GUI::ICreatableWidget* widget, const IConstNamedAttributes& attributes,
                         const Core::C2DPoint& size, bool fitWidth, bool fitHeight, bool applySize);
  bool MakeItemFactory(bool forEach);
  void DetachCollectionFactories();

  Core::IMessageLog* m_log;
  CSkinParser* m_parser;
  std::vector<Layout::IGroupLayoutCell*> m_groups;
  std::vector<Layout::CTableLayoutCell*> m_tables;
  std::vector<GUI::OpenGL::I3DObject*> m_viewers3D;
  // Per open VIEW_3D, whether it was accepted: a refused one pushed only its
  // font and text colour, and its close pops no more.
  std::vector<bool> m_view3DAccepted;
  std::vector<std::pair<GUI::IWidget*, GUI::ILightWidget*>> m_parents;
  std::list<Graphics::CSharedFont> m_fonts;
  std::vector<unsigned int> m_textColors;
  std::pair<GUI::IWidget*, GUI::ILightWidget*> m_lastClosed;
  std::list<std::pair<const GUI::IChildCreate*, std::unique_ptr<Core::ICommand>>> m_openList;
  std::vector<CSkinUICollectionItemFactory*> m_collectionFactories;
  GUI::CResourcesManager* m_resources;
  CSkinModelFactory m_modelFactory;
  ISkinUI* m_skinUI;
  ISkinUI* m_secondOwner;
  ISkinWidgetOpenList* m_openListTarget;
  bool m_rootFlag;
  // Its font, when deferred, is filled in by the first reader (ResolveBaseFont).
  mutable CHandlerState m_base;
  // Made on first use; every tooltip's font starts from it.
  std::unique_ptr<Graphics::CFont> m_tooltipFont;
};

// ---- template ----

namespace BindingDetail {
template <class Target, class Object>
class TResetBindingCommand : public virtual Core::ICommand {
public:
  typedef std::function<void(Target&, Object&)> Call;
  TResetBindingCommand(Target* target, Call call, Object* placeholder)
      : m_target(target), m_call(std::move(call)), m_placeholder(placeholder) {}
  void Execute() override { m_call(*m_target, *m_placeholder); }

private:
  Target* m_target;
  Call m_call;
  Object* m_placeholder;
};
}  // namespace BindingDetail

template <class Target, class Object, class Member>
void CSkinUIElementsHandler::QueueBinding(Target* target, Member member, const char* id, Object& placeholder) {
  if (!target || !id) return;
  m_modelFactory.AddLinkCommand(
      new TConnectByRefCommand<Target, Object>(m_modelFactory.GetDictionary(), target, member, id));
  m_skinUI->AddPendingCommand(new BindingDetail::TResetBindingCommand<Target, Object>(
      target, [member](Target& t, Object& o) { (t.*member)(o); }, &placeholder));
}

template <class Target, class Object, class Member>
void CSkinUIElementsHandler::QueueBindingByPointer(Target* target, Member member, const char* id,
                                                   Object& placeholder) {
  if (!target || !id) return;
  typedef typename std::remove_const<Object>::type Found;
  m_modelFactory.AddLinkCommand(
      new TConnectCommand<Target, Found>(m_modelFactory.GetDictionary(), target, member, id));
  m_skinUI->AddPendingCommand(new BindingDetail::TResetBindingCommand<Target, Object>(
      target, [member](Target& t, Object& o) { (t.*member)(&o); }, &placeholder));
}

}  // namespace SkinEngine
}  // namespace Nimbal
