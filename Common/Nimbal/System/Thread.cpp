/*
 * Start hands the new thread a heap copy of its body and user data, and RunThread frees that copy
 * before calling the body. The handle and the joinable flag are shared under m_lock: Start sets
 * both, Join clears the flag. CCommandThread takes the same path with itself as the user data.
 */
#include "Nimbal/System/Thread.h"

#include <errno.h>

namespace Nimbal {
namespace System {

namespace {

// What the new thread needs, copied at Start so that the thread never reads
// the object's fields while its owner may be changing or destroying them.
struct CStartData {
  CThread::Body body;
  void* userData;
};

void* RunThread(void* argument) {
  CStartData* start = static_cast<CStartData*>(argument);
  const CStartData data = *start;
  delete start;
  if (data.body != nullptr) data.body(data.userData);
  return nullptr;
}

}  // namespace

CThread::CThread(Body body, void* userData, bool start)
    : m_handle(), m_joinable(false), m_userData(userData), m_body(body) {
  if (start) Start();
}

CThread::~CThread() { m_body = nullptr; }

int CThread::Start() {
  Nimbal::Core::CAutoLock lock(m_lock);
  CStartData* data = new CStartData{m_body, m_userData};
  ThreadHandle handle;
  const int result = pthread_create(&handle, nullptr, &RunThread, data);
  if (result != 0) {
    // No thread came into being to free the copy, so it is freed here.
    delete data;
    return result;
  }
  m_handle = handle;
  m_joinable = true;
  return 0;
}

int CThread::Cancel() { return ENOTSUP; }

bool CThread::IsCurrentThread() const {
  Nimbal::Core::CAutoLock lock(m_lock);
  return m_joinable && pthread_equal(m_handle, pthread_self()) != 0;
}

int CThread::Join(int timeoutMs) {
  ThreadHandle handle;
  {
    Nimbal::Core::CAutoLock lock(m_lock);
    if (!m_joinable) return ESRCH;
    handle = m_handle;
  }
  // Waits without m_lock: a body calling IsCurrentThread needs that lock, and could otherwise
  // never end.
  const int result = timeoutMs == -1 ? pthread_join(handle, nullptr) : pthread_tryjoin_np(handle, nullptr);
  if (result == 0) {
    Nimbal::Core::CAutoLock lock(m_lock);
    // Another Start may have stored a newer handle during the wait; that thread is still unjoined,
    // so its flag stays set.
    if (pthread_equal(m_handle, handle) != 0) m_joinable = false;
  }
  return result;
}

ThreadHandle CThread::GetCurrentThreadId() { return pthread_self(); }

bool CThread::IsSameThread(ThreadHandle a, ThreadHandle b) { return pthread_equal(a, b) != 0; }

void CThread::JoinThread(ThreadHandle handle) { pthread_join(handle, nullptr); }

// The base gets start false because m_command is not yet constructed at that point, and a thread
// started there could read it too early.
CCommandThread::CCommandThread(Nimbal::Core::ICommand* command, bool owned, bool start)
    : CThread(&CCommandThread::RunCommand, this, false), m_command(command, owned) {
  if (start) Start();
}

CCommandThread::~CCommandThread() {}

void CCommandThread::RunCommand(void* self) {
  Nimbal::Core::ICommand* command = static_cast<CCommandThread*>(self)->m_command.Get();
  if (command != nullptr) command->Execute();
}

}  // namespace System
}  // namespace Nimbal
