#pragma once
// Audio files through libsndfile (opened by the first Open, SndfileLibrary.h),
// read and written a block at a time in channel-separate buffers: any file
// libsndfile reads comes in, 32-bit float WAV (RF64 beyond 4 GiB) goes out.
// All operations: [main].

#include <cstdint>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace Tools {
namespace PluginHostTool {

class COutputFile;
struct SSndfileFunctions;

class CAudioReader {
public:
  CAudioReader() = default;
  CAudioReader(const CAudioReader&) = delete;
  CAudioReader& operator=(const CAudioReader&) = delete;
  ~CAudioReader();

  // Refuses files without audio, with a damaged header or at a rate outside
  // [minRate, maxRate].
  bool Open(const std::string& path, int minRate, int maxRate, std::string* error);
  // What the file's header and length disagree on ("" when nothing).
  const std::string& GetWarning() const { return m_warning; }
  int GetRate() const { return m_rate; }
  int GetChannels() const { return m_channels; }
  int64_t GetFrames() const { return m_frames; }
  // The next `frames` frames into channels[0 … GetChannels() - 1]; what the
  // file no longer holds reads as silence. Returns the frames actually read.
  int Read(float* const* channels, int frames);

private:
  const SSndfileFunctions* m_sf = nullptr;
  SNDFILE* m_file = nullptr;
  int m_rate = 0;
  int m_channels = 0;
  int64_t m_frames = 0;
  std::string m_warning;
  std::vector<float> m_interleaved;
};

// Whether `frames` of `channels` 32-bit samples outgrow what a WAV file's
// 32-bit sizes can hold, so that the output must be RF64.  [any]
bool NeedsRF64(int64_t frames, int channels);

class CAudioWriter {
public:
  CAudioWriter() = default;
  CAudioWriter(const CAudioWriter&) = delete;
  CAudioWriter& operator=(const CAudioWriter&) = delete;
  ~CAudioWriter();

  // Writes into the output file's temporary file (not closing its descriptor):
  // WAV, or RF64 when `frames` would outgrow it (a WAV after all when fewer
  // frames come and they fit).
  bool Open(COutputFile& file, int rate, int channels, int64_t frames, std::string* error);
  // Samples are gathered and written in large pieces, so that small blocks
  // cost no system call each; a failure shows at the write that sends them.
  bool Write(const float* const* channels, int frames, std::string* error);
  // Writes what is gathered and completes the header; the output file is then
  // ready to commit.
  bool Close(std::string* error);

private:
  bool Flush(std::string* error);

  const SSndfileFunctions* m_sf = nullptr;
  SNDFILE* m_file = nullptr;
  int m_channels = 0;
  std::string m_path;
  std::vector<float> m_interleaved;  // room for the frames gathered, not yet written
  size_t m_gathered = 0;             // frames in m_interleaved
};

}  // namespace PluginHostTool
}  // namespace Tools
