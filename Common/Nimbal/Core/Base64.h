#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks), as data blocks
// are stored inside text documents.

namespace Nimbal {
namespace Core {

// New zero-terminated text of ((size + 2) / 3) * 4 characters; the caller frees it
// with delete[]. Size 0 gives the empty text.  [any]
char* Base64Encode(const unsigned char* data, unsigned size);

// New array of the decoded bytes (freed with delete[]) and its size, or null with the size
// untouched when the text is null or its length is not a multiple of four. The
// empty text gives an empty array and size 0. Characters outside the alphabet
// decode as zero bits; any byte value is safe.  [any]
char* Base64Decode(const char* text, int* size);

}  // namespace Core
}  // namespace Nimbal
