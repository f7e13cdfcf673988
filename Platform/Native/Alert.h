#pragma once
// Alerts answered from a script: RunAlert records what was shown and answers
// with the next scripted response (the first button, 1000, when the script is
// empty), without any loop or display. With no scripted response left, a
// presenter and a live pump set (a program on a display), the alert is shown
// as a modal window instead and answers with the button pressed. [main]

#include <string>
#include <vector>

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

enum EAlertStyle : int { kWarningAlertStyle = 0, kInformationalAlertStyle = 1, kCriticalAlertStyle = 2 };
NATIVE_API extern const int kAlertFirstButtonReturn;  // 1000; the n-th button answers 1000 + n

struct CAlertRecord {
  int style = 0;
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttons;
};

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CAlert : public CObject {
public:
  CAlertRecord record;
};

NATIVE_API CAlert* CreateAlert();  // one reference for the caller
NATIVE_API void SetMessageText(CAlert* alert, const char* text);
NATIVE_API void SetInformativeText(CAlert* alert, const char* text);
NATIVE_API void SetAlertStyle(CAlert* alert, int style);
NATIVE_API void AddButton(CAlert* alert, const char* title);
NATIVE_API int RunAlert(CAlert* alert);

NATIVE_API void ScriptAlertResponses(const std::vector<int>& responses);
NATIVE_API std::vector<CAlertRecord> ShownAlerts();
NATIVE_API void ClearShownAlerts();

}  // namespace Native
}  // namespace Platform
