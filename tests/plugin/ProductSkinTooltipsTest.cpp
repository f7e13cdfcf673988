// Every control of the products' default skins carries a tooltip: read as the
// skin parser expands the skin (definitions, templates and REPEAT bodies
// included), each element the user clicks or drags holds a TOOLTIP or a
// PARAM_TOOLTIP; a knob's and a value text's tells the gestures too.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/SkinEngine/SkinParser.h"

namespace {

using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::SkinEngine::CSkinParser;

// A control of the skin and the tooltips found inside it.
struct SControl {
  std::string element;
  std::string what;  // its parameter or action
  std::vector<std::string> tips;  // fixed texts and parameter templates
  std::vector<std::string> tipParams;  // what each tip shows ("" for a fixed text)
};

struct SWalk {
  std::vector<SControl> open;
  std::vector<SControl> done;
  int loose = 0;  // tooltips outside any control, which would cover the whole window
};

std::string Attribute(const IConstNamedAttributes& attributes, const char* name) {
  const char* value = attributes.GetAttribute(name);
  return value ? value : "";
}

class CControlStart : public CSkinParser::IStartHandler {
public:
  CControlStart(std::string element, SWalk* walk) : m_element(std::move(element)), m_walk(walk) {}
  bool Execute(const IConstNamedAttributes& attributes) override {
    std::string what = Attribute(attributes, "param_id");
    if (what.empty()) what = Attribute(attributes, "action");
    m_walk->open.push_back({m_element, what, {}, {}});
    return true;
  }

private:
  std::string m_element;
  SWalk* m_walk;
};

class CControlEnd : public CSkinParser::IEndHandler {
public:
  explicit CControlEnd(SWalk* walk) : m_walk(walk) {}
  bool Execute() override {
    if (m_walk->open.empty()) return false;
    m_walk->done.push_back(m_walk->open.back());
    m_walk->open.pop_back();
    return true;
  }

private:
  SWalk* m_walk;
};

class CTooltipStart : public CSkinParser::IStartHandler {
public:
  explicit CTooltipStart(SWalk* walk) : m_walk(walk) {}
  bool Execute(const IConstNamedAttributes& attributes) override {
    if (m_walk->open.empty()) {
      ++m_walk->loose;
      return true;
    }
    const std::string text = Attribute(attributes, "text") + Attribute(attributes, "content");
    m_walk->open.back().tips.push_back(text);
    m_walk->open.back().tipParams.push_back(Attribute(attributes, "param_id"));
    return true;
  }

private:
  SWalk* m_walk;
};

// The elements through which the user changes something or runs an action.
const char* const kControls[] = {"IMAGE_PARAM_KNOB",        "IMAGE_PARAM_BUTTON",     "IMAGE_PARAM_MENU_BUTTON",
                                 "IMAGE_ACTION_BUTTON",     "IMAGE_PARAM_TOGGLE_SWITCH", "IMAGE_PARAM_SLIDER",
                                 "PARAM_TEXT_CONTROL",      "INVISIBLE_PARAM_BUTTON", "INVISIBLE_ACTION_BUTTON",
                                 "INVISIBLE_PARAM_MENU_BUTTON", "INVISIBLE_PARAM_TOGGLE_SWITCH", "XY_PARAM_PAD",
                                 "PARAM_TEXT_EDIT_BOX",     "TEXT_EDIT_BOX",          "TEXT_FIELD"};

SWalk ReadControls(const std::string& path) {
  Nimbal::CoreUtilities::CMemMessageLog log;
  CSkinParser parser(&log);
  SWalk walk;
  for (const char* element : kControls) {
    parser.SetStartElementHandler(element, new CControlStart(element, &walk));
    parser.SetEndElementHandler(element, new CControlEnd(&walk));
  }
  for (const char* element : {"TOOLTIP", "PARAM_TOOLTIP"}) parser.SetStartElementHandler(element, new CTooltipStart(&walk));
  parser.ParseFile(path.c_str());
  EXPECT_TRUE(walk.open.empty());
  return walk;
}

struct SProduct {
  const char* name;
  const char* bundle;
};

const SProduct kProducts[] = {
    {"TarnixMono", NIMBAL_TARNIX_MONO_BUNDLE},
    {"TarnixDual", NIMBAL_TARNIX_DUAL_BUNDLE},
    {"TarnixStereo", NIMBAL_TARNIX_STEREO_BUNDLE},
};

std::string SkinOf(const std::string& bundle) { return bundle.substr(0, bundle.rfind('.')) + " data/Skins/default.xml"; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

class ProductSkinTooltipsTest : public ::testing::TestWithParam<SProduct> {};

TEST_P(ProductSkinTooltipsTest, EveryControlHasATooltipAndKnobsTellTheirGestures) {
  const SWalk walk = ReadControls(SkinOf(GetParam().bundle));
  const std::vector<SControl>& controls = walk.done;
  EXPECT_EQ(walk.loose, 0);
  // Seven band strips of controls, the crossovers, the header and the master.
  EXPECT_GT(controls.size(), 60u);
  std::map<std::string, int> kinds;
  for (const SControl& control : controls) {
    SCOPED_TRACE(control.element + " " + control.what);
    ++kinds[control.element];
    ASSERT_EQ(control.tips.size(), 1u);
    const std::string& tip = control.tips[0];
    EXPECT_FALSE(tip.empty());
    if (!control.what.empty() && control.what.rfind("dsp.", 0) == 0) {
      // The plug-in's own name of the control starts the text.
      EXPECT_EQ(tip.rfind("{name}", 0), 0u) << tip;
      EXPECT_EQ(control.tipParams[0], control.what);
    }
    if (control.element == "IMAGE_PARAM_KNOB" || control.element == "PARAM_TEXT_CONTROL") {
      EXPECT_TRUE(Contains(tip, "Alt+click") && Contains(tip, "Double click") && Contains(tip, "Shift")) << tip;
    }
  }
  EXPECT_GT(kinds["IMAGE_PARAM_KNOB"], 10);
  EXPECT_GT(kinds["PARAM_TEXT_CONTROL"], 10);
  EXPECT_GT(kinds["IMAGE_PARAM_BUTTON"], 20);
  EXPECT_GE(kinds["IMAGE_PARAM_MENU_BUTTON"], 7);  // BANDS and the six slopes
  EXPECT_EQ(kinds["INVISIBLE_PARAM_BUTTON"], 1);   // the hidden-solo mark
  EXPECT_EQ(kinds["IMAGE_ACTION_BUTTON"], 1);      // the menu
}

INSTANTIATE_TEST_SUITE_P(Products, ProductSkinTooltipsTest, ::testing::ValuesIn(kProducts),
                         [](const ::testing::TestParamInfo<SProduct>& info) { return std::string(info.param.name); });

}  // namespace
