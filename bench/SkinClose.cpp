// Closing a skin window whose skin holds a collection of N items, each item a
// parameter and a text showing its value, beside shrinking the same
// collection to no items while the skin stays open. Both remove the same
// widgets and cells, so both should cost time in proportion to N; a close
// should take no longer than the shrink by more than a small factor.
//
//   BM_CloseSkinWithItems/<N>        time of one close (the window's Destroy)
//   BM_ShrinkCollectionToZero/<N>    time of SetCount(0) on the open skin
//
// Counter: items. Compare 1024 with 256 items: linear cost gives 4×.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Nimbal/DataModel/Collection.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Window.h"
#include "SkinFile.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using Nimbal::SkinEngine::CGUISkinWindow;

// A skin of n items.
std::string ItemsSkin(int items) {
  return "<SKIN><MODEL><COLLECTION id='rows' count='" + std::to_string(items) +
         "'><PARAM id='$item_id$.gain' min='0' max='10'/><PARAM_TEXT param_id='$item_id$.gain'/>"
         "</COLLECTION></MODEL></SKIN>";
}

// A headless native window holding the widget the skin window opens in.
class CHost {
public:
  CHost() : m_window(Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 400, 300), Native::kTitledWindowMask)) {
    m_widget.SetSize(C2DPoint(400, 300));
    m_widget.CreateInParentView(Native::ContentView(m_window));
  }
  ~CHost() {
    m_widget.Destroy();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Native::Release(m_window);
  }
  Nimbal::GUI::CCustomWidget& Widget() { return m_widget; }

private:
  Native::CWindow* m_window;
  Nimbal::GUI::CCustomWidget m_widget;
};

std::unique_ptr<CGUISkinWindow> Open(CHost& host, const CSkinFile& file) {
  std::unique_ptr<CGUISkinWindow> skin(new CGUISkinWindow());
  skin->SetShowReport(false);
  skin->Create(host.Widget(), file.Path(), true);
  return skin;
}

void BM_CloseSkinWithItems(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  CSkinFile file(ItemsSkin(items));
  CHost host;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CGUISkinWindow> skin = Open(host, file);
    if (!skin->IsLoaded()) {
      state.SkipWithError("the skin did not load");
      break;
    }
    state.ResumeTiming();
    skin->Destroy();
    state.PauseTiming();
    skin.reset();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}
BENCHMARK(BM_CloseSkinWithItems)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShrinkCollectionToZero(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  CSkinFile file(ItemsSkin(items));
  CHost host;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CGUISkinWindow> skin = Open(host, file);
    Nimbal::DataModel::ICollection* rows = Nimbal::SkinEngine::FindObject<Nimbal::DataModel::ICollection>(
        &skin->GetSkinData().GetModel().GetAllObjects(), "rows", false);
    if (!rows) {
      state.SkipWithError("the skin did not load");
      break;
    }
    state.ResumeTiming();
    rows->SetCount(0);
    state.PauseTiming();
    skin->Destroy();
    skin.reset();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}
BENCHMARK(BM_ShrinkCollectionToZero)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
