/*
 * Computes the magnitude of recombined crossover bands at one frequency, and copies, stores and
 * records the coefficients this needs. Two flat arrays sized by Allocate hold them: two cascades
 * per crossover, and a fixed stride of m_sectionRoom sections per cascade. SetCrossover fills a
 * slot, SetActiveCrossovers decides how many slots count, and Evaluate walks those from the first
 * crossover up. One pair of templates, WriteValues and ReadValues, defines the value format for
 * both streams and shape records. Copying reuses the existing room, so HasShapeOf has to accept a
 * source before CopyValuesFrom.
 */
#include "Nimbal/Audio/DSP/Algorithm/CrossoverSumResponse.h"

#include <complex>
#include <cstring>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"
#include "Nimbal/Audio/DSP/Algorithm/FiltersCascade.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

namespace {

using Complex = std::complex<double>;

const char kCrossoversName[] = "crossovers";

int HeldRoom(int room) {
  return room < 0 ? 0 : room > CCrossoverSumResponse::kMaxRoom ? CCrossoverSumResponse::kMaxRoom : room;
}

// One cascade's response at z⁻¹ = z1 (z⁻² = z2), feedback added.
Complex CascadeResponse(const CCrossoverSumResponse::SCascade& cascade, const CCrossoverSumResponse::SSection* sections,
                        Complex z1, Complex z2) {
  Complex h = 1.0;
  for (int k = 0; k < cascade.sections; ++k) {
    const CCrossoverSumResponse::SSection& s = sections[k];
    h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
  }
  if (cascade.odd) h *= (cascade.b0 + cascade.b1 * z1) / (1.0 - cascade.a1 * z1);
  return h;
}

void TakeCascade(CCrossoverSumResponse::SCascade& cascade, CCrossoverSumResponse::SSection* sections, int room,
                 const TFiltersCascade<float>& filter) {
  // Sections beyond the room are dropped: a filter using 5 with room for 4 keeps its first 4.
  cascade.sections = filter.usedSections < room ? filter.usedSections : room;
  cascade.odd = filter.useOddStage ? 1 : 0;
  cascade.b0 = filter.oddStage.b0;
  cascade.b1 = filter.oddStage.b1;
  cascade.a1 = filter.oddStage.a1;
  for (int k = 0; k < cascade.sections; ++k) {
    const TFiltersCascade<float>::CSection& from = filter.sections[k];
    sections[k] = CCrossoverSumResponse::SSection{from.b0, from.b1, from.b2, from.a1, from.a2};
  }
}

// Sinks and sources of the values: a shape record, or a byte block.
struct SShapeSink {
  Math::CFunctionShape& shape;
  void operator()(const void* data, int bytes) { shape.AddValues(data, bytes); }
};
struct SShapeSource {
  Math::CFunctionShape::CReader& reader;
  bool operator()(void* data, int bytes) { return reader.NextValues(data, bytes); }
};
struct SBytesSink {
  std::vector<unsigned char>& bytes;
  void operator()(const void* data, int count) {
    const unsigned char* from = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), from, from + count);
  }
};
struct SBytesSource {
  const char* data;
  int size;
  int next = 0;
  bool operator()(void* to, int count) {
    // Comparing with what is left, instead of adding next and count, cannot overflow; a refused
    // read leaves next where it was.
    if (count < 0 || count > size - next) return false;
    if (count > 0) std::memcpy(to, data + next, size_t(count));
    next += count;
    return true;
  }
};

}  // namespace

const char* CCrossoverSumResponse::GetStaticClassId() { return Runtime::ClassIds::CCrossoverSumResponse; }

CCrossoverSumResponse::CCrossoverSumResponse(int crossovers, int sections, bool owned)
    : Math::TNFunctionsAggregate<Math::IFunction>(0, owned) {
  Allocate(crossovers, sections);
}

// IFunction is a virtual base, so this most derived class has to construct it itself. The room
// must exist before CopyCrossovers writes into it.
CCrossoverSumResponse::CCrossoverSumResponse(const CCrossoverSumResponse& other)
    : Math::IFunction(other), Math::TNFunctionsAggregate<Math::IFunction>(other) {
  Allocate(other.m_crossoverRoom, other.m_sectionRoom);
  CopyCrossovers(other);
}

CCrossoverSumResponse::~CCrossoverSumResponse() {}

// Replaces both arrays with zeroed ones, so coefficients held before are gone and no crossover is
// in use afterwards.
void CCrossoverSumResponse::Allocate(int crossovers, int sections) {
  m_crossoverRoom = HeldRoom(crossovers);
  m_sectionRoom = HeldRoom(sections);
  m_active = 0;
  // Never empty arrays, so that every cascade's sections have an address.
  const size_t cascades = size_t(2 * m_crossoverRoom);
  m_cascades.reset(new SCascade[cascades > 0 ? cascades : 1]());
  m_sections.reset(new SSection[cascades * size_t(m_sectionRoom) > 0 ? cascades * size_t(m_sectionRoom) : 1]());
}

void CCrossoverSumResponse::SetCrossover(int crossover, const TFiltersCascade<float>& lowPass,
                                         const TFiltersCascade<float>& allPass) {
  if (crossover < 0 || crossover >= m_crossoverRoom) return;
  // Crossover 3 owns cascades 6 and 7.
  const int low = 2 * crossover, all = low + 1;
  TakeCascade(m_cascades[low], Sections(low), m_sectionRoom, lowPass);
  TakeCascade(m_cascades[all], Sections(all), m_sectionRoom, allPass);
}

void CCrossoverSumResponse::SetActiveCrossovers(int count) {
  // A slot counted here but not yet set has empty cascades with response 1: its low part passes
  // everything and its high part is 0.
  m_active = count < 0 ? 0 : count > m_crossoverRoom ? m_crossoverRoom : count;
}

void CCrossoverSumResponse::SetSampleRate(double sampleRate) {
  if (sampleRate != 0.0) m_invSampleRate = 1.0 / sampleRate;
}

const char* CCrossoverSumResponse::GetTypeId() const { return GetStaticClassId(); }

float CCrossoverSumResponse::Evaluate(float x) const {
  const int members = GetCount();
  if (members == 0) return 0.0f;
  // The last band has no crossover above it, so n members use at most n - 1 crossovers: 3 members
  // with 5 active give c = 2.
  const int c = m_active < members - 1 ? m_active : members - 1;
  const double f = static_cast<double>(x) * m_invSampleRate;
  // Without a crossover the result is the first gain's magnitude at any frequency, so the limit
  // applies only when c > 0.
  if (c > 0 && f > 0.5) return 0.0f;
  const Complex z1 = std::polar(1.0, -kTwoPi * f);
  const Complex z2 = z1 * z1;
  const Math::IFunction* const* gains = m_functions.GetBuffer();

  Complex sum = 0.0;
  Complex through = 1.0;  // H_0 ··· H_(b−1): what reaches crossover b
  for (int b = 0; b <= c; ++b) {
    Complex band = through;
    if (b < c) {
      const int low = 2 * b, all = low + 1;
      const Complex a = CascadeResponse(m_cascades[low], Sections(low), z1, z2);
      const Complex allPass = CascadeResponse(m_cascades[all], Sections(all), z1, z2);
      const Complex lowPart = a * a;
      // The band is taken before through is updated, because band b needs only the high parts of
      // the crossovers below it. Each high part is the all-pass minus the low part, so one
      // crossover with unit gains sums to L + (C - L) = C.
      band = lowPart * through;
      through *= allPass - lowPart;
      // The running sum goes through crossover b's all-pass before band b is added.
      if (b > 0) sum *= allPass;
    }
    // A null gain only leaves its own band out; the crossover has already been applied to through
    // and to the sum.
    if (gains[b] != nullptr) sum += static_cast<double>(gains[b]->Evaluate(x)) * band;
  }
  return static_cast<float>(std::abs(sum));
}

Math::IFunction* CCrossoverSumResponse::Clone() const { return new CCrossoverSumResponse(*this); }

Math::TNFunctionsAggregate<Math::IFunction>* CCrossoverSumResponse::CloneAggregate() const {
  return new CCrossoverSumResponse(*this);
}

Math::TNFunctionsAggregate<Math::IFunction>* CCrossoverSumResponse::CreateEmptyAggregate(bool owned) const {
  return new CCrossoverSumResponse(m_crossoverRoom, m_sectionRoom, owned);
}

// int room[3] {crossovers, sections, in use}, double 1 / rate, then per
// crossover in use its low-pass and all-pass: int {sections, odd}, double
// {b0, b1, a1} of the first-order stage, then the sections' coefficients.
template <class Sink>
void CCrossoverSumResponse::WriteValues(Sink& sink) const {
  // ReadValues consumes the same order. With 4-byte ints and 8-byte doubles the head is 20 bytes
  // and each cascade takes 32 plus 40 per section, so one crossover with 2 sections per cascade
  // gives 20 + 2 * 112 = 244 bytes.
  const int room[3] = {m_crossoverRoom, m_sectionRoom, m_active};
  sink(room, int(sizeof room));
  sink(&m_invSampleRate, int(sizeof m_invSampleRate));
  for (int i = 0; i < 2 * m_active; ++i) {
    const SCascade& cascade = m_cascades[i];
    const int counts[2] = {cascade.sections, cascade.odd};
    const double stage[3] = {cascade.b0, cascade.b1, cascade.a1};
    sink(counts, int(sizeof counts));
    sink(stage, int(sizeof stage));
    sink(Sections(i), int(sizeof(SSection)) * cascade.sections);
  }
}

template <class Source>
bool CCrossoverSumResponse::ReadValues(Source& source) {
  int room[3];
  double invSampleRate = 0.0;
  if (!source(room, int(sizeof room)) || !source(&invSampleRate, int(sizeof invSampleRate))) return false;
  // The counts are checked before Allocate uses them; at the limits, 512 cascades of 256 sections
  // of 40 bytes take 5,242,880 bytes.
  if (room[0] < 0 || room[0] > kMaxRoom || room[1] < 0 || room[1] > kMaxRoom || room[2] < 0 || room[2] > room[0]) {
    return false;
  }
  Allocate(room[0], room[1]);
  m_invSampleRate = invSampleRate;
  for (int i = 0; i < 2 * room[2]; ++i) {
    SCascade& cascade = m_cascades[i];
    int counts[2];
    double stage[3];
    if (!source(counts, int(sizeof counts)) || !source(stage, int(sizeof stage))) return false;
    // The section count must fit the stride, or the read below would run into the next cascade's
    // sections.
    if (counts[0] < 0 || counts[0] > m_sectionRoom || (counts[1] != 0 && counts[1] != 1)) return false;
    cascade = SCascade{counts[0], counts[1], stage[0], stage[1], stage[2]};
    if (!source(Sections(i), int(sizeof(SSection)) * cascade.sections)) return false;
  }
  // Allocate set this to 0; raising it only now keeps a partly read set out of use.
  m_active = room[2];
  return true;
}

bool CCrossoverSumResponse::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = Math::TNFunctionsAggregate<Math::IFunction>::Serialize(stream);
  std::vector<unsigned char> bytes;
  SBytesSink sink{bytes};
  WriteValues(sink);
  return stream.WriteData(kCrossoversName, bytes.data(), int(bytes.size())) && result;
}

bool CCrossoverSumResponse::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = Math::TNFunctionsAggregate<Math::IFunction>::DeSerialize(stream);
  char* data = nullptr;
  int size = 0;
  if (!stream.ReadData(kCrossoversName, &data, &size)) {
    m_active = 0;
    return false;
  }
  SBytesSource source{data, size};
  const bool read = ReadValues(source) && source.next == size;
  delete[] data;
  // ReadValues can fail before Allocate clears m_active, or succeed with bytes left over, so the
  // reset is needed here.
  if (!read) m_active = 0;
  return read && result;
}

bool CCrossoverSumResponse::HasShapeOf(const Math::IFunction& source) const {
  if (!Math::TNFunctionsAggregate<Math::IFunction>::HasShapeOf(source)) return false;
  const CCrossoverSumResponse& other = dynamic_cast<const CCrossoverSumResponse&>(source);
  // What the source uses is compared, not its room: a source with room for 8 crossovers and 2 in
  // use fits room for 2.
  if (other.m_active > m_crossoverRoom) return false;
  for (int i = 0; i < 2 * other.m_active; ++i) {
    if (other.m_cascades[i].sections > m_sectionRoom) return false;
  }
  return true;
}

void CCrossoverSumResponse::CopyValuesFrom(const Math::IFunction& source) {
  Math::TNFunctionsAggregate<Math::IFunction>::CopyValuesFrom(source);
  CopyCrossovers(dynamic_cast<const CCrossoverSumResponse&>(source));
}

void CCrossoverSumResponse::CopyCrossovers(const CCrossoverSumResponse& other) {
  m_invSampleRate = other.m_invSampleRate;
  m_active = other.m_active;
  // The copy goes cascade by cascade because the strides may differ: with room for 4 and 8
  // sections, cascade 3 starts at 12 in one object and at 24 in the other.
  for (int i = 0; i < 2 * m_active; ++i) {
    const SCascade& cascade = other.m_cascades[i];
    m_cascades[i] = cascade;
    if (cascade.sections > 0) {
      std::memcpy(Sections(i), other.Sections(i), sizeof(SSection) * size_t(cascade.sections));
    }
  }
}

// AdoptShape depends on this order: the node, the values, then the members.
void CCrossoverSumResponse::DescribeShape(Math::CFunctionShape& shape) const {
  shape.AddFunctionNode(GetTypeId(), GetCount());
  SShapeSink sink{shape};
  WriteValues(sink);
  for (int i = 0; i < GetCount(); ++i) shape.Add(GetFunction(i));
}

bool CCrossoverSumResponse::AdoptShape(int count, Math::CFunctionShape::CReader& reader) {
  SShapeSource source{reader};
  return ReadValues(source) && Math::TNFunctionsAggregate<Math::IFunction>::AdoptShape(count, reader);
}

namespace {

[[maybe_unused]] const bool s_registered = Runtime::RegisterClass<CCrossoverSumResponse, Math::IFunction>();

}  // namespace
}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
