/*
 * Runs file panels, taking the answer from a queue of scripted responses, from the file chooser,
 * or as a cancel when neither is available. The setters fill the panel's record, and RunPanelModal
 * completes it, logs a copy and stores the chosen path for PanelFilename to return. The queue and
 * the log are shared by all panels under one lock, so a test queues its responses before running
 * panels and reads the log afterwards.
 */
#include "Platform/Native/SavePanel.h"

#include <deque>
#include <mutex>

#include "Platform/Native/FileChooser.h"
#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/LivePump.h"
#include "Platform/Native/Presenter.h"

namespace Platform {
namespace Native {

const int kPanelOKButton = 1;
const int kPanelCancelButton = 0;

namespace {

CObject* MakePanel() { return new CSavePanel; }

CClass* SavePanelClass() {
  static CClass* cls = DefineBuiltinClass("NSavePanel", ObjectClass(), &MakePanel);
  return cls;
}

// Derives from the save panel's class, so AsSavePanel accepts open panels too.
CClass* OpenPanelClass() {
  static CClass* cls = DefineBuiltinClass("NOpenPanel", SavePanelClass(), nullptr);
  return cls;
}

struct CScript {
  std::mutex lock;
  std::deque<CPanelResponse> responses;
  std::vector<CPanelRecord> shown;
};

CScript& Script() {
  static CScript* const script = LayerTable(new CScript);
  return *script;
}

}  // namespace

CSavePanel* CreateOpenPanel() {
  CSavePanel* panel = static_cast<CSavePanel*>(CreateInstance(OpenPanelClass()));
  panel->record.open = true;
  return panel;
}

CSavePanel* CreateSavePanel() { return static_cast<CSavePanel*>(CreateInstance(SavePanelClass())); }

CSavePanel* AsSavePanel(CObject* object) {
  return IsKindOf(object, SavePanelClass()) ? static_cast<CSavePanel*>(object) : nullptr;
}

bool IsOpenPanel(const CSavePanel* panel) { return panel != nullptr && panel->record.open; }

void SetPanelTitle(CSavePanel* panel, const char* title) {
  if (panel != nullptr) panel->record.title = title != nullptr ? title : "";
}

void SetTreatsFilePackagesAsDirectories(CSavePanel* panel, bool treats) {
  if (panel != nullptr) panel->record.treatsFilePackagesAsDirectories = treats;
}

void SetAllowedFileTypes(CSavePanel* panel, const std::vector<std::string>* types) {
  if (panel == nullptr) return;
  // Null and an empty list differ: null accepts any type, while an empty list leaves anyType false
  // with no types named.
  panel->record.anyType = types == nullptr;
  panel->record.types = types != nullptr ? *types : std::vector<std::string>();
}

int RunPanelModal(CSavePanel* panel, const char* directory, const char* file, const std::vector<std::string>* openTypes) {
  if (panel == nullptr) return kPanelCancelButton;
  panel->record.directory = directory != nullptr ? directory : "";
  panel->record.file = file != nullptr ? file : "";
  // An open panel's types are replaced on every run, even by null; a save panel keeps those set
  // earlier.
  if (panel->record.open) SetAllowedFileTypes(panel, openTypes);
  CPanelResponse response;
  bool scripted = false;
  {
    // The lock ends with this block and is not held while the chooser runs, so code running
    // meanwhile can still use the script functions.
    CScript& script = Script();
    std::lock_guard<std::mutex> guard(script.lock);
    // Logged before the answer is known, so cancelled panels are listed too.
    script.shown.push_back(panel->record);
    if (!script.responses.empty()) {
      response = script.responses.front();
      script.responses.pop_front();
      scripted = true;
    }
  }
  // Shown only where someone can answer it: on a display, with a live loop.
  if (!scripted && WindowPresenter() != nullptr && LivePump() != nullptr) {
    Retain(panel);
    if (RunFileChooser(panel->record, &response.filename)) response.result = kPanelOKButton;
    Release(panel);
  }
  // A cancel clears the path left by an earlier run and ignores any file name in the response.
  panel->filename = response.result == kPanelOKButton ? response.filename : std::string();
  return response.result;
}

std::string PanelFilename(const CSavePanel* panel) { return panel != nullptr ? panel->filename : std::string(); }

void ScriptPanelResponses(const std::vector<CPanelResponse>& responses) {
  std::lock_guard<std::mutex> guard(Script().lock);
  // Replaces responses not yet used instead of adding to them.
  Script().responses.assign(responses.begin(), responses.end());
}

std::vector<CPanelRecord> ShownPanels() {
  std::lock_guard<std::mutex> guard(Script().lock);
  return Script().shown;
}

void ClearShownPanels() {
  std::lock_guard<std::mutex> guard(Script().lock);
  Script().shown.clear();
  Script().responses.clear();
}

}  // namespace Native
}  // namespace Platform
