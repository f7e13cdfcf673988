// Opening, drawing and closing a skin that asks for far more than a screen:
// one element of 14000 x 9000 and a SKIN of no size of its own, so that the
// window would grow to whatever its content is. The host window takes the
// editor's size, as plug-in hosts do, before the first display pass.
//
//   BM_OpenDrawCloseHostileSkin/0   one VIEW_3D of 14000 x 9000
//   BM_OpenDrawCloseHostileSkin/1   one empty CELL of 14000 x 9000
//
// Time: one load, display pass and close. Counters: the window's width and
// height, and peak_MB, the process's peak resident memory over the run
// (its high-water mark is reset before the first iteration).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Window.h"
#include "SkinFile.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using Nimbal::SkinEngine::CGUISkinWindow;

const char* const kSkins[] = {
    "<SKIN><VIEW_3D width='14000' height='9000'/></SKIN>",
    "<SKIN><CELL width=\"14000\" height=\"9000\"/></SKIN>",
};

// The process's peak resident set in MiB since the last reset (VmHWM).
double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0.0;
}

void ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void BM_OpenDrawCloseHostileSkin(benchmark::State& state) {
  CSkinFile file(kSkins[state.range(0)]);
  Native::CWindow* window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 400, 300), Native::kTitledWindowMask);
  Nimbal::GUI::CCustomWidget host;
  host.SetSize(C2DPoint(400, 300));
  host.CreateInParentView(Native::ContentView(window));
  C2DPoint size(0, 0);
  ResetPeakResident();
  for (auto _ : state) {
    std::unique_ptr<CGUISkinWindow> skin(new CGUISkinWindow());
    skin->SetShowReport(false);
    if (!skin->Create(host, file.Path(), true)) {
      state.SkipWithError("the skin did not load");
      break;
    }
    size = skin->GetSize();
    Native::SetContentSize(window, Native::MakeSize(size.x, size.y));
    host.SetSize(size);
    Native::Display(window);
    skin->Destroy();
    skin.reset();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    state.PauseTiming();
    host.SetSize(C2DPoint(400, 300));
    Native::SetContentSize(window, Native::MakeSize(400, 300));
    state.ResumeTiming();
  }
  state.counters["width"] = size.x;
  state.counters["height"] = size.y;
  state.counters["peak_MB"] = PeakResidentMB();
  host.Destroy();
  Nimbal::GUI::GetPendingObjectsList().DestroyAll();
  Native::Release(window);
}
BENCHMARK(BM_OpenDrawCloseHostileSkin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
