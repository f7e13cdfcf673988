/*
 * Keeps lists of what one skin, or one collection item, has created, so that it can be unbound and
 * later deleted in a fixed order. The Add methods fill the lists in creation order; Clear walks
 * them to unbind but leaves cells and widgets listed, and TearDown calls Clear before it deletes
 * them. Captures are counted apart: capture objects and nested UI objects share two commands and
 * one depth counter, which turns overlapping gestures into a single begin and a single end.
 */
#include "Nimbal/SkinEngine/UI/GUISkinData.h"

#include <algorithm>

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Layout/LayoutCell.h"
#include "Nimbal/SkinEngine/UI/SkinWidgetOpenList.h"

namespace Nimbal {
namespace SkinEngine {

CGUISkinData::CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log)
    : m_model(timers, invoker, log),
      m_beginCommand(this, &CGUISkinData::OnBeginCapture),
      m_endCommand(this, &CGUISkinData::OnEndCapture) {}

CGUISkinData::~CGUISkinData() { TearDown(); }

void CGUISkinData::AddFontFile(const char* file) { m_fontFiles.emplace_back(file ? file : ""); }

void CGUISkinData::AddCreatedWidget(GUI::IChildCreate* widget) {
  if (widget) m_createdWidgets.push_back(widget);
}

void CGUISkinData::AddLightWidget(GUI::ILightWidget* widget) {
  if (widget) m_lightWidgets.push_back(widget);
}

void CGUISkinData::AddRootCell(Layout::ILayoutCell* cell) {
  if (cell) m_rootCells.push_back(cell);
}

void CGUISkinData::AddTearDownCommand(Core::ICommand* command) {
  if (command) m_tearDownCommands.push_back(command);
}

void CGUISkinData::AddPendingCommand(Core::ICommand* command) {
  if (command) m_pendingCommands.emplace_back(command);
}

void CGUISkinData::AddCaptureObject(Core::IConstCapture* capture) {
  if (!capture) return;
  m_captureObjects.push_back(capture);
  capture->GetBeginCaptureEventProvider().Connect(m_beginCommand);
  capture->GetEndCaptureEventProvider().Connect(m_endCommand);
}

void CGUISkinData::RemoveCaptureObject(Core::IConstCapture* capture) {
  if (!capture) return;
  m_captureObjects.remove(capture);
  capture->GetBeginCaptureEventProvider().Disconnect(&m_beginCommand);
  capture->GetEndCaptureEventProvider().Disconnect(&m_endCommand);
}

void CGUISkinData::AddUIObject(ISkinUI* object) {
  // Connected to itself, this object's own begin notification would raise its count again.
  if (!object || object == this) return;
  m_uiObjects.push_back(object);
  object->GetBeginCaptureEventProvider().Connect(m_beginCommand);
  object->GetEndCaptureEventProvider().Connect(m_endCommand);
}

// An item that goes away in the middle of a gesture ends its part of it, so
// that the aggregated capture cannot stay open for ever.
void CGUISkinData::RemoveUIObject(ISkinUI* object) {
  auto it = std::find(m_uiObjects.begin(), m_uiObjects.end(), object);
  if (it == m_uiObjects.end()) return;
  m_uiObjects.erase(it);
  object->GetBeginCaptureEventProvider().Disconnect(&m_beginCommand);
  object->GetEndCaptureEventProvider().Disconnect(&m_endCommand);
  // Asked after the disconnect, so the object's own end can no longer arrive and be counted a
  // second time.
  if (object->IsCaptured()) OnEndCapture();
}

void CGUISkinData::OnBeginCapture() {
  // Two overlapping gestures take the depth through 1, 2, 1, 0: only the first begin and the last
  // end are notified.
  if (++m_captureDepth == 1) m_beginCapture.Notify();
}

void CGUISkinData::OnEndCapture() {
  // An end may arrive after ReleaseCaptures zeroed the depth; going to -1 would make the next
  // begin stop at 0, unannounced.
  if (m_captureDepth <= 0) return;
  if (--m_captureDepth == 0) m_endCapture.Notify();
}

void CGUISkinData::ReleaseCaptures() {
  for (Core::IConstCapture* capture : m_captureObjects) {
    capture->GetBeginCaptureEventProvider().Disconnect(&m_beginCommand);
    capture->GetEndCaptureEventProvider().Disconnect(&m_endCommand);
  }
  m_captureObjects.clear();
  // Dropped without an end notification; when TearDown then calls Clear, the ends of captured UI
  // objects find 0 and are ignored.
  m_captureDepth = 0;
}

void CGUISkinData::Clear() {
  // Layout stops first: every item leaving a group would otherwise lay the
  // whole tree out again, making a close quadratic in the items.
  for (auto it = m_rootCells.rbegin(); it != m_rootCells.rend(); ++it) (*it)->EnableLayout(false);
  m_model.DisconnectObjects();
  // Items still listed after the model let go of its collections are cleared here.
  const std::list<ISkinUI*> objects(m_uiObjects);
  for (ISkinUI* object : objects) {
    // Unhooked first, so nothing the object notifies while disconnecting reaches the counter. This
    // erases from m_uiObjects, hence the loop over a copy.
    RemoveUIObject(object);
    object->Disconnect();
  }
  for (auto it = m_rootCells.rbegin(); it != m_rootCells.rend(); ++it) (*it)->Detach();
  for (auto it = m_lightWidgets.rbegin(); it != m_lightWidgets.rend(); ++it) (*it)->SetParent(nullptr, false);
  // Each re-binds one widget to its placeholder before the model's objects go.
  std::list<std::unique_ptr<Core::ICommand>> pending;
  // Emptied before the run, so each command executes once even if it leads back into Clear.
  pending.swap(m_pendingCommands);
  for (std::unique_ptr<Core::ICommand>& command : pending) command->Execute();
}

// The lists of created things end empty, so the destructor's call after an earlier TearDown finds
// nothing left to delete.
void CGUISkinData::TearDown() {
  ReleaseCaptures();
  Clear();
  m_model.Clear();
  for (auto it = m_rootCells.rbegin(); it != m_rootCells.rend(); ++it) delete *it;
  m_rootCells.clear();
  // Run in the order added, after the cells are gone but while the widgets still exist; the
  // commands themselves are not deleted here.
  const std::vector<Core::ICommand*> commands(std::move(m_tearDownCommands));
  m_tearDownCommands.clear();
  for (Core::ICommand* command : commands) command->Execute();
  for (auto it = m_createdWidgets.rbegin(); it != m_createdWidgets.rend(); ++it) delete *it;
  m_createdWidgets.clear();
  for (auto it = m_lightWidgets.rbegin(); it != m_lightWidgets.rend(); ++it) delete *it;
  m_lightWidgets.clear();
  for (const std::string& file : m_fontFiles) Graphics::RemoveFontFile(file.c_str());
  m_fontFiles.clear();
}

// Works from the widget list, so it has to run before TearDown empties it.
void CGUISkinData::RemoveFromOpenList(ISkinWidgetOpenList& list) {
  for (GUI::IChildCreate* widget : m_createdWidgets) list.RemoveOpenCommand(widget);
}

}  // namespace SkinEngine
}  // namespace Nimbal
