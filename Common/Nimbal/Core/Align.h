#pragma once
// Alignment of a block inside a box (values as stored).

namespace Nimbal {
namespace Core {
namespace Align {

enum EHAlign { kHAlignLeft = 0, kHAlignCenter = 1, kHAlignRight = 2 };
enum EVAlign { kVAlignTop = 0, kVAlignCenter = 1, kVAlignBottom = 2 };

}  // namespace Align
}  // namespace Core
}  // namespace Nimbal
