#pragma once
// The product a preset file belongs to. A preset the plug-in writes (Save
// Preset; the factory banks are written the same way) names it in a value of
// its own beside the state, "product": the maker's four-character code, "/",
// and the product's, "vrnh/13tk" - the identity the host knows the plug-in by
// and stamps into saved states. The state's reader never reads it, so host
// chunks and undo steps, which do not carry it, and presets written before it
// read as they always did. It lets a product refuse a preset of another one,
// whose values would land on unrelated controls. [any]

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Serialization {
class IReadDataStream;
class IWriteDataStream;
}  // namespace Serialization
namespace Audio {
namespace Plugin {

class CPresetProduct {
public:
  static const char kValueName[];  // "product"

  // Names no product: writes nothing and takes every preset.
  CPresetProduct() {}
  // The two codes, four characters each.
  CPresetProduct(const char* makerCode, const char* productCode);

  bool IsNamed() const { return m_text.GetLength() > 0; }
  // "maker/product", "" when unnamed.
  const char* GetText() const { return m_text.GetString(); }

  // Writes the value; nothing (and true) when unnamed.
  bool Write(Serialization::IWriteDataStream& preset) const;
  // False when `preset` names a product and it is another one; a preset that
  // names none (written by hand, or before presets named their product; an
  // empty name counts as none) is taken, and so is every preset when this
  // product is unnamed.
  bool Accepts(const Serialization::IReadDataStream& preset) const;
  // The same, with the reason for a refusal in *refusal (untouched when taken).
  bool Accepts(const Serialization::IReadDataStream& preset, Core::CCharString* refusal) const;

private:
  Core::CCharString m_text;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
