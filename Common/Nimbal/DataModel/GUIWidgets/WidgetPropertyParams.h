#pragma once
// Properties of widgets, viewers and controls published as float parameters of
// the skin model, each a value wrapper (CaptureValueWrapper.h) bound to the
// target's own getter and setter and filled with the record it is published with:
//
//   wrapper           target               kind        type     range     value texts   events relayed
//   mouse_over        IWidgetBase          read-only   boolean  0..1      number        mouse-over changed
//   focus             IObject              read-write  boolean  0..1      number        focus changed
//   opacity           IObject              read-write  float    0..1      number        opacity changed
//   pushed            CPushableWidgetState read-write  boolean  0..1      up;down       state value changed
//   zoom              IParamViewerConfig   read-write  float    1..max    number        zoom changed
//   offset            IParamViewerConfig   read-write  float    0..1      number        offset changed
//   positions_count   IParamViewerConfig   read-write  integer  0..2^31   number        none
//   value (viewer)    IParamViewer         read-only   float    0..1      number        position, viewer capture
//   value (control)   CParamControl        read-write  float    0..1      number        position, viewer capture
//
// The record is named after the published name ("Pushed" for the pushed flag)
// and its default is the property's state when the wrapper is made (0 for
// mouse_over and focus). The number text is "{value}" with "%.2f". The control's
// value is a float so that whatever is bound to it keeps its resolution; its
// capture is the control's own, so that a gesture made through it reaches the
// host. The wrappers borrow their targets. Main thread.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

typedef TConstPropertyParam<GUI::IWidgetBase, bool> CMouseOverParamWrapper;
typedef TPropertyParam<GUI::IObject, bool> CFocusParamWrapper;
typedef TPropertyParam<GUI::IObject, float> COpacityParamWrapper;
typedef TPropertyParam<CPushableWidgetState, bool> CPushedParamWrapper;
typedef TPropertyParam<Controls::IParamViewerConfig, float> CViewerConfigParamWrapper;
typedef TPropertyParam<Controls::IParamViewerConfig, int> CPositionsCountParamWrapper;
typedef TConstPropertyParam<Controls::IParamViewer, float> CViewerValueParamWrapper;
typedef TPropertyParam<Controls::CParamControl, float> CControlValueParamWrapper;

// Each returns a new wrapper, owned by the caller.  [main]
CMouseOverParamWrapper* CreateMouseOverParam(GUI::IWidgetBase& widget, const char* name);
CFocusParamWrapper* CreateFocusParam(GUI::IObject& widget, const char* name);
COpacityParamWrapper* CreateOpacityParam(GUI::IObject& widget, const char* name);
// Published read-only: only the widget's own input sets the flag.
CPushedParamWrapper* CreatePushedParam(CPushableWidgetState& state);
CViewerConfigParamWrapper* CreateZoomParam(Controls::IParamViewerConfig& config, const char* name, float maxZoom);
CViewerConfigParamWrapper* CreateOffsetParam(Controls::IParamViewerConfig& config, const char* name);
CPositionsCountParamWrapper* CreatePositionsCountParam(Controls::IParamViewerConfig& config, const char* name);
CViewerValueParamWrapper* CreateViewerValueParam(Controls::IParamViewer& viewer, const char* name);
CControlValueParamWrapper* CreateControlValueParam(Controls::CParamControl& control, const char* name);

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
