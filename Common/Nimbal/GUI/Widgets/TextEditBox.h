#pragma once
// A text edit box that owns the text it edits. The text is held by the first
// base, so it exists before the box binds to it and outlives the box. [main]

#include "Nimbal/Core/Holder.h"
#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/Widgets/TextEditBoxBase.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CTextEditBox : public Nimbal::Core::THolder<Nimbal::DataModel::CCaptureText, 0>, public CTextEditBoxBase {
public:
  CTextEditBox();
  ~CTextEditBox() override;

  Nimbal::DataModel::CCaptureText& GetOwnText() { return GetHeld(); }
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
