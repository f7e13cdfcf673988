/*
 * Moves audio between files and channel-separate float buffers through the function table
 * SndfileFunctions returns. The reader opens a file, checks its channels, rate and length, and
 * then deals out blocks padded with silence. The writer takes Open, any number of Write calls and
 * then Close; Write interleaves into a buffer that Flush sends to libsndfile whenever it is full.
 * Close sends the remainder and is the step that reports whether the file was completed.
 */
#include "Tools/PluginHostTool/AudioFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Tools/PluginHostTool/OutputFile.h"
#include "Tools/PluginHostTool/SndfileLibrary.h"

namespace Tools {
namespace PluginHostTool {

namespace {

// More channels than any bundle takes: a larger count is a damaged header.
const int kMaxChannels = 64;
// Samples the writer gathers before it writes them: 64 KiB, few system calls
// and little cache taken from the render.
const size_t kWriteSamples = 16 * 1024;

}  // namespace

// Also closes the file when Open refused it after sf_open had succeeded, since those returns leave
// the handle in m_file.
CAudioReader::~CAudioReader() {
  if (m_file) m_sf->sf_close(m_file);
}

bool CAudioReader::Open(const std::string& path, int minRate, int maxRate, std::string* error) {
  std::string reason;
  m_sf = SndfileFunctions(&reason);
  if (m_sf == nullptr) {
    *error = "cannot read \"" + path + "\": " + reason;
    return false;
  }
  // libsndfile wants the format field zero when it opens a file for reading, apart from raw data.
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  m_file = m_sf->sf_open(path.c_str(), SFM_READ, &info);
  // There is no handle after a failed open, so the null argument asks for the library's latest
  // general error.
  if (!m_file) {
    *error = "cannot read \"" + path + "\": " + m_sf->sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.channels > kMaxChannels) {
    *error = "\"" + path + "\" has " + std::to_string(info.channels) + " channels, which this host does not take";
    return false;
  }
  if (info.samplerate < minRate || info.samplerate > maxRate) {
    *error = "\"" + path + "\" is at " + std::to_string(info.samplerate) + " Hz; this host takes " +
             std::to_string(minRate) + " to " + std::to_string(maxRate) + " Hz";
    return false;
  }
  // libsndfile trims the sizes a header claims to what the file holds and
  // notes each in its log as "… (should be …)".
  char log[4096] = {0};
  m_sf->sf_command(m_file, SFC_GET_LOG_INFO, log, sizeof(log));
  const bool damaged = std::strstr(log, "should be") != nullptr;
  if (info.frames <= 0 || info.frames == SF_COUNT_MAX) {
    *error = "\"" + path + "\" holds no audio" +
             (damaged ? std::string(" (its header does not match its length)") : std::string());
    return false;
  }
  // Missing data is only a warning as long as some frames are left; the frame count used from here
  // on is the one libsndfile reports.
  if (damaged) {
    m_warning = "\"" + path + "\" is shorter than its header says (damaged or cut); rendering the " +
                std::to_string(info.frames) + " samples it holds";
  }
  m_rate = info.samplerate;
  m_channels = info.channels;
  m_frames = info.frames;
  return true;
}

// Frame s of channel c lies at s * channels + c: in stereo, frame 3 of channel 1 is sample 7. When
// 512 frames are asked for and 200 are left, samples 200 to 511 become zero and 200 is returned.
int CAudioReader::Read(float* const* channels, int frames) {
  m_interleaved.resize(size_t(frames) * size_t(m_channels));
  sf_count_t got = m_file ? m_sf->sf_readf_float(m_file, m_interleaved.data(), frames) : 0;
  if (got < 0) got = 0;
  for (int c = 0; c < m_channels; ++c) {
    for (int s = 0; s < frames; ++s) channels[c][s] = s < got ? m_interleaved[size_t(s) * m_channels + c] : 0.0f;
  }
  return int(got);
}

// Closes without Flush, so samples still gathered are dropped when a render is abandoned before
// Close.
CAudioWriter::~CAudioWriter() {
  if (m_file) m_sf->sf_close(m_file);
}

bool NeedsRF64(int64_t frames, int channels) {
  // The RIFF size counts the data and every chunk before it; libsndfile's
  // float WAV header stays far below the margin.
  const uint64_t kHeaderMargin = 4096;
  // Widened to 64 bits before multiplying, with negative counts taken as zero. The largest data
  // size that stays WAV is 4294963199 bytes: in stereo 536870399 frames fit, and one more needs
  // RF64.
  const uint64_t data = uint64_t(frames > 0 ? frames : 0) * uint64_t(channels > 0 ? channels : 0) * sizeof(float);
  return data > uint64_t(UINT32_MAX) - kHeaderMargin;
}

bool CAudioWriter::Open(COutputFile& file, int rate, int channels, int64_t frames, std::string* error) {
  m_path = file.GetPath();
  std::string reason;
  m_sf = SndfileFunctions(&reason);
  if (m_sf == nullptr) {
    *error = "cannot write \"" + m_path + "\": " + reason;
    return false;
  }
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  info.samplerate = rate;
  info.channels = channels;
  info.format = (NeedsRF64(frames, channels) ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_FLOAT;
  m_file = m_sf->sf_open_fd(file.GetDescriptor(), SFM_WRITE, &info, SF_FALSE);
  if (!m_file) {
    *error = "cannot write \"" + m_path + "\": " + m_sf->sf_strerror(nullptr);
    return false;
  }
  m_channels = channels;
  // A render that ends early (the live editor closed) and stays small is a WAV.
  if (NeedsRF64(frames, channels)) m_sf->sf_command(m_file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  return true;
}

bool CAudioWriter::Write(const float* const* channels, int frames, std::string* error) {
  if (m_channels <= 0 || frames <= 0) return true;
  const size_t channelCount = size_t(m_channels);
  // Sized once, in whole frames: three channels give 5461 frames, or 16383 samples. At least one
  // frame of room is kept, without which the loop below could not advance.
  if (m_interleaved.empty()) m_interleaved.resize(std::max(kWriteSamples / channelCount, size_t(1)) * channelCount);
  const size_t room = m_interleaved.size() / channelCount;
  // Straight into the gathering buffer: this runs on every block of a render.
  for (size_t done = 0; done < size_t(frames);) {
    // A full buffer is flushed within the same pass, so there is room here and count is at least
    // 1. In stereo the room is 8192 frames, so blocks of 512 reach the file every sixteenth call.
    const size_t count = std::min(size_t(frames) - done, room - m_gathered);
    float* out = m_interleaved.data() + m_gathered * channelCount;
    if (channelCount == 1) {
      std::memcpy(out, channels[0] + done, count * sizeof(float));
    } else {
      for (size_t c = 0; c < channelCount; ++c) {
        const float* in = channels[c] + done;
        for (size_t s = 0; s < count; ++s) out[s * channelCount + c] = in[s];
      }
    }
    m_gathered += count;
    done += count;
    if (m_gathered == room && !Flush(error)) return false;
  }
  return true;
}

bool CAudioWriter::Flush(std::string* error) {
  if (m_gathered == 0 || m_channels <= 0) return true;
  const sf_count_t frames = sf_count_t(m_gathered);
  const sf_count_t written = m_sf->sf_writef_float(m_file, m_interleaved.data(), frames);
  // Reset before the result is checked, so after a failed write Close does not send the same
  // frames again.
  m_gathered = 0;
  if (written != frames) {
    *error = "cannot write \"" + m_path + "\": " + m_sf->sf_strerror(m_file);
    return false;
  }
  return true;
}

// The handle is closed even when the flush fails, and the flush's reason is then the one reported.
// A second call finds no file and returns true.
bool CAudioWriter::Close(std::string* error) {
  if (!m_file) return true;
  const bool flushed = Flush(error);
  m_sf->sf_write_sync(m_file);
  int result = m_sf->sf_close(m_file);
  m_file = nullptr;
  if (!flushed) return false;
  if (result != 0) {
    *error = "cannot finish \"" + m_path + "\": " + m_sf->sf_error_number(result);
    // The handle is gone by now, so the text comes from the result code.
    return false;
  }
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
