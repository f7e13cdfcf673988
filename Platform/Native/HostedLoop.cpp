#include "Platform/Native/HostedLoop.h"

#include <poll.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "Platform/Native/LivePump.h"
#include "Platform/Native/Presenter.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Presenter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define NIMBAL_ANNOTATE_STACK_SWITCHES 1
#endif

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>

namespace Platform {
namespace Native {

namespace {

// The turns' own stack: deep enough for a skin load started from a menu.
const size_t kTurnStackSize = size_t(8) << 20;
const size_t kGuardSize = 4096;
// Steps given to the menus and dialogs being ended before they are given up on.
const int kMaxEndingSteps = 64;
// Outside a turn a loop sleeps at most this long between looks at its state.
const int kLongestSleepMilliseconds = 50;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CHostedLoop* g_loop = nullptr;
int g_users = 0;

// The sanitizer is told of every switch between the host's stack and the turns'.
void StartSwitch(void** fakeStack, const void* bottom, size_t size) {
#ifdef NIMBAL_ANNOTATE_STACK_SWITCHES
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack;
  (void)bottom;
  (void)size;
#endif
}

void FinishSwitch(void* fakeStack, const void** bottom, size_t* size) {
#ifdef NIMBAL_ANNOTATE_STACK_SWITCHES
  __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack;
  (void)bottom;
  (void)size;
#endif
}

}  // namespace

struct CHostedLoop::SState : public ILivePump {
  std::unique_ptr<CX11Presenter> presenter;
  double wallStart = 0;
  double clockStart = 0;
  char* stack = nullptr;  // mapped, its lowest page a guard
  ucontext_t hostContext = {};
  ucontext_t turnContext = {};
  bool inTurn = false;     // running on the turns' stack
  bool suspended = false;  // the turns' stack waits inside a menu's or a dialog's loop
  bool ending = false;     // EndModals is dismissing them
  const CWindow* closedModal = nullptr;  // the dialog EndModals closed last
  const void* hostBottom = nullptr;
  size_t hostSize = 0;
  void* hostFakeStack = nullptr;
  void* turnFakeStack = nullptr;

  char* StackBottom() const { return stack + kGuardSize; }
  size_t StackSize() const { return kTurnStackSize - kGuardSize; }

  double Now() const { return std::max(AbsoluteTimeNow(), clockStart + (WallSeconds() - wallStart)); }

  void DrawAll() {
    for (CWindow* window : OrderedWindows()) DisplayIfNeeded(window);
  }

  // As a live pump: the display's input and the wall clock's time; a dialog
  // being ended is closed as its close box would.
  double Turn() override {
    presenter->ProcessEvents();
    if (ending && IsInModalSession()) {
      // First as its close box would; a dialog that goes on after that is stopped.
      CWindow* modal = ModalWindow();
      if (modal != nullptr && modal != closedModal) {
        closedModal = modal;
        Close(modal);
      } else {
        StopModal(0);
      }
    }
    return Now();
  }

  // Where a menu or dialog would wait: inside a turn the host gets its thread
  // back; outside one, the thread sleeps on the display as a live loop's would.
  void Wait(double until, int wakeFd) override {
    DrawAll();
    if (inTurn) {
      Yield();
      return;
    }
    if (ending) return;
    int timeout = kLongestSleepMilliseconds;
    if (presenter->HasQueuedEvents()) {
      timeout = 0;
    } else if (std::isfinite(until)) {
      const double left = until - Now();
      timeout = std::min(timeout, std::max(0, int(std::ceil(left * 1000.0))));
    }
    pollfd waits[2] = {{presenter->ConnectionFd(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    poll(waits, wakeFd >= 0 ? 2 : 1, timeout);
  }

  // A menu opened in a turn waits as dialogs do; one opened outside keeps
  // its own wait.
  bool WaitInMenu() override {
    if (!inTurn) return false;
    DrawAll();
    Yield();
    return true;
  }

  void RunTurn() {
    RunUntil(Turn());
    DrawAll();
  }

  // From the host's stack onto the turns', until the turn ends or waits.
  void Resume() {
    StartSwitch(&hostFakeStack, StackBottom(), StackSize());
    swapcontext(&hostContext, &turnContext);
    FinishSwitch(hostFakeStack, nullptr, nullptr);
  }

  // From the turns' stack back to the host's; returns at the next Resume.
  void Yield() {
    suspended = true;
    inTurn = false;
    StartSwitch(&turnFakeStack, hostBottom, hostSize);
    swapcontext(&turnContext, &hostContext);
    FinishSwitch(turnFakeStack, &hostBottom, &hostSize);
    inTurn = true;
    suspended = false;
  }

  static void Entry();
};

void CHostedLoop::SState::Entry() {
  SState& state = *g_loop->m_state;
  FinishSwitch(nullptr, &state.hostBottom, &state.hostSize);
  state.inTurn = true;
  state.RunTurn();
  state.inTurn = false;
  // This stack's frames are done with: a later turn starts afresh on it.
  StartSwitch(nullptr, state.hostBottom, state.hostSize);
  swapcontext(&state.turnContext, &state.hostContext);
}

CHostedLoop::CHostedLoop() : m_state(new SState) {}

CHostedLoop::~CHostedLoop() {
  if (m_state->stack != nullptr) munmap(m_state->stack, kTurnStackSize);
  delete m_state;
}

CHostedLoop* CHostedLoop::Acquire(const char* displayName) {
  if (g_loop != nullptr) {
    ++g_users;
    return g_loop;
  }
  if (WindowPresenter() != nullptr) return nullptr;
  std::unique_ptr<CX11Presenter> presenter = CX11Presenter::Open(displayName);
  if (!presenter) return nullptr;
  void* stack = mmap(nullptr, kTurnStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return nullptr;
  mprotect(stack, kGuardSize, PROT_NONE);
  CHostedLoop* loop = new CHostedLoop;
  SState& state = *loop->m_state;
  state.stack = static_cast<char*>(stack);
  state.presenter = std::move(presenter);
  state.wallStart = WallSeconds();
  state.clockStart = AbsoluteTimeNow();
  SetWindowPresenter(state.presenter.get());
  if (LivePump() == nullptr) SetLivePump(&state);
  g_loop = loop;
  g_users = 1;
  return loop;
}

void CHostedLoop::Release() {
  if (--g_users > 0) return;
  EndModals();
  g_loop = nullptr;
  if (LivePump() == m_state) SetLivePump(nullptr);
  // A loop that would not end keeps its stack, which still holds its frames.
  if (m_state->suspended) m_state->stack = nullptr;
  m_state->presenter.reset();
  delete this;
}

CX11Presenter& CHostedLoop::Presenter() { return *m_state->presenter; }

bool CHostedLoop::IsSuspended() const { return m_state->suspended; }

void CHostedLoop::Turn() {
  SState& state = *m_state;
  if (state.inTurn || state.ending) return;
  if (!state.suspended) {
    getcontext(&state.turnContext);
    state.turnContext.uc_stack.ss_sp = state.StackBottom();
    state.turnContext.uc_stack.ss_size = state.StackSize();
    state.turnContext.uc_link = nullptr;
    makecontext(&state.turnContext, &SState::Entry, 0);
  }
  state.Resume();
}

void CHostedLoop::EndModals() {
  SState& state = *m_state;
  if (state.inTurn) return;
  ::Display* dpy = static_cast< ::Display*>(state.presenter->Connection());
  state.ending = true;
  for (int step = 0; state.suspended && step < kMaxEndingSteps; ++step) {
    if (state.presenter->IsTrackingMenu()) {
      // A press far outside every level dismisses a menu.
      XEvent press = {};
      press.xbutton.type = ButtonPress;
      press.xbutton.display = dpy;
      press.xbutton.button = Button1;
      press.xbutton.x_root = -32768;
      press.xbutton.y_root = -32768;
      XPutBackEvent(dpy, &press);
    }
    state.Resume();
  }
  state.ending = false;
  state.closedModal = nullptr;
}

}  // namespace Native
}  // namespace Platform
