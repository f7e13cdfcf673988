/*
 * Keeps an alert's texts, style and buttons in a record and runs it to get a response. RunAlert
 * takes the next scripted response if there is one, else shows a window where a presenter and a
 * live loop exist, else answers with the first button. The script and the list of shown alerts are
 * shared by all callers under one lock.
 */
#include "Platform/Native/Alert.h"

#include <deque>
#include <mutex>

#include "Platform/Native/AlertWindow.h"
#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/LivePump.h"
#include "Platform/Native/Presenter.h"

namespace Platform {
namespace Native {

const int kAlertFirstButtonReturn = 1000;

namespace {

CObject* MakeAlert() { return new CAlert; }
CClass* AlertClass() {
  static CClass* cls = DefineBuiltinClass("NAlert", ObjectClass(), &MakeAlert);
  return cls;
}

struct CScript {
  std::mutex lock;
  std::deque<int> responses;
  std::vector<CAlertRecord> shown;
};
CScript& Script() {
  static CScript* const script = LayerTable(new CScript);
  return *script;
}

}  // namespace

CAlert* CreateAlert() { return static_cast<CAlert*>(CreateInstance(AlertClass())); }

void SetMessageText(CAlert* alert, const char* text) {
  if (alert != nullptr) alert->record.messageText = text != nullptr ? text : "";
}
void SetInformativeText(CAlert* alert, const char* text) {
  if (alert != nullptr) alert->record.informativeText = text != nullptr ? text : "";
}
void SetAlertStyle(CAlert* alert, int style) {
  if (alert != nullptr) alert->record.style = style;
}
void AddButton(CAlert* alert, const char* title) {
  if (alert != nullptr) alert->record.buttons.push_back(title != nullptr ? title : "");
}

int RunAlert(CAlert* alert) {
  if (alert == nullptr) return 0;
  CScript& script = Script();
  {
    std::lock_guard<std::mutex> guard(script.lock);
    // Recorded before the answer is chosen, so scripted, displayed and default-answered alerts are
    // all listed. The record is a copy: later changes to the alert do not alter it.
    script.shown.push_back(alert->record);
    if (!script.responses.empty()) {
      const int response = script.responses.front();
      script.responses.pop_front();
      return response;
    }
  }
  // Shown only where someone can answer it: on a display, with a live loop.
  if (WindowPresenter() != nullptr && LivePump() != nullptr) {
    // The lock is already released here, so other threads can use the script while the window
    // waits. The extra reference keeps the record alive until the window returns.
    Retain(alert);
    const int response = RunAlertWindow(alert->record);
    Release(alert);
    return response;
  }
  return kAlertFirstButtonReturn;
}

void ScriptAlertResponses(const std::vector<int>& responses) {
  std::lock_guard<std::mutex> guard(Script().lock);
  // Replaces responses still waiting from an earlier script instead of adding to them.
  Script().responses.assign(responses.begin(), responses.end());
}

std::vector<CAlertRecord> ShownAlerts() {
  std::lock_guard<std::mutex> guard(Script().lock);
  return Script().shown;
}

void ClearShownAlerts() {
  std::lock_guard<std::mutex> guard(Script().lock);
  Script().shown.clear();
  Script().responses.clear();
}

}  // namespace Native
}  // namespace Platform
