#pragma once
// A drop-down list over the native pop-up button: text items of which one is
// shown. Each user choice goes to the derived widget's events handler as
// begin, change (index), end (index); selecting in code calls nothing. The
// items live only in the native button: fill the list after creating it.
// Starts 80 x 25. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/Graphics/Font.h"

namespace Nimbal {
namespace GUI {

class IDropDownListEventsHandler {
public:
  virtual void OnBeginChange() = 0;
  virtual void OnChange(int index) = 0;
  virtual void OnEndChange(int index) = 0;
  virtual ~IDropDownListEventsHandler() {}
};

namespace Widgets {

class CDropDownListWidgetBase : public CWidget {
public:
  CDropDownListWidgetBase();
  ~CDropDownListWidgetBase() override;

  int AddItem(const char* text);  // its index; 0 (and nothing added) before creation
  int GetItemCount() const;
  void SelectItem(int index);  // outside the items: nothing
  int GetSelectedItem() const;
  void SetFont(Nimbal::Graphics::IFont& font);
  int SetDisplayHint(int first, int) { return first; }  // nothing to hint on this platform
  virtual IDropDownListEventsHandler& GetEventsHandler() = 0;

protected:
  bool DoCreate(IWidget& parent) override;
  void OnItemSelected(int index);

  Nimbal::Core::TArgCommand<CDropDownListWidgetBase, int> m_command;
  Platform::Native::CObject* m_itemTarget;
  Nimbal::Graphics::IFont* m_font;
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
