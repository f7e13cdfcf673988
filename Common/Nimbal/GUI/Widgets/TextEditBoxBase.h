#pragma once
// A one-line native text field bound to a text value of the data model. What
// the user types is written into the value on every keystroke (change on type,
// the default) or only when editing ends; one edit gesture is one capture of
// the value. Changes of the value from elsewhere are shown, but a value the
// field itself just wrote is not written back, so the caret stays. Releasing
// Return in the field notifies the return-key event. Starts 75 x 23, bordered,
// with the system text colours and the I-beam cursor. Escape cancels the edit:
// the typed text is dropped. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Font.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CTextEditBoxBase : public CWidget {
public:
  using CText = Nimbal::DataModel::TICaptureValue<const char*>;
  // The text must outlive the box.
  explicit CTextEditBoxBase(CText* text);
  ~CTextEditBoxBase() override;

  CText* GetText() const { return m_text; }
  void SetChangeOnType(bool changeOnType) { m_changeOnType = changeOnType; }
  void SetTextColor(const Nimbal::Graphics::CRGBColor& color);
  void SetBackgroundColor(const Nimbal::Graphics::CRGBColor& color);
  void SetEditBackgroundColor(const Nimbal::Graphics::CRGBColor& color);  // stored only
  void SetBordered(bool bordered);
  void SetFont(Nimbal::Graphics::IFont& font);
  bool GetChangeOnType() const { return m_changeOnType; }
  const Nimbal::Graphics::CRGBColor& GetTextColor() const { return m_textColor; }
  const Nimbal::Graphics::CRGBColor& GetBackgroundColor() const { return m_backgroundColor; }
  const Nimbal::Graphics::CRGBColor& GetEditBackgroundColor() const { return m_editBackgroundColor; }
  bool IsBordered() const { return m_bordered; }
  void SelectAll();
  void Refresh() override;
  // Ends an edit in progress without writing the typed text: the value's
  // capture ends, the field leaves the focus and shows the value again.
  // Escape in the field does this, then notifies the escape event.
  void CancelEditing();
  Nimbal::Core::IEventProvider& GetEscapeKeyEvent() { return m_escapeKeyEvent; }

  static const char* const kBoxIvar;

protected:
  friend struct CTextEditBoxNativeMethods;

  bool DoCreate(IWidget& parent) override;
  Platform::Native::CClass* BuildNativeClass(Platform::Native::CClass* superclass, const char* name) override;
  void OnNativeInput(Private::COSXNativeNSEvent& message) override;
  void OnBeginEditing();
  void OnTextChanged();
  void OnEndEditing();
  void WriteFieldToText();

  CText* m_text;
  Nimbal::Core::TCommand<CTextEditBoxBase>* m_textChangedCommand;
  bool m_refreshing;
  bool m_changeOnType;
  Nimbal::Core::CEventProvider m_returnKeyEvent;  // derived widgets connect here
  Nimbal::Core::CEventProvider m_escapeKeyEvent;
  bool m_cancelling = false;  // the end of editing under way writes nothing
  Nimbal::Graphics::CRGBColor m_textColor;
  Nimbal::Graphics::CRGBColor m_backgroundColor;
  Nimbal::Graphics::CRGBColor m_editBackgroundColor;
  Nimbal::Graphics::IFont* m_font;
  bool m_bordered;
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
