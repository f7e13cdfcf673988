/*
 * Ties the life of a skin to the life of the widget's view: the events target passes the view's
 * creation to OnLoad and its destruction to OnClose. OnLoad parses the file into m_skinData,
 * applies m_savedState and only then connects the change commands and starts the refreshing;
 * TearDown undoes this in the opposite direction. m_savedState outlives the content and carries
 * values from one load to the next, or to and from a stream. Between loads and closes, the gesture
 * and change commands share one mark that decides whether an undo step is recorded.
 */
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"

#include <algorithm>
#include <string>

#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/ResourcesManager.h"
#include "Nimbal/GUI/Window.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/UI/SkinParsingReportBox.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace SkinEngine {

namespace {
const int kModelRefreshMs = 50;
}

// Each layer takes the address of an earlier one: the timer serializer and the invoker feed
// m_skinData, and the log serves model, parser and factory. Members are built in the order the
// header declares them, so that order has to match these dependencies.
CGUISkinWindow::CGUISkinWindow()
    : m_timerThread(&GetThreadInvoker(), false),
      m_timerSerializer(&GetTimerProvider()),
      m_modelInvoker(&GetThreadInvoker(), &m_timerSerializer, kModelRefreshMs),
      m_skinData(&m_timerSerializer, &m_modelInvoker, &m_log),
      m_parser(&m_log),
      m_factory(&m_log, &m_parser, this, &GUI::CResourcesManager::GetInstance()),
      m_modelChangedCommand(this, &CGUISkinWindow::OnModelChanged),
      m_changeMarkCommand(this, &CGUISkinWindow::MarkChange),
      m_gestureBeginCommand(this, &CGUISkinWindow::OnGestureBegin),
      m_gestureEndCommand(this, &CGUISkinWindow::OnGestureEnd),
      m_eventsTarget(*this, m_eventsHandler),
      m_contextTarget(*this, m_mouseTarget) {
  // Connected for the window's whole life, unlike the model's change commands, which OnLoad
  // connects and TearDown disconnects.
  m_skinData.GetBeginCaptureEventProvider().Connect(m_gestureBeginCommand);
  m_skinData.GetEndCaptureEventProvider().Connect(m_gestureEndCommand);
}

CGUISkinWindow::~CGUISkinWindow() {
  // The commands are declared after m_skinData and so destroyed before it; its providers must let
  // go of them first.
  m_skinData.GetBeginCaptureEventProvider().Disconnect(&m_gestureBeginCommand);
  m_skinData.GetEndCaptureEventProvider().Disconnect(&m_gestureEndCommand);
  TearDown();
  m_background.reset();
  GUI::CResourcesManager::GetInstance().ReleaseAll(false);
  // The timers go before the serializer that multiplexes onto them.
  m_timerSerializer.SetEnabled(false);
}

bool CGUISkinWindow::Create(GUI::IWidget& parent, const char* skinFile, bool show) {
  // Stored before the view is made, because its creation runs OnLoad, which parses this file.
  m_skinFile = skinFile;
  Show(show);
  return CreateInWidget(parent);
}

// ---- load and close ----

bool CGUISkinWindow::OnLoad(GUI::IWindowCreateEvent& event) {
  // The SKIN element applies the skin's own opacity during the parse.
  m_opacity = 1.0f;
  bool result = m_eventsHandler.OnCreate(event);
  SetFocusOnMouseOver(false);
  if (result) {
    // Puts the invoker's refresh time among the model's objects before the parse, so it is already
    // there when the skin's elements are handled.
    auto* modelThread = new Runtime::CDynamicObject();
    modelThread->AddInterface<Core::IRefreshTime>(&m_modelInvoker, false);
    m_skinData.GetModel().GetAllObjects().Add("model_thread", modelThread, true);

    m_screenCutReported = false;
    const bool parsed = m_factory.Parse(m_skinFile.GetString());
    // Read before the log is cleared. A parse that returns true still fails the load if it logged
    // an error; warnings do not.
    const int errors = m_log.GetCount(Core::IMessageLog::kError);
    if (m_showReport) ShowSkinParsingReport(m_log, NativeWindow(), m_showWarnings, m_showInfos);
    const Core::C2DPoint size = GetSize();
    // One missing side replaces both: 300 x 0 becomes 20 x 20.
    if (size.x == 0 || size.y == 0) SetSize(Core::C2DPoint(20, 20));
    result = parsed && errors == 0;
    if (result) {
      GUI::CResourcesManager::GetInstance().ReleaseAll(false);
      CSkinModel& model = m_skinData.GetModel();
      // Applied before the two change commands are connected, so restoring values is neither
      // announced nor marked as a user's change.
      model.SetState(m_savedState);
      model.GetPersistentChangeEvent().Connect(m_modelChangedCommand);
      model.GetTrackedChangeEvent().Connect(m_changeMarkCommand);
      m_log.Clear();
      m_modelInvoker.Start();
      // With priority 0 the serializer does not run on the timer thread, which therefore stays
      // off.
      if (m_skinData.GetRefreshPriority() != 0) m_timerThread.SetEnabled(true);
      SetLoaded(true);
    } else {
      // m_loaded is still false here, so a later KeepModelState leaves the saved values alone.
      m_log.Clear();
    }
  }
  ResetAfterLoad();
  return result;
}

// Runs after failed loads too. Forgetting which files exist lets the next load notice files added
// or removed meanwhile.
void CGUISkinWindow::ResetAfterLoad() {
  m_parser.Reset();
  m_parser.ClearFileExistsCache();
  m_factory.Reset();
}

void CGUISkinWindow::OnClose(GUI::IEvent& event) {
  // Has to come before TearDown, which empties the model the values are read from.
  KeepModelState();
  m_eventsHandler.OnDestroy(event);
  TearDown();
}

void CGUISkinWindow::KeepModelState() const {
  if (m_loaded && IsCreated()) const_cast<CGUISkinData&>(m_skinData).GetModel().GetState(m_savedState);
}

// The refreshing stops first, so that no timer or batched command works on a model being taken
// apart. The change commands go next, so values changing during the teardown are not reported.
void CGUISkinWindow::TearDown() {
  m_timerThread.SetEnabled(false);
  m_modelInvoker.Stop();
  m_modelInvoker.ClearPending();
  CSkinModel& model = m_skinData.GetModel();
  model.GetPersistentChangeEvent().Disconnect(&m_modelChangedCommand);
  model.GetTrackedChangeEvent().Disconnect(&m_changeMarkCommand);
  m_skinData.TearDown();
  // Drops what the teardown itself posted; such commands could refer to objects just deleted.
  m_modelInvoker.ClearPending();
  SetLoaded(false);
}

void CGUISkinWindow::SetLoaded(bool loaded) {
  // OnClose and the destructor both end here through TearDown, yet listeners hear of the unloading
  // once.
  if (m_loaded == loaded) return;
  m_loaded = loaded;
  m_loadedChanged.Notify();
}

ISkinModelExposure* CGUISkinWindow::PreParseSkinFile(const char* skinFile) {
  const bool parsed = m_factory.PreParse(skinFile);
  const int errors = m_log.GetCount(Core::IMessageLog::kError);
  if (m_showReport) ShowSkinParsingReport(m_log, NativeWindow(), m_showWarnings, m_showInfos);
  // Otherwise OnLoad would count these messages again as its own.
  m_log.Clear();
  return parsed && errors == 0 ? &m_skinData.GetModel().GetExposure() : nullptr;
}

// ---- state ----

bool CGUISkinWindow::Serialize(Serialization::IWriteDataStream& stream) const {
  // Without a loaded skin this changes nothing, and the state last kept or read is written.
  KeepModelState();
  const int version = 2;
  stream.WriteInt("version", version);
  stream.WriteObject("state", m_savedState);
  return true;
}

bool CGUISkinWindow::DeSerialize(const Serialization::IReadDataStream& stream) {
  // Stays 0 when the field is absent, which selects the older layout with the values directly in
  // the stream. A version 2 stream lacking "state" clears the old values instead of keeping them.
  int version = 0;
  const bool hasVersion = stream.ReadInt("version", &version);
  if (version >= 2) {
    if (!stream.ReadObject("state", m_savedState)) m_savedState.Clear();
  } else {
    m_savedState.Clear();
    m_savedState.DeSerialize(stream);
  }
  CSkinModel& model = m_skinData.GetModel();
  // Restoring a state is no user change: nothing is marked meanwhile.
  model.GetTrackedChangeEvent().Disconnect(&m_changeMarkCommand);
  model.SetState(m_savedState);
  // Before a load the command stays disconnected; OnLoad connects it after applying the same
  // state.
  if (m_loaded) model.GetTrackedChangeEvent().Connect(m_changeMarkCommand);
  return hasVersion;
}

// ---- changes and gestures ----

void CGUISkinWindow::OnModelChanged() {
  if (!IsCreated()) return;
  GetThreadInvoker().Post(new Core::TCommand<CGUISkinWindow>(this, &CGUISkinWindow::NotifyModelChanged), true);
}

void CGUISkinWindow::OnGestureEnd() {
  // The mark is cleared when a gesture begins and set by each tracked change. A click that changes
  // nothing records no step, a drag with thirty changes records one, and changes made between
  // gestures are forgotten at the next begin.
  if (!m_changeMark) return;
  m_changeMark = false;
  if (m_history) m_history->RecordState();
}

// ---- appearance ----

void CGUISkinWindow::SetRefreshPriority(int priority) {
  if (priority == m_skinData.GetRefreshPriority()) return;
  m_skinData.SetRefreshPriority(priority);
  // Only exchanges the provider under the serializer; the model keeps its pointer to the
  // serializer and notices nothing.
  if (priority == 1 || priority == 2) {
    m_timerSerializer.SetTimerProvider(&m_timerThread);
  } else {
    m_timerSerializer.SetTimerProvider(&GetTimerProvider());
  }
}

void CGUISkinWindow::SetBackground(Graphics::C2DGraphicsBase* background) {
  // Takes ownership and deletes the previous background; null leaves none.
  m_background.reset(background);
  if (m_background) m_background->SetSize(GetSize());
}

void CGUISkinWindow::SetSize(const Core::C2DPoint& size) {
  const int largest = Core::InputLimits::kMaxElementExtent;
  const Core::C2DPoint asked(std::min(size.x, largest), std::min(size.y, largest));
  // A window larger than its screen shows no more; whether the SKIN gives the
  // size or its content does, the content beyond is clipped.
  const Core::C2DPoint screen = ScreenSize();
  // On a 1920 x 1080 screen, 1950 x 700 becomes 1920 x 700, provided the fixed limit is no lower.
  // The warning compares with the size after that limit, so a cut by the limit alone is silent.
  const Core::C2DPoint cut(std::min(asked.x, screen.x), std::min(asked.y, screen.y));
  if (cut != asked && !m_screenCutReported) {
    m_screenCutReported = true;
    const std::string text = "SKIN: the content is " + std::to_string(asked.x) + " x " + std::to_string(asked.y) +
                             ", larger than the screen; the window is cut to " + std::to_string(cut.x) + " x " +
                             std::to_string(cut.y) + ".";
    m_log.Log(Core::IMessageLog::kWarning, text.c_str(), 0);
  }
  CCustomWidget::SetSize(cut);
}

// The screen under the middle of the native window, else the main screen.
Core::C2DPoint CGUISkinWindow::ScreenSize() const {
  namespace Native = Platform::Native;
  // Stays in use without a native window, or when its middle lies on no screen.
  Native::NSize size = Native::MainScreenFrame().size;
  if (Native::CWindow* window = NativeWindow()) {
    const Native::NRect frame = Native::Frame(window);
    const Native::NPoint middle =
        Native::MakePoint(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    for (const Native::NRect& screen : Native::Screens()) {
      if (Native::PointInRect(middle, screen)) {
        size = screen.size;
        break;
      }
    }
  }
  // At least 1, so that a screen reported as empty cannot cut the window to nothing.
  return Core::C2DPoint(std::max(1, static_cast<int>(size.width)), std::max(1, static_cast<int>(size.height)));
}

Graphics::I2DGraphics* CGUISkinWindow::GetGraphics() { return m_background.get(); }

Platform::Native::CWindow* CGUISkinWindow::NativeWindow() const { return IsCreated() ? GetNativeWindow() : nullptr; }

void CGUISkinWindow::SetOpacity(float opacity) {
  const float old = m_opacity;
  // Stored even without a native window, so that ApplyOpacity can bring it into effect later. An
  // opacity of 0.5 gives alpha (110 + 35.5) / 255, about 0.571.
  m_opacity = opacity;
  Platform::Native::CWindow* window = NativeWindow();
  if (!window) return;
  // Single precision throughout: opacity 0 gives about 0.139, opacity 1 a
  // little more than 1.
  const float alpha = (220.0f * opacity + 35.5f) * (1.0f / 255.0f);
  if (GUI::CWindowBase* toolkit = GUI::CWindowBase::GetWindowFromNative(window)) {
    toolkit->SetOpacity(alpha);
  } else {
    Platform::Native::SetAlphaValue(window, alpha);
  }
  // ApplyOpacity passes the stored value back in, so re-applying it notifies nobody.
  if (old != opacity) m_opacityChanged.Notify();
}

float CGUISkinWindow::GetOpacity() const {
  if (Platform::Native::CWindow* window = NativeWindow()) {
    GUI::CWindowBase* toolkit = GUI::CWindowBase::GetWindowFromNative(window);
    // Only full opacity is read from the window; otherwise the stored value is returned, not the
    // mapped alpha.
    const bool opaque = toolkit ? !toolkit->IsTransparent() : Platform::Native::AlphaValue(window) == 1.0;
    if (opaque) return 1.0f;
  }
  return m_opacity;
}

// The alpha belongs to the native window, not to this widget, so it is set again once the default
// handling of the view change is done.
void CGUISkinWindow::CEventsTarget::OnViewChanged(GUI::IEvent& event) {
  GUI::CWidgetEventsTarget::OnViewChanged(event);
  m_window.ApplyOpacity();
}

// ---- context clicks ----

void CGUISkinWindow::RunContextCommand() {
  if (m_contextCommand) m_contextCommand->Execute();
}

// Neither click reaches the default handling, whether or not a command ran.
void CGUISkinWindow::CContextTarget::OnRightButtonDown(GUI::IMouseEvent&) { m_window.RunContextCommand(); }

void CGUISkinWindow::CContextTarget::OnLeftButtonDown(GUI::IMouseEvent& event) {
  // Control with the left button is the Mac's other context click; without Control nothing runs.
  if (event.IsModifierDown(GUI::kModifierControl)) m_window.RunContextCommand();
}

}  // namespace SkinEngine
}  // namespace Nimbal
