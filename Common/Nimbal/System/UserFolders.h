#pragma once
// Per-user folders of the desktop: where applications keep their preferences.

namespace Nimbal {
namespace System {

// The user's preferences folder: $XDG_CONFIG_HOME when it holds an absolute
// path, else ~/.config (home from $HOME, else the password database). On return
// *path is a new[] text the caller frees, or null when no home is known.  [any]
void GetUserPreferencesFolder(char** path);

}  // namespace System
}  // namespace Nimbal
