#pragma once
// The skin UI data of a skin window or of one item of a skin collection (see
// SkinUI.h). Clear unbinds: it disconnects the model's objects, detaches the
// top-level cells and the attached light widgets and runs the pending commands
// (which put every bound widget back on the model's placeholder object of its
// kind). TearDown deletes: Clear, empty the model, then delete cells, widgets
// and light widgets newest first. The destructor tears down. Main thread.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/UI/SkinUI.h"

namespace Nimbal {
namespace SkinEngine {

class ISkinWidgetOpenList;

class CGUISkinData : public virtual ISkinUI {
public:
  // The model is built over the three (borrowed; the log may be null).
  CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log);
  CGUISkinData(const CGUISkinData&) = delete;
  CGUISkinData& operator=(const CGUISkinData&) = delete;
  ~CGUISkinData() override;

  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_captureDepth > 0; }

  void AddFontFile(const char* file) override;
  void AddCreatedWidget(GUI::IChildCreate* widget) override;
  void AddLightWidget(GUI::ILightWidget* widget) override;
  void AddRootCell(Layout::ILayoutCell* cell) override;
  void AddTearDownCommand(Core::ICommand* command) override;
  void AddPendingCommand(Core::ICommand* command) override;
  void AddCaptureObject(Core::IConstCapture* capture) override;
  void RemoveCaptureObject(Core::IConstCapture* capture) override;
  int GetRefreshPriority() const override { return m_refreshPriority; }
  void SetRefreshPriority(int priority) override { m_refreshPriority = priority; }
  CSkinModel& GetModel() override { return m_model; }
  void AddUIObject(ISkinUI* object) override;
  void RemoveUIObject(ISkinUI* object) override;
  // Clear.  [main]
  void Disconnect() override { Clear(); }

  // Unbinds and detaches, keeping what was created.  [main]
  void Clear();
  // Clear, then empties the model and deletes what was created.  [main]
  void TearDown();
  // Takes back from the list the open commands of the widgets created here.  [main]
  void RemoveFromOpenList(ISkinWidgetOpenList& list);

  int GetCreatedWidgetCount() const { return static_cast<int>(m_createdWidgets.size()); }
  GUI::IChildCreate* GetCreatedWidget(int index) const { return m_createdWidgets.at(index); }
  int GetRootCellCount() const { return static_cast<int>(m_rootCells.size()); }

private:
  void OnBeginCapture();
  void OnEndCapture();
  void ReleaseCaptures();

  CSkinModel m_model;
  int m_refreshPriority = 0;
  std::vector<GUI::IChildCreate*> m_createdWidgets;
  std::vector<GUI::ILightWidget*> m_lightWidgets;
  std::vector<Layout::ILayoutCell*> m_rootCells;
  std::vector<Core::ICommand*> m_tearDownCommands;
  std::vector<std::string> m_fontFiles;
  std::list<Core::IConstCapture*> m_captureObjects;
  std::list<ISkinUI*> m_uiObjects;
  std::list<std::unique_ptr<Core::ICommand>> m_pendingCommands;
  int m_captureDepth = 0;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  Core::TCommand<CGUISkinData> m_beginCommand;
  Core::TCommand<CGUISkinData> m_endCommand;
};

}  // namespace SkinEngine
}  // namespace Nimbal
