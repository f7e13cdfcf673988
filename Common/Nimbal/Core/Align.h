#pragma once
// Alignment of a block inside a box (values as stored). The int base keeps
// any stored value valid: code that meets one outside 0 to 2 decides itself.

namespace Nimbal {
namespace Core {
namespace Align {

enum EHAlign : int { kHAlignLeft = 0, kHAlignCenter = 1, kHAlignRight = 2 };
enum EVAlign : int { kVAlignTop = 0, kVAlignCenter = 1, kVAlignBottom = 2 };

}  // namespace Align
}  // namespace Core
}  // namespace Nimbal
