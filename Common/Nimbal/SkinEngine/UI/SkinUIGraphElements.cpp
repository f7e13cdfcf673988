// The graph and scale elements: CURVE_GRAPH, XY_CURVES_GRAPH, CURVE_GRID,
// GRID, CURVE_XSCALE, CURVE_YSCALE, SURFACE_COLORMAP_2DPLOT, COLOR_SCALE and
// RULER. Each creates its widget over the model's placeholder object, binds
// it by identifier, maps the data onto its drawing, reads the drawing's
// attributes and joins the layout as a light widget that takes no mouse input.

#include <cstring>

#include "Nimbal/DataModel/GUIWidgets/GUIColorScaleViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIGrid.h"
#include "Nimbal/DataModel/GUIWidgets/GUIRuler.h"
#include "Nimbal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"
#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Graphics::CRGBColor;
namespace Widgets = DataModel::GUIWidgets;

namespace {

typedef CSkinUIElementsHandler H;

// The defaults of low_color and high_color, so a colour map or scale without either runs from
// black to white instead of following the text colour.
const CRGBColor kBlack(0, 0, 0);
const CRGBColor kWhite(255, 255, 255);

// The element's width and height (-1: open), 0 in the drawing where open.
struct SElementSize {
  SElementSize(H& handler, const IConstNamedAttributes& attributes)
      : width(handler.ReadElementExtent(attributes, "width", -1)),
        height(handler.ReadElementExtent(attributes, "height", -1)) {}
  // Turns the -1 marker into 0 so that it does not reach a drawing as a real extent. With
  // width="200" and no height this gives 200x0, and the caller tests height itself for -1 to leave
  // that axis open.
  Core::C2DPoint Drawing() const { return Core::C2DPoint(width == -1 ? 0 : width, height == -1 ? 0 : height); }
  int width;
  int height;
};

// The last steps every graph element shares: the drawing takes the element's
// size and the widget joins the layout, open where no size was given.
bool PlaceGraph(H& handler, GUI::ILightWidget* widget, Graphics::I2DGraphics& drawing,
                const IConstNamedAttributes& attributes) {
  // Read once, so the drawing's size, the cell's size and the open flags passed to AddWidget
  // agree.
  const SElementSize size(handler, attributes);
  drawing.SetSize(size.Drawing());
  // The drawing must belong to the widget passed with it, since this function sizes the one and
  // places the other.
  return handler.AddWidget(widget, attributes, false, size.Drawing(), size.width == -1, size.height == -1, true);
}

bool IsCentered(const IConstNamedAttributes& attributes, const char* name) {
  return CNamedAttributes::IsAttributeEqual(attributes, name, "center");
}

// Horizontal is the fallback for any other value.
bool IsVertical(const IConstNamedAttributes& attributes) {
  return CNamedAttributes::IsAttributeEqual(attributes, "orientation", "vertical");
}

// The lines of a grid, from origin_color to y_subdiv_count.
void ReadGridAttributes(const H& handler, Widgets::CGridGraphics& grid, const IConstNamedAttributes& attributes) {
  // Colours without an attribute fall back to the text colour, so the caller must have pushed the
  // element's font and text colour first.
  grid.SetOriginColor(handler.ReadColorOrTextColor(attributes, "origin_color"));
  grid.SetOriginPenStyle(H::ReadPenStyle(attributes, "origin_pen_style"));
  // Kept in a local because it is also the default for the subdivisions: subdiv_color falls back
  // to color, then text_color, then the inherited text colour.
  const CRGBColor color = handler.ReadColorOrTextColor(attributes, "color");
  grid.SetColor(color);
  grid.SetPenStyle(H::ReadPenStyle(attributes, "pen_style"));
  grid.SetSubdivColor(CNamedAttributes::GetColorAttribute(attributes, "subdiv_color", color));
  grid.SetSubdivPenStyle(H::ReadPenStyle(attributes, "subdiv_pen_style"));
  // Both counts default to 0, so subdivisions have to be asked for on each axis.
  grid.SetXSubdivCount(CNamedAttributes::GetIntAttribute(attributes, "x_subdiv_count", 0));
  grid.SetYSubdivCount(CNamedAttributes::GetIntAttribute(attributes, "y_subdiv_count", 0));
}

// The labels of a scale: format, colour, margin, alignment and font.
bool ReadScaleLabels(H& handler, Widgets::CGUIRulerGraphics& ruler, const IConstNamedAttributes& attributes,
                     int margin, bool centered) {
  // Only the value format can fail here. The colour, margin, alignment and font below are applied
  // in either case.
  const bool result = handler.GetModelFactory().ReadValueFormatAttributes(
      ruler.GetLabelTextViewer().GetFormatter(), attributes);
  ruler.SetTextColor(handler.ReadColorOrTextColor(attributes, "color"));
  ruler.SetMargin(margin);
  ruler.SetTextCentered(centered);
  // Takes the font that is current in the handler, which is the element's own only after
  // PushFontAndTextColor.
  ruler.SetFont(Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), handler.GetCurrentFont()));
  return result;
}

// CURVE_XSCALE and CURVE_YSCALE.
bool OpenCurveScale(H& handler, Widgets::CGUICurveRuler* widget, const IConstNamedAttributes& attributes,
                    bool vertical) {
  handler.ConnectCurve(widget->GetCurveViewer(), attributes, nullptr);
  bool result = handler.ReadCurveViewerAttributes(widget->GetCurveViewer(), attributes, nullptr);
  // The direction picks the attribute names: a vertical scale reads v_margin and text_v_align, a
  // horizontal one h_margin and text_h_align. The pair for the other direction is ignored.
  const int margin = CNamedAttributes::GetIntAttribute(attributes, vertical ? "v_margin" : "h_margin", 0);
  // The call stands to the left of && so that the labels are read even when the curve attributes
  // failed.
  result = ReadScaleLabels(handler, widget->GetRulerGraphics(), attributes, margin,
                           IsCentered(attributes, vertical ? "text_v_align" : "text_h_align")) &&
           result;
  // Placing comes before the test of result for the same reason: the other order would leave the
  // widget out of the layout after a failed read.
  return PlaceGraph(handler, widget, widget->GetRulerGraphics(), attributes) && result;
}

}  // namespace

// Tries the named attribute, then text_color on the same element, then the text colour inherited
// from the handler's state.
CRGBColor CSkinUIElementsHandler::ReadColorOrTextColor(const IConstNamedAttributes& attributes,
                                                       const char* name) const {
  const unsigned int current = GetCurrentTextColor();
  // The packed colour keeps its first component in the lowest byte: 0x00204080 unpacks to 128, 64,
  // 32. The top byte is dropped.
  const CRGBColor inherited(static_cast<unsigned char>(current & 0xFF), static_cast<unsigned char>((current >> 8) & 0xFF),
                            static_cast<unsigned char>((current >> 16) & 0xFF));
  return CNamedAttributes::GetColorAttribute(attributes, name,
                                             CNamedAttributes::GetColorAttribute(attributes, "text_color", inherited));
}

// Sets up both axes of one curve viewer, its orientation and the published orientation property.
// Every step runs even when an earlier one fails, and one failure makes the result false.
bool CSkinUIElementsHandler::ReadCurveViewerAttributes(DataModel::Controls::ICurveViewer& viewer,
                                                       const IConstNamedAttributes& attributes, const char* prefix) {
  // A std::string cannot be built from a null pointer, so no prefix becomes an empty one.
  const std::string p = prefix ? prefix : "";
  // Without a prefix the axes read names starting with "x_" and "y_"; with "x_curve." they start
  // with "x_curve.x_" and "x_curve.y_". The joined string lives only until the call returns.
  bool result = ReadParamViewerConfig(viewer.GetXAxisConfig(), attributes, (p + "x_").c_str());
  result = ReadParamViewerConfig(viewer.GetYAxisConfig(), attributes, (p + "y_").c_str()) && result;
  // One orientation serves both curves of an XY element; only the published name carries the prefix.
  viewer.SetVertical(IsVertical(attributes));
  // Gets the prefix as passed in, so it may be null here, unlike p above.
  return PublishCurveOrientationProperty(m_modelFactory, attributes, prefix, viewer) && result;
}

// The surface counterpart of ReadCurveViewerAttributes, with a third axis and no orientation. Each
// read stands to the left of && so that a failure on one axis does not leave the next unread.
bool CSkinUIElementsHandler::ReadSurfaceViewerAttributes(DataModel::Controls::ISurfaceViewer& viewer,
                                                         const IConstNamedAttributes& attributes, const char* prefix) {
  const std::string p = prefix ? prefix : "";
  bool result = ReadParamViewerConfig(viewer.GetXConfig(), attributes, (p + "x_").c_str());
  result = ReadParamViewerConfig(viewer.GetYConfig(), attributes, (p + "y_").c_str()) && result;
  return ReadParamViewerConfig(viewer.GetZConfig(), attributes, (p + "z_").c_str()) && result;
}

bool CSkinUIElementsHandler::OnCurveGraphStart(const IConstNamedAttributes& attributes) {
  // Must come before the colour reads below, which fall back to the handler's current text colour.
  PushFontAndTextColor(attributes);
  // The viewer starts on the model's not-found curve because identifiers are linked only when the
  // root element closes.
  auto* widget = new Widgets::CGUICurveViewer(m_skinUI->GetModel().GetNotFoundCurve());
  ConnectCurve(widget->GetCurveViewer(), attributes, nullptr);
  bool result = ReadCurveViewerAttributes(widget->GetCurveViewer(), attributes, nullptr);
  Widgets::CCurveGraphics& graphics = widget->GetCurveGraphics();
  graphics.SetColor(ReadColorOrTextColor(attributes, "color"));
  graphics.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
  // A curve is the default here, and only "bargraph" changes it.
  graphics.SetGraphStyle(CNamedAttributes::IsAttributeEqual(attributes, "graph_style", "bargraph")
                             ? Widgets::CCurveGraphics::kBarGraph
                             : Widgets::CCurveGraphics::kCurve);
  graphics.SetAntiAlias(!CNamedAttributes::IsAttributeEqual(attributes, "anti_alias", "false"));
  graphics.SetSampleRate(CNamedAttributes::GetFloatAttribute(attributes, "sample_rate", 1.0f));
  // Follows the setters, so the drawing already holds the skin's values when its properties are
  // published.
  result = PublishCurveGraphProperties(m_modelFactory, attributes, graphics) && result;
  // Placed first and combined afterwards: a failed attribute makes the element report false, yet
  // its widget still joins the layout.
  return PlaceGraph(*this, widget, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::OnXYCurvesGraphStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  DataModel::Objects::IConstCaptureCurve& placeholder = m_skinUI->GetModel().GetNotFoundCurve();
  // One placeholder serves both axes until each gets its own curve.
  auto* widget = new Widgets::CXYCurvesViewer(placeholder, placeholder);
  // Two kinds of prefix are in use. The identifiers take "x_" and "y_", as in x_curve_id, while
  // the viewer settings take "x_curve." and "y_curve.", because each of the two curves has an x
  // and a y axis of its own.
  ConnectCurve(widget->GetXCurveViewer(), attributes, "x_");
  ConnectCurve(widget->GetYCurveViewer(), attributes, "y_");
  bool result = ReadCurveViewerAttributes(widget->GetXCurveViewer(), attributes, "x_curve.");
  result = ReadCurveViewerAttributes(widget->GetYCurveViewer(), attributes, "y_curve.") && result;
  Widgets::CXYCurvesGraphics& graphics = widget->GetXYGraphics();
  graphics.SetColor(ReadColorOrTextColor(attributes, "color"));
  graphics.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
  // The reverse of CURVE_GRAPH: dots are the default and only "curve" joins them.
  graphics.SetGraphStyle(CNamedAttributes::IsAttributeEqual(attributes, "graph_style", "curve")
                             ? Widgets::CXYCurvesGraphics::kCurve
                             : Widgets::CXYCurvesGraphics::kDots);
  graphics.SetAntiAlias(!CNamedAttributes::IsAttributeEqual(attributes, "anti_alias", "false"));
  // Uses a count of positions, 1024 by default, where CURVE_GRAPH has a sample rate.
  graphics.SetPositionsCount(CNamedAttributes::GetIntAttribute(attributes, "positions_count", 1024));
  result = PublishXYCurvesGraphProperties(m_modelFactory, attributes, graphics) && result;
  return PlaceGraph(*this, widget, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::OnCurveGridStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUICurveGridViewer(m_skinUI->GetModel().GetNotFoundCurve());
  ConnectCurve(widget->GetCurveViewer(), attributes, nullptr);
  bool result = ReadCurveViewerAttributes(widget->GetCurveViewer(), attributes, nullptr);
  // Returns nothing, so the element's result depends on the viewer attributes, the publishing and
  // the placing.
  ReadGridAttributes(*this, widget->GetGridGraphics(), attributes);
  result = PublishGridProperties(m_modelFactory, attributes, widget->GetGridGraphics()) && result;
  return PlaceGraph(*this, widget, widget->GetGridGraphics(), attributes) && result;
}

bool CSkinUIElementsHandler::OnGridStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  // A grid is bound to parameter information, not to a curve, and both axes start on the same
  // not-found record.
  const DataModel::Objects::IConstParamInfo& placeholder = m_skinUI->GetModel().GetNotFoundParam().GetInfo();
  auto* widget = new Widgets::CGUIGrid(placeholder, placeholder);
  Widgets::CGridGraphics& graphics = widget->GetGridGraphics();
  // An axis without its parameter shows no lines; the axis readers' results
  // do not count in the element's.
  const bool hasX = attributes.GetAttribute("x_param_info_id") != nullptr;
  if (hasX) {
    ConnectParamInfo(widget->GetXAxisConfig(), attributes, "x_");
    ReadParamViewerConfig(widget->GetXAxisConfig(), attributes, "x_");
  } else {
    // Without this the axis would stay bound to the placeholder record with its lines still
    // enabled.
    graphics.EnableXAxis(false);
  }
  const bool hasY = attributes.GetAttribute("y_param_info_id") != nullptr;
  if (hasY) {
    ConnectParamInfo(widget->GetYAxisConfig(), attributes, "y_");
    ReadParamViewerConfig(widget->GetYAxisConfig(), attributes, "y_");
  } else {
    graphics.EnableYAxis(false);
  }
  // One connected axis is enough for a grid of parallel lines, so the warning needs both to be
  // missing. Even then the element is created and placed.
  if (!hasX && !hasY) {
    m_modelFactory.LogElementMessage(Core::IMessageLog::kWarning,
                                     ", not connected to any parameter information (x or y)");
  }
  ReadGridAttributes(*this, graphics, attributes);
  const bool result = PublishGridProperties(m_modelFactory, attributes, graphics);
  return PlaceGraph(*this, widget, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::OnCurveXScaleStart(const IConstNamedAttributes& attributes) {
  // The push is done here because OpenCurveScale takes its label font and colour from the
  // handler's current state.
  PushFontAndTextColor(attributes);
  return OpenCurveScale(*this, new Widgets::CGUIXCurveRuler(m_skinUI->GetModel().GetNotFoundCurve()), attributes,
                        false);
}

bool CSkinUIElementsHandler::OnCurveYScaleStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  // The last argument makes the scale read the vertical margin and alignment attributes.
  return OpenCurveScale(*this, new Widgets::CGUIYCurveRuler(m_skinUI->GetModel().GetNotFoundCurve()), attributes,
                        true);
}

bool CSkinUIElementsHandler::OnSurfaceColorMapStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUISurfaceColorMap(m_skinUI->GetModel().GetNotFoundSurface());
  ConnectSurface(widget->GetSurfaceViewer(), attributes);
  // A null prefix makes the three axes read plain "x_", "y_" and "z_" names.
  bool result = ReadSurfaceViewerAttributes(widget->GetSurfaceViewer(), attributes, nullptr);
  Widgets::CGUISurfaceColorMapDrawer& drawer = widget->GetDrawer();
  drawer.SetLowColor(CNamedAttributes::GetColorAttribute(attributes, "low_color", kBlack));
  drawer.SetHighColor(CNamedAttributes::GetColorAttribute(attributes, "high_color", kWhite));
  drawer.SetAntiAlias(!CNamedAttributes::IsAttributeEqual(attributes, "anti_alias", "false"));
  // The default of 1.0 is the same as for CURVE_GRAPH.
  drawer.SetSampleRate(CNamedAttributes::GetFloatAttribute(attributes, "sample_rate", 1.0f));
  result = PublishSurfaceColorMapProperties(m_modelFactory, attributes, drawer) && result;
  return PlaceGraph(*this, widget, drawer, attributes) && result;
}

bool CSkinUIElementsHandler::OnColorScaleStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIColorScaleViewer(m_skinUI->GetModel().GetNotFoundParam().GetInfo());
  ConnectParamInfo(widget->GetAxisConfig(), attributes, nullptr);
  const bool result = ReadParamViewerConfig(widget->GetAxisConfig(), attributes, nullptr);
  Widgets::CColorScaleGraphics& graphics = widget->GetColorScaleGraphics();
  graphics.SetLowColor(CNamedAttributes::GetColorAttribute(attributes, "low_color", kBlack));
  graphics.SetHighColor(CNamedAttributes::GetColorAttribute(attributes, "high_color", kWhite));
  // Called only for a vertical scale; otherwise the drawing keeps the orientation it was created
  // with. RULER sets both cases.
  if (IsVertical(attributes)) graphics.SetOrientation(1);
  return PlaceGraph(*this, widget, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::OnRulerStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIRuler(m_skinUI->GetModel().GetNotFoundParam().GetInfo());
  ConnectParamInfo(widget->GetAxisConfig(), attributes, nullptr);
  const bool result = ReadParamViewerConfig(widget->GetAxisConfig(), attributes, nullptr);
  Widgets::CGUIRulerGraphics& ruler = widget->GetRulerGraphics();
  const bool vertical = IsVertical(attributes);
  ruler.SetOrientation(vertical ? 1 : 0);
  // The general margin is the fallback for the directional one. With margin="4" and h_margin="6",
  // a horizontal ruler gets 6 and a vertical one without v_margin gets 4.
  const int margin = CNamedAttributes::GetIntAttribute(attributes, "margin", 0);
  ReadScaleLabels(*this, ruler, attributes,
                  CNamedAttributes::GetIntAttribute(attributes, vertical ? "v_margin" : "h_margin", margin),
                  IsCentered(attributes, vertical ? "text_v_align" : "text_h_align"));
  // One text line high; a given width or height overrides the drawing's own.
  ruler.UpdateSize();
  // PlaceGraph is not used here: it would set a missing height to 0 and leave it open, whereas a
  // ruler keeps the height just computed from its text.
  const SElementSize given(*this, attributes);
  // Read after UpdateSize, so it holds the drawing's own extents. If those are 120x14, width="300"
  // gives 300x14 with neither axis open, and no attributes give 120x14 with the width open.
  Core::C2DPoint size = ruler.GetSize();
  if (given.width != -1) size.x = given.width;
  if (given.height != -1) size.y = given.height;
  // The drawing gets the same size that AddWidget receives, so the two agree.
  ruler.SetSize(size);
  // Its height is never left to the layout; its width only when none is given.
  return AddWidget(widget, attributes, false, size, given.width == -1, false, true) && result;
}

// Ties each element name to its identifier attributes and to its start and end methods. A new
// graph element needs a row here to be reached through this table.
CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::GraphElementRows() {
  typedef CSkinUIElementsHandler H;
  // Static because the caller receives a pointer to the rows, which must stay valid after the
  // return.
  static const SElementRow kRows[] = {
      {"RULER", {"param_info_id"}, &H::OnRulerStart, &H::OnWidgetEnd},
      {"COLOR_SCALE", {"param_info_id"}, &H::OnColorScaleStart, &H::OnWidgetEnd},
      {"GRID", {"x_param_info_id", "y_param_info_id", "z_param_info_id"}, &H::OnGridStart, &H::OnWidgetEnd},
      {"CURVE_GRAPH", {"curve_id"}, &H::OnCurveGraphStart, &H::OnWidgetEnd},
      {"XY_CURVES_GRAPH", {"curve_id", "x_curve_id", "y_curve_id"}, &H::OnXYCurvesGraphStart, &H::OnWidgetEnd},
      {"CURVE_GRID", {"curve_id"}, &H::OnCurveGridStart, &H::OnWidgetEnd},
      {"CURVE_XSCALE", {"curve_id"}, &H::OnCurveXScaleStart, &H::OnWidgetEnd},
      {"CURVE_YSCALE", {"curve_id"}, &H::OnCurveYScaleStart, &H::OnWidgetEnd},
      {"SURFACE_COLORMAP_2DPLOT", {"surface_id"}, &H::OnSurfaceColorMapStart, &H::OnWidgetEnd},
  };
  // The count is derived from the array, so adding a row needs no second change.
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
