#pragma once
// The 3D view properties a skin may refer to by "<id>.<name>": the texts the
// driver reported for the view's OpenGL context ("vendor", "renderer",
// "version"), read-only strings read afresh on every access. They read ""
// until the view has made its context, and no event announces the change.

#include "Nimbal/Containers/NamedAttributes.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {
class COpenGLWidgetBase;
}
}  // namespace GUI
namespace SkinEngine {

class CSkinModelFactory;

// VIEW_3D: vendor, renderer, version, each published when its own name is
// referred to (with ".info" and ".default"). Every row is tried; false when
// the model refused a name. Without an id nothing is published.  [main]
bool PublishOpenGLStrings(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                          GUI::OpenGL::COpenGLWidgetBase& view);

}  // namespace SkinEngine
}  // namespace Nimbal
