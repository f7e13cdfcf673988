#pragma once
// Output refresh pacing: decides when the outputs of the signal processing
// (meters, curves, strings) are next handed to the editor, by counting
// processed samples against a period of sample rate / refresh rate samples.
//
// The synchroniser runs on the audio thread (AddProcessedSamples,
// IsTimeToUpdate, Reset) and on the thread that sets the sample rate, which the
// host never overlaps with rendering. No locks, no allocation.

namespace Nimbal {
namespace Audio {
namespace DSP {

class IOutputDataSync {
public:
  virtual bool IsTimeToUpdate() const = 0;               // [audio]
  virtual void Reset() = 0;                              // [audio]
  virtual void SetRefreshRate(double refreshRate) = 0;  // [main]
  virtual double GetRefreshRate() const = 0;            // [any]
  virtual ~IOutputDataSync() {}
};

class COutputDataSync : public virtual IOutputDataSync {
public:
  COutputDataSync() {}
  ~COutputDataSync() override {}

  // True when the samples counted since the last Reset reach the period.
  bool IsTimeToUpdate() const override { return m_counter >= m_period; }
  void Reset() override { m_counter = 0; }
  // Stores the rate and recomputes the period; the count does not change.
  void SetRefreshRate(double refreshRate) override;
  double GetRefreshRate() const override { return m_refreshRate; }

  // Stores the sample rate, recomputes the period and makes the next check
  // report a refresh as due (the first block after a rate change publishes).  [main]
  void SetSampleRate(double sampleRate);
  double GetSampleRate() const { return m_sampleRate; }
  // Counts processed samples; the count stops at the largest int instead of
  // wrapping. Negative counts are ignored.  [audio]
  void AddProcessedSamples(int count);

  int GetPeriod() const { return m_period; }
  int GetCounter() const { return m_counter; }

private:
  void UpdatePeriod();

  int m_counter = 0;
  int m_period = 0;
  double m_refreshRate = 0.0;
  double m_sampleRate = 0.0;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
