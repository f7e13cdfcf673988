/*
 * Exposes live values of graph drawings and 3D views to a skin's model as named properties. Each
 * public function takes the publishing id from the element's attributes, composes a name for each
 * property and passes the publication helper a lambda that builds a wrapper on the target's getter
 * and, where writable, its setter. Constant rows describe type, range and value texts, and Fill
 * turns such a row into the wrapper's record. The lambda may go uncalled even when publication
 * succeeds, so a true result does not prove that a wrapper exists. The wrappers are built on the
 * target's address, not on a copy of its values.
 */
#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"

#include <string>
#include <utility>

#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Nimbal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIGrid.h"
#include "Nimbal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/GUI/OpenGL/3DObject.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidget.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::C3DColorSurface;
using DataModel::GUIWidgets::C3DXYZCurves;
using DataModel::GUIWidgets::CCurveGraphics;
using DataModel::GUIWidgets::CGridGraphics;
using DataModel::GUIWidgets::CGUISurfaceColorMapDrawer;
using DataModel::GUIWidgets::CXYCurvesGraphics;
using DataModel::kLargestPropertyCount;
using GUI::OpenGL::COpenGLWidget;
using GUI::OpenGL::COpenGLWidgetBase;
namespace Types = DataModel::Objects;

namespace {

// One row: the record's type, range and value texts (null: the number),
// the texts naming the values from firstText on.
struct SGraphProperty {
  // Last part of the published name; null in rows shared by several properties, whose callers
  // supply the words themselves. PublishSetting and PublishExtraPixels read it, so a row with null
  // here must not be passed to them.
  const char* word;
  int type;
  // The range goes into the record as it stands; nothing here clamps the target's value to it.
  float min;
  float max;
  // Texts separated by ";", in the order of the values they name.
  const char* valueTexts;
  // The value that the first text stands for: with 0, "Off;On" names 0 "Off" and 1 "On"; with 1
  // the same texts would name 1 and 2.
  int firstText;
};

// The record type is integer although the getter behind it returns float; PublishExtraPixels
// therefore wraps a float value under this description.
const SGraphProperty kXExtraPixels = {"x_extra_pixels", Types::eParamTypeInteger, 0.0f, kLargestPropertyCount,
                                      nullptr, 0};
const SGraphProperty kYExtraPixels = {"y_extra_pixels", Types::eParamTypeInteger, 0.0f, kLargestPropertyCount,
                                      nullptr, 0};
const SGraphProperty kAntiAlias = {"anti_alias", Types::eParamTypeBoolean, 0.0f, 1.0f, "Off;On", 0};
const SGraphProperty kGraphStyle = {"graph_style", Types::eParamTypeInteger, 0.0f, 1.0f, "Dots;Curve", 0};
const SGraphProperty kPositionsCount = {"positions_count", Types::eParamTypeInteger, 0.0f, kLargestPropertyCount,
                                        nullptr, 0};
// The boolean answers whether the viewer is vertical, so the order of the texts matters: false (0)
// reads "horizontal" and true (1) reads "vertical".
const SGraphProperty kOrientation = {"orientation", Types::eParamTypeBoolean, 0.0f, 1.0f, "horizontal;vertical",
                                     0};

const SGraphProperty kOpacity = {"opacity", Types::eParamTypeFloat, 0.0f, 1.0f, nullptr, 0};
const SGraphProperty kVisible = {"visible", Types::eParamTypeBoolean, 0.0f, 1.0f, "false;true", 0};
// The styles count from 1, so firstText is 1 as well: 1 reads "wireframe" and 2 reads "solid".
// With 0 there, each value would get the wrong text.
const SGraphProperty kDrawStyle = {"draw_style", Types::eParamTypeInteger, 1.0f, 2.0f, "wireframe;solid", 1};
// This row and the three below have no word because several axes share each of them;
// PublishView3DProperties pairs them with names such as "x_ratio" or "transform.rx".
const SGraphProperty kRatio = {nullptr, Types::eParamTypeFloat, 0.0f, 1.0f, nullptr, 0};
const SGraphProperty kPlaneTranslation = {nullptr, Types::eParamTypeFloat, -10.0f, 10.0f, nullptr, 0};
const SGraphProperty kDepthTranslation = {nullptr, Types::eParamTypeFloat, -20.0f, 0.0f, nullptr, 0};
const SGraphProperty kRotation = {nullptr, Types::eParamTypeFloat, -180.0f, 180.0f, nullptr, 0};

// Gives a new wrapper its record and returns the same pointer, so that a publishing lambda can
// create, describe and return it in one expression. The name must be the full published one;
// property.word is not read here.
template <class W>
W* Fill(W* wrapper, const SGraphProperty& property, const char* name) {
  // GetValue runs the target's getter at this moment, so the target must already hold its initial
  // settings when its properties are published.
  Types::CParamInfo record = DataModel::MakePropertyRecord(name, property.min, property.max, wrapper->GetValue(),
                                                           property.type, nullptr, nullptr);
  // Without texts no converter is set and the record keeps its plain number display.
  if (property.valueTexts) {
    record.SetValueToText(new Types::CEnumToText(property.valueTexts, property.firstText), true);
  }
  // The record above is a local, so its contents are copied into the record that the wrapper
  // itself owns.
  wrapper->GetInfoRecord().CopyFrom(record);
  return wrapper;
}

// Read-write, without target events: the wrapper announces every write.
template <class Type, class Target, class G, class S>
bool PublishSetting(CSkinModelFactory& factory, const char* id, const char* prefix, Target& target,
                    const SGraphProperty& property, G getter, S setter) {
  // Type is named by the caller and must match what the getter returns and the setter takes; the
  // other template arguments are deduced from the call.
  typedef DataModel::TPropertyParam<Target, Type> Wrapper;
  return PublishModelProperty(factory, DataModel::MakePropertyName(id, prefix, property.word), [&](const char* name) {
    // The last three nulls are the change event and the begin and end of a capture, in the order
    // in which PublishView3DProperties fills them.
    return Fill(new Wrapper(&target, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr), property, name);
  });
}

// Both extra-pixel counts of a drawing, read-only, following its change event.
template <class Drawing>
bool PublishExtraPixels(CSkinModelFactory& factory, const char* id, Drawing& drawing) {
  // The const wrapper takes no setter, which is what makes these two properties read-only.
  typedef DataModel::TConstPropertyParam<Drawing, float> Wrapper;
  bool result = true;
  // Spelling out the member pointer type lets one loop serve every drawing class that offers these
  // two getters.
  const std::pair<const SGraphProperty*, float (Drawing::*)() const> rows[] = {
      {&kXExtraPixels, &Drawing::GetXExtraPixels}, {&kYExtraPixels, &Drawing::GetYExtraPixels}};
  for (const auto& row : rows) {
    const std::string name = DataModel::MakePropertyName(id, nullptr, row.first->word);
    // The publication stands to the left of "&& result" on purpose: with the operands swapped, a
    // refused x_extra_pixels would short-circuit the expression and y_extra_pixels would not be
    // tried.
    result = PublishModelConstProperty(factory, name, [&](const char* text) {
      return Fill(new Wrapper(&drawing, row.second, &drawing.GetChangedEvent(), nullptr, nullptr), *row.first, text);
    }) && result;
  }
  return result;
}

}  // namespace

bool PublishCurveGraphProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                 CCurveGraphics& graphics) {
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  bool result = PublishExtraPixels(factory, id, graphics);
  // Here too the call comes before result, so anti_alias is tried even if an extra-pixel count was
  // refused.
  result = PublishSetting<bool>(factory, id, nullptr, graphics, kAntiAlias, &CCurveGraphics::GetAntiAlias,
                                &CCurveGraphics::SetAntiAlias) &&
           result;
  return result;
}

bool PublishGridProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                           CGridGraphics& graphics) {
  const char* id = GetPublishingId(attributes);
  // A missing id short-circuits to true before the drawing is touched: having nothing to publish
  // is no failure.
  return !id || PublishExtraPixels(factory, id, graphics);
}

bool PublishXYCurvesGraphProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                    CXYCurvesGraphics& graphics) {
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  typedef CXYCurvesGraphics G;
  bool result = PublishExtraPixels(factory, id, graphics);
  result = PublishSetting<bool>(factory, id, nullptr, graphics, kAntiAlias, &G::GetAntiAlias, &G::SetAntiAlias) &&
           result;
  // Style and count are published as int, unlike the boolean anti_alias; the value 0 then reads
  // "Dots" and 1 reads "Curve".
  result = PublishSetting<int>(factory, id, nullptr, graphics, kGraphStyle, &G::GetGraphStyle, &G::SetGraphStyle) &&
           result;
  result = PublishSetting<int>(factory, id, nullptr, graphics, kPositionsCount, &G::GetPositionsCount,
                               &G::SetPositionsCount) &&
           result;
  return result;
}

bool PublishSurfaceColorMapProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                      CGUISurfaceColorMapDrawer& drawer) {
  const char* id = GetPublishingId(attributes);
  return !id || PublishExtraPixels(factory, id, drawer);
}

// The prefix lets one element publish two viewers under one id: "g" with "x_curve." gives
// "g.x_curve.orientation", with "y_curve." a second name that does not collide with it.
bool PublishCurveOrientationProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                     const char* prefix, DataModel::Controls::ICurveViewer& viewer) {
  const char* id = GetPublishingId(attributes);
  typedef DataModel::Controls::ICurveViewer V;
  return !id ||
         PublishSetting<bool>(factory, id, prefix, viewer, kOrientation, &V::IsVertical, &V::SetVertical);
}

bool Publish3DObjectProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                               GUI::OpenGL::I3DObject& object) {
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  typedef GUI::OpenGL::I3DObject O;
  // As the first publication it can initialise result directly; the ones after it have to combine
  // with it.
  bool result = PublishSetting<float>(factory, id, nullptr, object, kOpacity, &O::GetOpacity, &O::SetOpacity);
  result = PublishSetting<bool>(factory, id, nullptr, object, kVisible, &O::IsVisible, &O::SetVisible) && result;
  return result;
}

bool PublishColorSurface3DProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                     C3DColorSurface& surface) {
  const char* id = GetPublishingId(attributes);
  return !id || PublishSetting<int>(factory, id, nullptr, surface, kDrawStyle, &C3DColorSurface::GetDrawStyle,
                                    &C3DColorSurface::SetDrawStyle);
}

bool PublishXYZCurves3DProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                  C3DXYZCurves& curves) {
  const char* id = GetPublishingId(attributes);
  // Uses the same row as the XY drawing, so both kinds of graph describe their count with one
  // range.
  return !id || PublishSetting<int>(factory, id, nullptr, curves, kPositionsCount, &C3DXYZCurves::GetPositionsCount,
                                    &C3DXYZCurves::SetPositionsCount);
}

bool PublishView3DProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                             COpenGLWidget& view) {
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  typedef COpenGLWidget V;
  typedef float (V::*Getter)() const;
  typedef void (V::*Setter)(float);
  struct SRow {
    const char* word;
    const SGraphProperty* property;
    Getter get;
    Setter set;
    // Doubles as the mark of a transform: only rows with an event here get the capture events and
    // can become persistent.
    Core::IEventProvider* changed;  // null: a ratio, announced by its wrapper
  };
  // The event addresses are taken from this view while the table is built, so the table is local
  // to the call and cannot be a static constant.
  const SRow rows[] = {
      {"x_ratio", &kRatio, &V::GetXRatio, &V::SetXRatio, nullptr},
      {"y_ratio", &kRatio, &V::GetYRatio, &V::SetYRatio, nullptr},
      {"z_ratio", &kRatio, &V::GetZRatio, &V::SetZRatio, nullptr},
      {"transform.tx", &kPlaneTranslation, &V::GetTranslationX, &V::SetTranslationX,
       &view.GetTranslationXChangedEvent()},
      {"transform.ty", &kPlaneTranslation, &V::GetTranslationY, &V::SetTranslationY,
       &view.GetTranslationYChangedEvent()},
      {"transform.tz", &kDepthTranslation, &V::GetTranslationZ, &V::SetTranslationZ,
       &view.GetTranslationZChangedEvent()},
      {"transform.rx", &kRotation, &V::GetRotationX, &V::SetRotationX, &view.GetRotationXChangedEvent()},
      {"transform.ry", &kRotation, &V::GetRotationY, &V::SetRotationY, &view.GetRotationYChangedEvent()},
      {"transform.rz", &kRotation, &V::GetRotationZ, &V::SetRotationZ, &view.GetRotationZChangedEvent()},
  };
  // A saved viewpoint lists the transforms that exist, so that the model
  // state stores and restores them.
  const bool persistent = Containers::CNamedAttributes::IsAttributeEqual(attributes, "persistent_viewpoint", "true");
  typedef DataModel::TPropertyParam<V, float> Wrapper;
  bool result = true;
  for (const SRow& row : rows) {
    const std::string name = DataModel::MakePropertyName(id, nullptr, row.word);
    // The transforms report the view's gestures as their captures.
    Core::IEventProvider* begin = row.changed ? &view.GetCapture().GetBeginCaptureEventProvider() : nullptr;
    // Begin and end are chosen by the same test, so a wrapper gets both ends of a capture or
    // neither.
    Core::IEventProvider* end = row.changed ? &view.GetCapture().GetEndCaptureEventProvider() : nullptr;
    bool published = false;
    const bool added = PublishModelProperty(factory, name, [&](const char* text) {
      // Set inside the lambda, the flag tells a property that was really built from a name that
      // was accepted without building one.
      published = true;
      return Fill(new Wrapper(&view, row.get, row.set, nullptr, nullptr, row.changed, begin, end), *row.property,
                  text);
    });
    // All four conditions count: the name was accepted, a wrapper was made, the element asks for
    // persistence and the row is a transform. Ratios have no event and so are not made persistent,
    // even with persistent_viewpoint "true".
    if (added && published && persistent && row.changed) factory.AddPersistentId(name.c_str());
    result = added && result;
  }
  // The texts are published before result is looked at, so a refused transform does not keep them
  // from being tried. The callee reads the id from the attributes again.
  return PublishOpenGLStrings(factory, attributes, view) && result;
}

// Takes the base class so that views other than COpenGLWidget can publish these texts as well.
bool PublishOpenGLStrings(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                          COpenGLWidgetBase& view) {
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  typedef DataModel::TConstCaptureValueWrapper<COpenGLWidgetBase, Types::IConstStringInfo, Types::CStringInfo,
                                               const char*>
      Wrapper;
  const std::pair<const char*, const char* (COpenGLWidgetBase::*)() const> rows[] = {
      {"vendor", &COpenGLWidgetBase::GetVendor},
      {"renderer", &COpenGLWidgetBase::GetRenderer},
      {"version", &COpenGLWidgetBase::GetVersion}};
  bool result = true;
  for (const auto& row : rows) {
    const std::string name = DataModel::MakePropertyName(id, nullptr, row.first);
    result = PublishModelConstString(factory, name, [&](const char* text) {
      auto* wrapper = new Wrapper(&view, row.second, nullptr, nullptr, nullptr);
      // Text has no range or numeric default, so the record is made from the name alone and Fill
      // is not used.
      wrapper->GetInfoRecord().CopyFrom(Types::CStringInfo(text));
      return wrapper;
    }) && result;
  }
  return result;
}

}  // namespace SkinEngine
}  // namespace Nimbal
