#pragma once
// The native widget that carries a whole editor built from a skin file. Create
// makes its view inside a parent and loads the skin: pre-pass and parse, the
// parse report, the saved model state applied, then the refresh machinery
// started (the model's timers multiplexed on one timer, the model's posted
// commands batched every 50 ms on the GUI thread). A load that fails leaves no
// view and keeps the saved state. Destroying the view closes the skin: the
// model's persistent values are kept for the next load (of this or another
// skin), the content is torn down.
//
// The window also turns user gestures into undo steps: when the last widget
// of a gesture lets go and something changed meanwhile, the history manager
// records a step. Changes of the model are announced on the GUI thread through
// a posted command, never from inside the model's own notification. Main thread.

#include <memory>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/Serialization/HistoryManager.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "Nimbal/SkinEngine/UI/GUISkinData.h"
#include "Nimbal/SkinEngine/UI/SkinUIFactory.h"
#include "Nimbal/SkinEngine/UI/SkinWindow.h"
#include "Nimbal/System/ThreadInvokerSerializer.h"
#include "Nimbal/System/ThreadedTimer.h"
#include "Nimbal/System/TimerSerializer.h"

namespace Nimbal {
namespace SkinEngine {

class CGUISkinWindow : public GUI::CCustomWidget,
                       public virtual ISkinWindow,
                       public virtual Serialization::ISerializable {
public:
  CGUISkinWindow();
  CGUISkinWindow(const CGUISkinWindow&) = delete;
  CGUISkinWindow& operator=(const CGUISkinWindow&) = delete;
  // Tears the skin down without keeping its state.
  ~CGUISkinWindow() override;

  // Loading.  [main]

  // Shows or hides the widget, then creates its view inside the parent, which
  // loads the file (a view still there is destroyed first, closing its skin).
  // False when the load failed: the view is gone again.
  bool Create(GUI::IWidget& parent, const char* skinFile, bool show);
  // The first pass alone (the next load reuses it); the model's exposure when
  // it succeeded without errors, else null. Shows the report as a load would.
  ISkinModelExposure* PreParseSkinFile(const char* skinFile);
  const char* GetSkinFile() const { return m_skinFile.GetString(); }

  // The saved model state: "version" 2 and the nested "state". Reading also
  // accepts the older layout without "version" (and then returns false), and
  // applies the state to the loaded model at once without marking a change.  [main]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const CSkinModel::CState& GetSavedState() const { return m_savedState; }

  // What the SKIN element describes.  [main]
  void SetAuthor(const char* author) override { m_author = author; }
  void SetComment(const char* comment) override { m_comment = comment; }
  void SetName(const char* name) override { m_name = name; }
  void SetLanguageVersion(const char* version) override { m_languageVersion = version; }
  void SetEngineVersion(const char* version) override { m_engineVersion = version; }
  const char* GetAuthor() const { return m_author.GetString(); }
  const char* GetComment() const { return m_comment.GetString(); }
  const char* GetName() const { return m_name.GetString(); }
  const char* GetLanguageVersion() const { return m_languageVersion.GetString(); }
  const char* GetEngineVersion() const { return m_engineVersion.GetString(); }
  void SetRefreshPriority(int priority) override;
  ISkinUI& GetUI() override { return m_skinData; }
  CGUISkinData& GetSkinData() { return m_skinData; }
  void SetShowInfo(bool show) override { m_showInfos = show; }
  void SetShowWarnings(bool show) override { m_showWarnings = show; }
  void SetShowReport(bool show) { m_showReport = show; }
  void SetBackground(Graphics::C2DGraphicsBase* background) override;
  // Each side at most kMaxElementExtent (InputLimits) and at most the
  // screen's side, whether the SKIN gives it or its content does: what one
  // window can show. A cut is warned of once per load; the content beyond is
  // clipped.
  void SetSize(const Core::C2DPoint& size) override;

  // The native window's opacity, mapped so that 0 never hides the editor:
  // alpha = (220 × value + 35.5) / 255. Without a native window it is only stored.
  void SetOpacity(float opacity) override;
  // 1 while the native window is opaque, else the stored value.
  float GetOpacity() const override;
  Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChanged; }
  void ApplyOpacity() { SetOpacity(m_opacity); }

  bool IsLoaded() const override { return m_loaded; }
  Core::IEventProvider& GetLoadedChangedEvent() override { return m_loadedChanged; }
  // Notified on the GUI thread after changes of the model.
  Core::CEventProvider& GetModelChangedEvent() { return m_modelChanged; }

  // What the owner provides (borrowed; null clears).  [main]
  void SetContextCommand(Core::ICommand* command) { m_contextCommand = command; }
  void SetHistoryManager(Serialization::IHistoryManager* history) { m_history = history; }
  // For the owner to subscribe to further change events.  [main]
  Core::ICommand& GetModelChangedCommand() { return m_modelChangedCommand; }
  Core::ICommand& GetChangeMarkCommand() { return m_changeMarkCommand; }

  CSkinParser& GetParser() { return m_parser; }
  CSkinUIFactory& GetFactory() { return m_factory; }
  CoreUtilities::CMemMessageLog& GetMessageLog() { return m_log; }
  System::CTimerSerializer& GetTimerSerializer() { return m_timerSerializer; }
  System::CThreadInvokerSerializer& GetModelInvoker() { return m_modelInvoker; }
  System::CThreadedTimer& GetTimerThread() { return m_timerThread; }

protected:
  Graphics::I2DGraphics* GetGraphics() override;
  GUI::IWidgetEventsTarget& GetWidgetEventsTarget() override { return m_eventsTarget; }
  GUI::IMouseTarget& GetMouseTarget() override { return m_contextTarget; }

private:
  class CEventsTarget : public GUI::CWidgetEventsTarget {
  public:
    CEventsTarget(CGUISkinWindow& window, GUI::IWidgetEventsTarget& next)
        : GUI::CWidgetEventsTarget(next), m_window(window) {}
    bool OnCreate(GUI::IWindowCreateEvent& event) override { return m_window.OnLoad(event); }
    void OnDestroy(GUI::IEvent& event) override { m_window.OnClose(event); }
    void OnViewChanged(GUI::IEvent& event) override;

  private:
    CGUISkinWindow& m_window;
  };
  class CContextTarget : public GUI::CMouseTarget {
  public:
    CContextTarget(CGUISkinWindow& window, GUI::IMouseTarget& next) : GUI::CMouseTarget(&next), m_window(window) {}
    void OnRightButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonDown(GUI::IMouseEvent& event) override;

  private:
    CGUISkinWindow& m_window;
  };

  bool OnLoad(GUI::IWindowCreateEvent& event);
  void OnClose(GUI::IEvent& event);
  // Stops the refresh machinery and tears the content down.
  void TearDown();
  void ResetAfterLoad();
  // The model state is taken only from a skin that loaded: a failed or
  // partial skin must not overwrite the values saved before it.
  void KeepModelState() const;
  void OnModelChanged();
  void NotifyModelChanged() { m_modelChanged.Notify(); }
  void MarkChange() { m_changeMark = true; }
  void OnGestureBegin() { m_changeMark = false; }
  void OnGestureEnd();
  void RunContextCommand();
  void SetLoaded(bool loaded);
  Platform::Native::CWindow* NativeWindow() const;
  Core::C2DPoint ScreenSize() const;

  CoreUtilities::CMemMessageLog m_log;
  std::unique_ptr<Graphics::C2DGraphicsBase> m_background;
  Core::CCharString m_author;
  Core::CCharString m_name;
  Core::CCharString m_comment;
  Core::CCharString m_languageVersion;
  Core::CCharString m_engineVersion;
  Core::CCharString m_skinFile;
  bool m_showWarnings = true;
  bool m_showInfos = false;
  bool m_showReport = true;
  bool m_loaded = false;
  bool m_screenCutReported = false;
  Core::CEventProvider m_loadedChanged;
  Core::CEventProvider m_modelChanged;
  Core::CEventProvider m_opacityChanged;
  System::CThreadedTimer m_timerThread;
  System::CTimerSerializer m_timerSerializer;
  System::CThreadInvokerSerializer m_modelInvoker;
  CGUISkinData m_skinData;
  CSkinParser m_parser;
  CSkinUIFactory m_factory;
  float m_opacity = 1.0f;
  mutable CSkinModel::CState m_savedState;
  Core::TCommand<CGUISkinWindow> m_modelChangedCommand;
  bool m_changeMark = false;
  Core::TCommand<CGUISkinWindow> m_changeMarkCommand;
  Core::TCommand<CGUISkinWindow> m_gestureBeginCommand;
  Core::TCommand<CGUISkinWindow> m_gestureEndCommand;
  Serialization::IHistoryManager* m_history = nullptr;
  Core::ICommand* m_contextCommand = nullptr;
  CEventsTarget m_eventsTarget;
  CContextTarget m_contextTarget;
};

}  // namespace SkinEngine
}  // namespace Nimbal
