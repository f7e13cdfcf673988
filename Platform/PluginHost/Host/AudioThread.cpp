/*
 * Passes one job at a time to a worker thread through a single slot, m_job, under one mutex: Start
 * fills the slot, Loop runs the job and empties it, and Wait sleeps until it is empty.
 */
#include "Platform/PluginHost/Host/AudioThread.h"

namespace PluginHost {
namespace Host {

CAudioThread::CAudioThread() : m_thread([this] { Loop(); }) {}

CAudioThread::~CAudioThread() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void CAudioThread::Run(Job job, void* argument) {
  Start(job, argument);
  Wait();
}

void CAudioThread::Start(Job job, void* argument) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_job = job;
  m_argument = argument;
  m_wake.notify_one();
}

void CAudioThread::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return m_job == nullptr; });
}

void CAudioThread::Loop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_quit || m_job != nullptr; });
    // A pending job is tested before m_quit, so a job started just before destruction still runs.
    if (m_job) {
      Job job = m_job;
      void* argument = m_argument;
      lock.unlock();
      job(argument);
      lock.lock();
      // Cleared only after the job returns, because Wait takes a null m_job as finished.
      m_job = nullptr;
      m_done.notify_one();
    } else if (m_quit) {
      return;
    }
  }
}

}  // namespace Host
}  // namespace PluginHost
