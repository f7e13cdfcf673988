// Opening, drawing and closing a skin that asks for far more than a screen:
// one element of 14000 x 9000 in a SKIN of no size of its own, so that the
// window would grow to whatever its content is, and a SKIN that gives itself
// 8192 x 8192. The host window takes the editor's size, as plug-in hosts do,
// before the first display pass (second argument 1), or stays at 400 x 300
// (0), as a host that leaves its window alone.
//
//   BM_OpenDrawCloseHostileSkin/0/1   one VIEW_3D of 14000 x 9000
//   BM_OpenDrawCloseHostileSkin/1/1   one empty CELL of 14000 x 9000
//   BM_OpenDrawCloseHostileSkin/2/1   a SKIN of 8192 x 8192 with nothing in it
//   BM_OpenDrawCloseHostileSkin/3/1   the same with a VIEW_3D of 8192 x 8192
//   BM_OpenDrawCloseHostileSkin/3/0   that skin in the 400 x 300 window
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
#include "PeakResident.h"
#include "SkinFile.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using Nimbal::SkinEngine::CGUISkinWindow;

const char* const kSkins[] = {
    "<SKIN><VIEW_3D width='14000' height='9000'/></SKIN>",
    "<SKIN><CELL width=\"14000\" height=\"9000\"/></SKIN>",
    "<SKIN width='8192' height='8192'/>",
    "<SKIN width='8192' height='8192'><VIEW_3D width='8192' height='8192'/></SKIN>",
};

void BM_OpenDrawCloseHostileSkin(benchmark::State& state) {
  CSkinFile file(kSkins[state.range(0)]);
  const bool fits = state.range(1) != 0;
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
    if (fits) {
      Native::SetContentSize(window, Native::MakeSize(size.x, size.y));
      host.SetSize(size);
    }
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
BENCHMARK(BM_OpenDrawCloseHostileSkin)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
