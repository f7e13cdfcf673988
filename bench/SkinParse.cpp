// Parsing a small skin file, as each of an instance's model files and each
// pass over an editor's skin does: the XML reader module is opened by the
// process's first parse, so a parse after it costs only its own reading.
//
//   BM_ParseSmallSkin   time of one parse (a fresh parser each time)
//   BM_ParseDeepSkin    time of one parse of a hostile skin: 100 000 nested
//                       elements (700 KB), refused at the open-element limit;
//                       the goal is under 0.2 s
//
// Counter: first_ms, the first parse of the process (the module's opening).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "SkinFile.h"

namespace {

const char* const kSkin =
    "<SKIN width='200' height='100'><DEFINE><GAIN_MAX value='10'/></DEFINE>"
    "<MODEL><PARAM id='gain' min='0' max='$GAIN_MAX$'/></MODEL>"
    "<ROW><TEXT value='gain'/><PARAM_TEXT param_id='gain'/></ROW></SKIN>";

bool Parse(const CSkinFile& file) {
  Nimbal::CoreUtilities::CMemMessageLog log;
  Nimbal::SkinEngine::CSkinParser parser(&log);
  return parser.ParseFile(file.Path());
}

void BM_ParseSmallSkin(benchmark::State& state) {
  const CSkinFile file(kSkin);
  static double s_firstMs = -1;
  if (s_firstMs < 0) {
    const auto start = std::chrono::steady_clock::now();
    Parse(file);
    s_firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  for (auto _ : state) {
    if (!Parse(file)) {
      state.SkipWithError("the skin did not parse");
      break;
    }
  }
  state.counters["first_ms"] = s_firstMs;
}
BENCHMARK(BM_ParseSmallSkin)->Unit(benchmark::kMillisecond);

void BM_ParseDeepSkin(benchmark::State& state) {
  const int depth = 100000;
  std::string text = "<SKIN>";
  for (int i = 0; i < depth; ++i) text += "<E>";
  for (int i = 0; i < depth; ++i) text += "</E>";
  text += "</SKIN>";
  const CSkinFile file(text);
  for (auto _ : state) {
    if (Parse(file)) {
      state.SkipWithError("the deep skin was not refused");
      break;
    }
  }
  state.counters["file_KB"] = double(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseDeepSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
