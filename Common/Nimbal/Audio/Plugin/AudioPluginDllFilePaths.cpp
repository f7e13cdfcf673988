/*
 * Derives the bundle's file paths from the path of its own loaded image and from the user's
 * preferences folder. The image's title names both the data folder beside it and the last level of
 * the user folder, so renaming the image moves both. Build joins these two folders with fixed file
 * names and stores the results; working out the user folder also creates its levels on disk.
 */
#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"

#include <memory>

#include "Nimbal/System/CodeModule.h"
#include "Nimbal/System/FilePath.h"
#include "Nimbal/System/UserFolders.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using Nimbal::Core::CCharString;
using Nimbal::System::CFilePath;

// The declaration in the header gives this constant external linkage. Its value is a folder level
// in the path of the global preferences, so a change makes earlier preferences files go unfound.
const char* const kMakerFolderName = "Vornhal Audio";

namespace {

typedef std::unique_ptr<char[]> OwnedText;

// This function's own address finds the image that holds the plug-in code.
const char* OwnImagePath(Nimbal::System::CCodeModule& module) { return module.GetPath(); }

// The address must belong to a function linked into this image. Asking for the process's main
// module instead would give the host's path.
Nimbal::System::CCodeModule OwnModule() {
  return Nimbal::System::CCodeModule::GetModuleOf(reinterpret_cast<const void*>(&GetPluginDataFolderPath));
}

// The caller owns the returned text and frees it with delete[], as OwnedText does.
char* ImageTitle(const char* imagePath) { return CFilePath(imagePath).GetFileTitle(); }

CCharString Join(const char* folder, const char* part) {
  CFilePath path(folder);
  path.Append(part);
  return CCharString(path.GetString());
}

void UserFolderOf(const char* imagePath, const char* preferencesFolder, const char* makerFolder, char** out) {
  OwnedText title(ImageTitle(imagePath));
  MakeUserFolderPath(preferencesFolder, makerFolder, title.get(), out);
}

}  // namespace

// For "/plug/Synth.so" the folder is "/plug" and the title "Synth", so the result is "/plug/Synth
// data".
void GetPluginDataFolderPathOf(const char* imagePath, char** out) {
  CFilePath image(imagePath);
  OwnedText folder(image.GetDirectory());
  OwnedText title(image.GetFileTitle());
  CFilePath data(folder.get());
  CCharString name(title.get());
  name.Append(" data");
  data.Append(name.GetString());
  *out = data.Detach();
}

void GetPluginDataFolderPath(char** out) {
  Nimbal::System::CCodeModule module = OwnModule();
  GetPluginDataFolderPathOf(OwnImagePath(module), out);
}

void GetUserDataFolderPath(const char* makerFolder, char** out) {
  Nimbal::System::CCodeModule module = OwnModule();
  char* preferences = nullptr;
  Nimbal::System::GetUserPreferencesFolder(&preferences);
  // Takes over the buffer so that it is freed on return; the raw pointer stays usable until then.
  OwnedText owned(preferences);
  UserFolderOf(OwnImagePath(module), preferences, makerFolder, out);
}

void MakeUserFolderPath(const char* base, const char* makerFolder, const char* pluginFolder, char** out) {
  if (base == nullptr || base[0] == '\0') {
    *out = Nimbal::Core::DuplicateText("");
    return;
  }
  // Parents are created before children, because each level needs the one above it to exist.
  CFilePath path(base);
  CFilePath::CreateDirectory(path.GetString());
  path.Append(makerFolder);
  CFilePath::CreateDirectory(path.GetString());
  path.Append(pluginFolder);
  CFilePath::CreateDirectory(path.GetString());
  *out = path.Detach();
}

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths() {
  // Held in a local so that the module object outlives the use of its path pointer in Build.
  Nimbal::System::CCodeModule module = OwnModule();
  char* preferences = nullptr;
  Nimbal::System::GetUserPreferencesFolder(&preferences);
  OwnedText owned(preferences);
  Build(OwnImagePath(module), preferences);
}

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const char* imagePath, const char* preferencesFolder) {
  Build(imagePath, preferencesFolder);
}

void CAudioPluginDllFilePaths::Build(const char* imagePath, const char* preferencesFolder) {
  char* buffer = nullptr;
  GetPluginDataFolderPathOf(imagePath, &buffer);
  OwnedText data(buffer);
  // buffer can be reused because data already owns the first text. It is set again even without a
  // preferences folder, then to an empty text, so user is not null below.
  UserFolderOf(imagePath, preferencesFolder, kMakerFolderName, &buffer);
  OwnedText user(buffer);
  const CCharString model = Join(data.get(), "Model");
  m_modelFile = Join(model, "model.model");
  m_sharedModelFile = Join(model, "shared.model");
  m_manualFile = Join(data.get(), "manual.pdf");
  m_legalFolder = Join(data.get(), "Legal");
  // The inner result is a temporary that lives until the end of the whole statement, so the outer
  // Join can still read its text.
  m_defaultSkinFile = Join(Join(data.get(), "Skins"), "default.xml");
  m_factoryPresetsFile = Join(Join(data.get(), "Presets"), "factory.presets");
  // Without a user folder the preferences are neither loaded nor saved.
  if (user.get()[0] != '\0') m_globalSettingsFile = Join(user.get(), "global.pref");
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
