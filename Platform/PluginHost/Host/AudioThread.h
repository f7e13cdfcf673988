#pragma once
// The host's audio thread: one worker that runs the jobs handed to it, one at a
// time. Run waits for its job; Start returns at once and Wait joins the job
// later, for a host that feeds a longer job (a render loop) meanwhile.
// Rendering on its own thread puts the plug-in in the same position as under a
// real host: render never runs on the thread that created the instance.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace PluginHost {
namespace Host {

class CAudioThread {
public:
  using Job = void (*)(void* argument);

  CAudioThread();
  CAudioThread(const CAudioThread&) = delete;
  CAudioThread& operator=(const CAudioThread&) = delete;
  // Ends and joins the thread.  [main]
  ~CAudioThread();

  // Runs job(argument) on the audio thread and returns when it has finished.
  // The hand-over allocates nothing.  [main]
  void Run(Job job, void* argument);
  // Hands job(argument) to the audio thread without waiting; every Start is
  // followed by one Wait before the next job.  [main]
  void Start(Job job, void* argument);
  // Returns once the started job has finished.  [main]
  void Wait();
  std::thread::id GetID() const { return m_thread.get_id(); }  // [any]

private:
  void Loop();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  Job m_job = nullptr;
  void* m_argument = nullptr;
  bool m_quit = false;
  std::thread m_thread;
};

}  // namespace Host
}  // namespace PluginHost
