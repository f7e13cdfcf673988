#pragma once
// Runs widget elements of a skin under a root light widget and root layout
// group, and lets a PROBE nested in an element see what the element made: its
// widget (light, or native for the system edit boxes) and its layout cell.

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/Graphics/2DEmptyGraphics.h"
#include "Nimbal/Layout/BaseGroupLayoutCell.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "graphics/ImageFiles.h"
#include "skinui/SkinUITestSupport.h"

namespace NimbalTest {

class CElementFixture : public CSkinUIFixture {
public:
  struct SProbe {
    Nimbal::GUI::ILightWidget* light = nullptr;
    Nimbal::GUI::IWidget* native = nullptr;
    Nimbal::Layout::CBaseGroupLayoutCell* cell = nullptr;
  };

  CElementFixture()
      : root(0, 0, 0, 0, 0, Nimbal::Layout::kLayoutVertical),
        rootWidget(
            new Nimbal::GUI::LightWidgets::CGraphicsLightWidget(new Nimbal::Graphics::C2DEmptyGraphics(), true)) {
    Nimbal::SkinEngine::CSkinUIElementsHandler::CHandlerState state;
    state.layoutGroup = &root;
    state.lightParent = rootWidget.get();
    handler.SetState(state);
  }
  void TearDown() override {
    data.TearDown();
    Nimbal::GUI::CResourcesManager::GetInstance().ReleaseAll(true);
  }

  // The body inside a SKIN whose open starts the model; every PROBE records
  // the element it is nested in.
  bool ParseSkin(const std::string& body) {
    return Parse("<SKIN>" + body + "</SKIN>", [this] {
      OnStart("SKIN", [this](const Nimbal::Containers::IConstNamedAttributes& a) { return handler.OnModelStart(a); });
      OnStart("PROBE", [this](const Nimbal::Containers::IConstNamedAttributes&) {
        SProbe probe;
        const auto parents = handler.GetCurrentParents();
        probe.light = parents.second;
        probe.native = parents.first;
        probe.cell = dynamic_cast<Nimbal::Layout::CBaseGroupLayoutCell*>(handler.GetCurrentState().layoutGroup);
        probes.push_back(probe);
        return true;
      });
    });
  }

  // One element with the given attributes and a probe inside.
  bool ParseElement(const std::string& name, const std::string& attributes) {
    return ParseSkin("<" + name + " " + attributes + "><PROBE/></" + name + ">");
  }

  template <class T>
  T* Widget(size_t index = 0) {
    if (index >= probes.size()) return nullptr;
    if (probes[index].light) return dynamic_cast<T*>(probes[index].light);
    return dynamic_cast<T*>(probes[index].native);
  }

  template <class T>
  T* Find(const char* name) {
    return Nimbal::SkinEngine::FindObject<T>(&data.GetModel().GetAllObjects(), name, false);
  }

  // A w x h RGBA image of one colour in the skin's folder.
  void WriteImage(const std::string& name, int width, int height, uint8_t r = 200, uint8_t g = 40, uint8_t b = 40) {
    GraphicsTest::WriteFile(folder.Join(name), GraphicsTest::MakeRgbaPng(width, height, r, g, b, 255));
  }

  Nimbal::Layout::CGroupLayoutCell root;
  std::unique_ptr<Nimbal::GUI::ILightWidget> rootWidget;
  std::vector<SProbe> probes;
};

}  // namespace NimbalTest
