#pragma once
// The MODEL elements that move values between objects: the one-way links
// PARAM_LINK, PARAM_TO_STRING_LINK, CURVE_LINK, STRING_LINK and
// PARAM_ANIMATED_LINK, the multi-links PARAM_MULTI_LINK, CURVE_MULTI_LINK and
// STRING_MULTI_LINK, the two-way PARAM_CONNECTION and the animator
// PARAM_ANIMATOR. Links, multi-links and connections are always created; their
// ends are looked up by deferred commands at the MODEL close. Main thread.

namespace Nimbal {
namespace SkinEngine {

class CSkinModelFactory;

// Adds the elements' pre-parse and parse handlers to the factory.
void RegisterModelLinkElements(CSkinModelFactory& factory);

}  // namespace SkinEngine
}  // namespace Nimbal
