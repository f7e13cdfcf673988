#pragma once
// The render of `plugin-host render`, paced by its caller instead of running
// flat out: the live editor hands it the stretch of time that has passed, and
// the audio thread renders just that much. The same options, checks and files
// as the render command. All: [main].

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "Tools/PluginHostTool/Arguments.h"

namespace PluginHost {
namespace Host {
class CBundle;
class CInstance;
}  // namespace Host
}  // namespace PluginHost

namespace Tools {
namespace PluginHostTool {

class CRender;

class CPacedRender {
public:
  // Without -i or --generate the input is silence, for up to a day.
  CPacedRender(const SOptions& options, std::ostream& out, std::ostream& err);
  ~CPacedRender();
  CPacedRender(const CPacedRender&) = delete;
  CPacedRender& operator=(const CPacedRender&) = delete;

  // Loads the bundle, makes the instance, restores and sets what the options
  // ask for, opens the input and the outputs.
  bool Prepare(std::string* error);
  PluginHost::Host::CInstance& GetInstance();
  const PluginHost::Host::CBundle& GetBundle() const;
  int GetRate() const;

  // Starts the instance's audio thread on the render loop.
  bool Start(std::string* error);
  // Hands over the blocks that start before `frame` (as far as the ring has
  // room) and writes out those rendered, without waiting for any.
  bool RenderUntil(int64_t frame, std::string* error);
  // Renders flat out, as the render command does, until the blocks that start
  // before `frame` are written (or the input ends).
  bool RenderThrough(int64_t frame, std::string* error);
  // The whole input is rendered and written.
  bool AtEnd() const;
  int64_t GetRendered() const;  // frames written so far
  std::string FormatSeconds(int64_t frames) const;

  // Stops the loop after the block it renders, writes what was rendered,
  // saves the state when asked, puts every file in its place and prints what
  // it wrote. Once.
  bool Finish(std::string* error);

private:
  std::unique_ptr<CRender> m_render;
  bool m_started = false;
};

// The render command: renders the input through the bundle into the outputs
// the options name, flat out.  [main]
int RunRender(const SOptions& options, std::ostream& out, std::ostream& err);

}  // namespace PluginHostTool
}  // namespace Tools
