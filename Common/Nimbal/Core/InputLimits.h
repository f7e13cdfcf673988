#pragma once
// Bounds for outside input: what a skin, a model file or an image may ask of
// the system before it is refused with an error. Every limit lives here, so
// that the readers and the design page quote the same figures. A refusal never
// stops a parse: the element (or image) is dropped and the parse reports
// failure.

namespace Nimbal {
namespace Core {
namespace InputLimits {

// Skin files (XML) and the preprocessor.

// Entity references one skin file may expand (XML entities).
constexpr int kMaxEntityExpansions = 128;
// Files read inside one another through INCLUDE and INCLUDE_ONCE.
constexpr int kMaxIncludeDepth = 64;
// Elements open at once, replayed ones included.
constexpr int kMaxOpenElements = 512;
// Element definitions standing for one another.
constexpr int kMaxDefinitionChain = 64;
// Templates and REPEAT bodies playing inside one another.
constexpr int kMaxTemplateNesting = 256;
// Copies one REPEAT makes.
constexpr int kMaxRepeatCount = 10000;
// Elements that template playbacks, REPEAT bodies and collection items may
// create in one parse, across nested collections and both passes of a model.
constexpr int kMaxCreatedElements = 5000;
// Bytes of one variable, or of one attribute value after expansion.
constexpr int kMaxExpandedLength = 65536;
// Bytes that variable and template-parameter expansion may produce in one parse.
constexpr long long kMaxExpandedBytes = 4LL << 20;
// Levels of a stored template tree (recorded collection content).
constexpr int kMaxStoredTemplateDepth = 64;
// Items of one collection.
constexpr int kMaxCollectionItems = 1024;

// Element and window sizes, in pixels a side: what one editor window can show.
// The host tool's editor windows take the same.
constexpr int kMaxElementExtent = 8192;
// Font sizes (font_size, font_height, font_width), in pixels.
constexpr int kMaxFontSize = 1024;

// Images.

// Pixels an image file may declare (64 megapixels: 8192 × 8192).
constexpr long long kMaxImagePixels = 64LL << 20;

}  // namespace InputLimits
}  // namespace Core
}  // namespace Nimbal
