#pragma once
// Where a plug-in bundle finds its data: the read-only data folder beside its
// loaded code image ("<image name without extension> data"), and the per-user
// folder "<preferences folder>/<maker>/<image name>" holding "global.pref".
// Computed once per loaded bundle, then read from any thread.

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

extern const char* const kMakerFolderName;  // "Vornhal Audio"

class IAudioPluginDataPath {
public:
  // Each returns a text owned by the object, "" when the path is unknown. [any]
  virtual const char* GetModelFilePath() const = 0;
  virtual const char* GetSharedModelFilePath() const = 0;
  virtual const char* GetManualFilePath() const = 0;
  virtual const char* GetGlobalSettingsFilePath() const = 0;
  virtual const char* GetDefaultSkinFilePath() const = 0;
  virtual const char* GetFactoryPresetsFilePath() const = 0;
  virtual const char* GetLegalFolderPath() const = 0;
  virtual ~IAudioPluginDataPath() {}
};

class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath {
public:
  CAudioPluginFilePathsBase() {}
  ~CAudioPluginFilePathsBase() override {}

  const char* GetModelFilePath() const override { return Text(m_modelFile); }
  const char* GetSharedModelFilePath() const override { return Text(m_sharedModelFile); }
  const char* GetManualFilePath() const override { return Text(m_manualFile); }
  const char* GetGlobalSettingsFilePath() const override { return Text(m_globalSettingsFile); }
  const char* GetDefaultSkinFilePath() const override { return Text(m_defaultSkinFile); }
  const char* GetFactoryPresetsFilePath() const override { return Text(m_factoryPresetsFile); }
  const char* GetLegalFolderPath() const override { return Text(m_legalFolder); }

protected:
  static const char* Text(const Nimbal::Core::CCharString& text) { return text.GetString(); }

  Nimbal::Core::CCharString m_modelFile;
  Nimbal::Core::CCharString m_sharedModelFile;
  Nimbal::Core::CCharString m_manualFile;
  Nimbal::Core::CCharString m_globalSettingsFile;
  Nimbal::Core::CCharString m_defaultSkinFile;
  Nimbal::Core::CCharString m_factoryPresetsFile;
  Nimbal::Core::CCharString m_legalFolder;
};

// The paths of the bundle that holds this code.
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase {
public:
  // From the loaded image and the user's preferences folder; creates the user
  // folder levels. [main]
  CAudioPluginDllFilePaths();
  // From a given image path and preferences folder (null or "": no user
  // folder, and the global preferences path stays ""). [main]
  CAudioPluginDllFilePaths(const char* imagePath, const char* preferencesFolder);
  ~CAudioPluginDllFilePaths() override {}

private:
  void Build(const char* imagePath, const char* preferencesFolder);
};

// Each gives a new[] text in *out that the caller frees.
// The data folder beside the image holding this code. [any]
void GetPluginDataFolderPath(char** out);
// The same for a given image path: "/x/a.b.c" gives "/x/a.b data". [any]
void GetPluginDataFolderPathOf(const char* imagePath, char** out);
// The user folder of this bundle under the preferences folder, created when
// missing; "" when the desktop knows no preferences folder. [any]
void GetUserDataFolderPath(const char* makerFolder, char** out);
// base/makerFolder/pluginFolder, each level created (mode 0700) when missing.
// An empty or null base gives "" and creates nothing: a relative path would
// land in the host's current folder. [any]
void MakeUserFolderPath(const char* base, const char* makerFolder, const char* pluginFolder, char** out);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
