#pragma once
// The sizing rule of the text widgets (TEXT, TEXT_FIELD, PARAM_TEXT,
// PARAM_TEXT_CONTROL): a width or height of -1 means "follow the text". Without
// a width the text is never word-broken (there is nothing to break against);
// the drawer then re-sizes itself with its text on each axis that was not
// given. [main]

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// Applies the rule to the drawer and returns the size for the layout: the
// given extents, each -1 replaced by the measured one.
Core::C2DPoint SizeTextDrawer(Graphics::CTextDrawer& drawer, int width, int height);

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
