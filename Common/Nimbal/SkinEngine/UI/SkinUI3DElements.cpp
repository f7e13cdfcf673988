// The 3D elements: VIEW_3D makes an OpenGL viewer over a root object and
// COLOR_SURFACE_3D, XY_CURVES_3D and GRID_3D add objects to the innermost
// viewer or object around them. A viewer inside another and an object outside
// any viewer are refused with an error; the parse reads on.

#include "Nimbal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Nimbal/DataModel/GUIWidgets/3DGrid.h"
#include "Nimbal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Nimbal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"
#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using GUI::OpenGL::I3DObject;
namespace Widgets = DataModel::GUIWidgets;

namespace {

typedef CSkinUIElementsHandler H;

float ReadFloat(const IConstNamedAttributes& attributes, const char* name, float otherwise) {
  return CNamedAttributes::GetFloatAttribute(attributes, name, otherwise);
}

// The object goes under the current parent and becomes the parent of the 3D
// elements nested in its element.
template <class Object>
Object* Adopt(H& handler, I3DObject& parent, Object* object) {
  parent.AddChild(object);
  handler.Push3DViewer(object);
  return object;
}

// Returns false so that a handler can pass the result straight on. The handlers call it before
// they create or push anything, which leaves the stack of 3D parents as it was.
bool RefuseObject(H& handler) {
  if (handler.GetLog()) {
    handler.GetLog()->Log(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer", 0);
  }
  return false;
}

}  // namespace

// The back of m_viewers3D is the innermost open parent: for a COLOR_SURFACE_3D inside a GRID_3D
// inside a VIEW_3D it is the grid, not the viewer's root. With nothing pushed, the parent
// inherited through m_base applies, and null means that no viewer is around.
I3DObject* CSkinUIElementsHandler::GetCurrent3DParent() const {
  return m_viewers3D.empty() ? m_base.parent3D : m_viewers3D.back();
}

// Font and text colour are pushed before the nesting test, so a refused viewer pushes them too.
// Both paths also add exactly one entry to m_view3DAccepted, which keeps that stack in step with
// the VIEW_3D starts and tells an accepted start from a refused one.
bool CSkinUIElementsHandler::OnView3DStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  // A parent inherited through m_base counts as well, so a viewer is refused even if this handler
  // has pushed none itself.
  if (GetCurrent3DParent()) {
    if (m_log) m_log->Log(Core::IMessageLog::kError, "Cannot instantiate a 3D viewer within another", 0);
    m_view3DAccepted.push_back(false);
    return false;
  }
  m_view3DAccepted.push_back(true);
  // The composite, not the viewer, goes on the stack of parents: 3D elements nested directly in
  // VIEW_3D become children of this root, which the viewer is built over.
  auto* root = new GUI::OpenGL::C3DCompositeObject();
  Push3DViewer(root);
  auto* viewer = new GUI::OpenGL::CGUI3DObjectViewer(root);
  viewer->SetXRatio(ReadFloat(attributes, "x_ratio", 1.0f));
  viewer->SetYRatio(ReadFloat(attributes, "y_ratio", 1.0f));
  viewer->SetZRatio(ReadFloat(attributes, "z_ratio", 1.0f));
  viewer->SetDefaultTranslationX(ReadFloat(attributes, "transform.tx", 0.0f));
  viewer->SetDefaultTranslationY(ReadFloat(attributes, "transform.ty", 0.0f));
  // The only default translation that is not 0 when the skin gives none; x, y and the three
  // rotations fall back to 0 and the ratios to 1.
  viewer->SetDefaultTranslationZ(ReadFloat(attributes, "transform.tz", -2.0f));
  viewer->SetDefaultRotationX(ReadFloat(attributes, "transform.rx", 0.0f));
  viewer->SetDefaultRotationY(ReadFloat(attributes, "transform.ry", 0.0f));
  viewer->SetDefaultRotationZ(ReadFloat(attributes, "transform.rz", 0.0f));
  // Has to follow the setters above, so that the reset finds the skin's default translation and
  // rotation in place.
  viewer->ResetView();
  // An extent of -1 stands for one the skin did not give. It becomes 0 in the initial size, and
  // AddNativeWidget is told separately by a flag. With a width of 300 and no height, size is (300,
  // 0) and the flags are false and true.
  const int width = ReadElementExtent(attributes, "width", -1);
  const int height = ReadElementExtent(attributes, "height", -1);
  const Core::C2DPoint size(width == -1 ? 0 : width, height == -1 ? 0 : height);
  viewer->SetSize(size);
  bool result = true;
  const char* id = attributes.GetAttribute("id");
  // An empty id counts as no id: the view properties are not published, and that is not an error.
  if (id && *id) {
    // Only a viewer the skin can name takes part in the skin's gestures.
    m_skinUI->AddCaptureObject(&viewer->GetCapture());
    result = PublishView3DProperties(m_modelFactory, attributes, *viewer);
  }
  // The call stands left of && so that it runs even when publishing failed. With the operands
  // swapped, one refused property would leave the widget's attributes unread.
  result = ReadWidgetAttributes(*viewer, attributes) && result;
  // Also runs after an earlier failure: the viewer is still added to the skin, and the failure
  // shows only in the returned value.
  return AddNativeWidget(viewer, attributes, size, width == -1, height == -1, true) && result;
}

// Shared by the three object elements, which call it right after Adopt. Only the publishing step
// can make it return false; the plain attributes fall back to their defaults.
bool CSkinUIElementsHandler::Read3DObjectAttributes(I3DObject& object, const IConstNamedAttributes& attributes) {
  // Unlike a widget's, a 3D object's opacity has no per cent form and is not clamped.
  object.SetOpacity(ReadFloat(attributes, "opacity", 1.0f));
  // Only a match with "false" hides the object; another value, such as "no", leaves it visible.
  object.SetVisible(!CNamedAttributes::IsAttributeEqual(attributes, "visible", "false"));
  object.SetPosition(ReadFloat(attributes, "x_position", 0.0f), ReadFloat(attributes, "y_position", 0.0f),
                     ReadFloat(attributes, "z_position", 0.0f));
  return Publish3DObjectProperties(m_modelFactory, attributes, object);
}

// The surface is created over the model's not-found surface, so its viewer has something valid to
// refer to before ConnectSurface looks at the attributes. The object is already in the scene and
// on the stack when its attributes are read, so a failed read does not take it out again.
bool CSkinUIElementsHandler::OnColorSurface3DStart(const IConstNamedAttributes& attributes) {
  I3DObject* parent = GetCurrent3DParent();
  if (!parent) return RefuseObject(*this);
  auto* surface = Adopt(*this, *parent, new Widgets::C3DColorSurface(m_skinUI->GetModel().GetNotFoundSurface()));
  bool result = Read3DObjectAttributes(*surface, attributes);
  ConnectSurface(surface->GetSurfaceViewer(), attributes);
  result = ReadSurfaceViewerAttributes(surface->GetSurfaceViewer(), attributes, nullptr) && result;
  // Without colour attributes the low end is black and the high end white.
  surface->SetLowColor(CNamedAttributes::GetColorAttribute(attributes, "low_color", Graphics::CRGBColor(0, 0, 0)));
  surface->SetHighColor(
      CNamedAttributes::GetColorAttribute(attributes, "high_color", Graphics::CRGBColor(255, 255, 255)));
  surface->SetDrawStyle(ReadDrawStyle(attributes, nullptr));
  // Publishing comes last, once the colours and the draw style are set, and is tried even if an
  // earlier step failed.
  return PublishColorSurface3DProperties(m_modelFactory, attributes, *surface) && result;
}

// Works like the colour surface, but with two curves. Both start on the same not-found curve, and
// each is then connected and configured through its own viewer.
bool CSkinUIElementsHandler::OnXYCurves3DStart(const IConstNamedAttributes& attributes) {
  I3DObject* parent = GetCurrent3DParent();
  if (!parent) return RefuseObject(*this);
  DataModel::Objects::IConstCaptureCurve& placeholder = m_skinUI->GetModel().GetNotFoundCurve();
  auto* curves = Adopt(*this, *parent, new Widgets::C3DXYZCurves(placeholder, placeholder));
  bool result = Read3DObjectAttributes(*curves, attributes);
  // Two prefix forms are in use: "x_" selects the connecting attributes, as in the x_curve_id
  // listed in Elements3DRows, while "x_curve." selects the viewer's own settings.
  ConnectCurve(curves->GetXCurveViewer(), attributes, "x_");
  ConnectCurve(curves->GetYCurveViewer(), attributes, "y_");
  result = ReadCurveViewerAttributes(curves->GetXCurveViewer(), attributes, "x_curve.") && result;
  result = ReadCurveViewerAttributes(curves->GetYCurveViewer(), attributes, "y_curve.") && result;
  curves->SetColor(ReadColorOrTextColor(attributes, "color"));
  curves->SetPositionsCount(CNamedAttributes::GetIntAttribute(attributes, "positions_count", 1024));
  return PublishXYZCurves3DProperties(m_modelFactory, attributes, *curves) && result;
}

// One not-found parameter info serves as the placeholder of all three axes until each is connected
// on its own.
bool CSkinUIElementsHandler::OnGrid3DStart(const IConstNamedAttributes& attributes) {
  I3DObject* parent = GetCurrent3DParent();
  if (!parent) return RefuseObject(*this);
  const DataModel::Objects::IConstParamInfo* placeholder = &m_skinUI->GetModel().GetNotFoundParam().GetInfo();
  auto* grid = Adopt(*this, *parent, new Widgets::C3DGrid(placeholder, placeholder, placeholder));
  bool result = Read3DObjectAttributes(*grid, attributes);
  // Pairs each attribute prefix with the axis configuration it fills, so that the loop treats the
  // axes alike; "y_" goes with y_param_info_id, for example.
  const std::pair<const char*, DataModel::Controls::CParamViewerConfig*> axes[] = {
      {"x_", &grid->GetXConfig()}, {"y_", &grid->GetYConfig()}, {"z_", &grid->GetZConfig()}};
  for (const auto& axis : axes) {
    // A failed axis does not stop the loop: it is still connected, the remaining axes are read,
    // and result keeps the failure.
    result = ReadParamViewerConfig(*axis.second, attributes, axis.first) && result;
    ConnectParamInfo(*axis.second, attributes, axis.first);
  }
  return result;
}

// VIEW_3D's first-pass names depend on its persistent_viewpoint and are
// recorded by the handler's own first-pass code.
CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::Elements3DRows() {
  typedef CSkinUIElementsHandler H;
  // Static because the returned rows point into this table, which must outlive the call. A row
  // holds the element name, the attributes that refer to model objects by id, and the start and
  // end handlers.
  static const SElementRow kRows[] = {
      {"VIEW_3D", {}, &H::OnView3DStart, &H::OnView3DEnd},
      {"XY_CURVES_3D", {"x_curve_id", "y_curve_id"}, &H::OnXYCurves3DStart, &H::On3DObjectEnd},
      {"COLOR_SURFACE_3D", {"surface_id"}, &H::OnColorSurface3DStart, &H::On3DObjectEnd},
      {"GRID_3D", {"x_param_info_id", "y_param_info_id", "z_param_info_id"}, &H::OnGrid3DStart, &H::On3DObjectEnd},
  };
  // The count is computed from the table, so an added row is picked up without another change.
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
