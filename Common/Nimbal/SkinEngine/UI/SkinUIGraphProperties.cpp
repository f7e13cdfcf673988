#include "Nimbal/SkinEngine/UI/SkinUIGraphProperties.h"

#include <string>

#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIGrid.h"
#include "Nimbal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CCurveGraphics;
using DataModel::GUIWidgets::CGridGraphics;
using DataModel::GUIWidgets::CGUISurfaceColorMapDrawer;
using DataModel::GUIWidgets::CXYCurvesGraphics;
using DataModel::kLargestPropertyCount;
namespace Types = DataModel::Objects;

namespace {

// One row: the record's type, range and value texts (null: the number).
struct SGraphProperty {
  const char* word;
  int type;
  float min;
  float max;
  const char* valueTexts;
};

const SGraphProperty kXExtraPixels = {"x_extra_pixels", Types::eParamTypeInteger, 0.0f, kLargestPropertyCount, nullptr};
const SGraphProperty kYExtraPixels = {"y_extra_pixels", Types::eParamTypeInteger, 0.0f, kLargestPropertyCount, nullptr};
const SGraphProperty kAntiAlias = {"anti_alias", Types::eParamTypeBoolean, 0.0f, 1.0f, "Off;On"};
const SGraphProperty kGraphStyle = {"graph_style", Types::eParamTypeInteger, 0.0f, 1.0f, "Dots;Curve"};
const SGraphProperty kPositionsCount = {"positions_count", Types::eParamTypeInteger, 0.0f, kLargestPropertyCount,
                                        nullptr};
const SGraphProperty kOrientation = {"orientation", Types::eParamTypeBoolean, 0.0f, 1.0f, "horizontal;vertical"};

template <class W>
W* Fill(W* wrapper, const SGraphProperty& property, const char* name) {
  wrapper->GetInfoRecord().CopyFrom(DataModel::MakePropertyRecord(name, property.min, property.max, wrapper->GetValue(),
                                                                  property.type, nullptr, property.valueTexts));
  return wrapper;
}

// Read-write, without target events: the wrapper announces every write.
template <class Type, class Target, class G, class S>
bool PublishSetting(CSkinModelFactory& factory, const char* id, const char* prefix, Target& target,
                    const SGraphProperty& property, G getter, S setter) {
  typedef DataModel::TPropertyParam<Target, Type> Wrapper;
  return PublishModelProperty(factory, DataModel::MakePropertyName(id, prefix, property.word), [&](const char* name) {
    return Fill(new Wrapper(&target, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr), property, name);
  });
}

// Both extra-pixel counts of a drawing, read-only, following its change event.
template <class Drawing>
bool PublishExtraPixels(CSkinModelFactory& factory, const char* id, Drawing& drawing) {
  typedef DataModel::TConstPropertyParam<Drawing, float> Wrapper;
  bool result = true;
  const std::pair<const SGraphProperty*, float (Drawing::*)() const> rows[] = {
      {&kXExtraPixels, &Drawing::GetXExtraPixels}, {&kYExtraPixels, &Drawing::GetYExtraPixels}};
  for (const auto& row : rows) {
    const std::string name = DataModel::MakePropertyName(id, nullptr, row.first->word);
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
  result = PublishSetting<bool>(factory, id, nullptr, graphics, kAntiAlias, &CCurveGraphics::GetAntiAlias,
                                &CCurveGraphics::SetAntiAlias) &&
           result;
  return result;
}

bool PublishGridProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                           CGridGraphics& graphics) {
  const char* id = GetPublishingId(attributes);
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

bool PublishCurveOrientationProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                     const char* prefix, DataModel::Controls::ICurveViewer& viewer) {
  const char* id = GetPublishingId(attributes);
  typedef DataModel::Controls::ICurveViewer V;
  return !id ||
         PublishSetting<bool>(factory, id, prefix, viewer, kOrientation, &V::IsVertical, &V::SetVertical);
}

}  // namespace SkinEngine
}  // namespace Nimbal
