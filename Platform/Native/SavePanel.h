#pragma once
// Open and save panels answered from a script: RunPanelModal records what was
// asked (title, start folder, proposed name, accepted types) and answers with
// the next scripted response, whose file name the panel then reports. Without
// a script every panel is cancelled. No loop runs and nothing is shown; but
// with no scripted response left, a presenter and a live pump set (a program
// on a display), the panel is the layer's own file chooser (FileChooser.h),
// which answers the same way: the path chosen, or a cancel.
//
// [main] for everything here.

#include <string>
#include <vector>

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

NATIVE_API extern const int kPanelOKButton;      // 1
NATIVE_API extern const int kPanelCancelButton;  // 0

struct CPanelRecord {
  bool open = false;  // an open panel, else a save panel
  std::string title;
  std::string directory;  // empty: the panel's own choice
  std::string file;
  bool anyType = true;
  std::vector<std::string> types;
  bool treatsFilePackagesAsDirectories = false;
};

struct CPanelResponse {
  int result = kPanelCancelButton;
  std::string filename;  // the chosen path, as the user made it
};

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CSavePanel : public CObject {
public:
  CPanelRecord record;
  std::string filename;
};

NATIVE_API CSavePanel* CreateOpenPanel();  // one reference for the caller
NATIVE_API CSavePanel* CreateSavePanel();
NATIVE_API CSavePanel* AsSavePanel(CObject* object);
NATIVE_API bool IsOpenPanel(const CSavePanel* panel);
NATIVE_API void SetPanelTitle(CSavePanel* panel, const char* title);
NATIVE_API void SetTreatsFilePackagesAsDirectories(CSavePanel* panel, bool treats);
// Null: any type.
NATIVE_API void SetAllowedFileTypes(CSavePanel* panel, const std::vector<std::string>* types);
// Runs the panel from `directory` (empty: its own) proposing `file`; open
// panels take their types here (null: any). Returns kPanelOKButton or kPanelCancelButton.
NATIVE_API int RunPanelModal(CSavePanel* panel, const char* directory, const char* file,
                             const std::vector<std::string>* openTypes);
NATIVE_API std::string PanelFilename(const CSavePanel* panel);  // after an OK

NATIVE_API void ScriptPanelResponses(const std::vector<CPanelResponse>& responses);
NATIVE_API std::vector<CPanelRecord> ShownPanels();
NATIVE_API void ClearShownPanels();  // also drops the script

}  // namespace Native
}  // namespace Platform
