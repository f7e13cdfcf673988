// The default skins and model files name the plug-in's controls and curves by
// number ("dsp.input12", "dsp.output_curve3"). Each number is read here as the
// skin parser expands it, templates, REPEAT bodies and formulas included, and
// checked against what the product's filter calls that input, output or curve,
// so that a shifted index fails here instead of moving the wrong control.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/SkinEngine/SkinParser.h"
#include "PluginsFilters/DualTarnixMixer.h"
#include "PluginsFilters/StereoTarnixMixer.h"
#include "PluginsFilters/TarnixMixer.h"

namespace {

using Nimbal::Audio::DSP::IFilter;
using Nimbal::Audio::Plugin::CPluginParamLayout;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::SkinEngine::CSkinParser;

// One "dsp." reference of an element, as the handler saw it.
struct SReference {
  std::string element;    // the element's (base) name
  std::string attribute;  // the attribute that holds the reference
  std::string image;      // the element's image file name, without folder and extension
  std::string kind;       // "input", "output" or "output_curve"
  int index = -1;
  std::string target;  // what a PARAM_LINK links it to; the id of a FORMULA_PARAM
  std::string Describe() const {
    return element + " " + attribute + "=dsp." + kind + std::to_string(index) + (image.empty() ? "" : " (" + image + ")");
  }
};

class CRecordingHandler : public CSkinParser::IStartHandler {
public:
  CRecordingHandler(std::string element, std::vector<SReference>* references)
      : m_element(std::move(element)), m_references(references) {}
  bool Execute(const IConstNamedAttributes& attributes) override {
    std::string image;
    if (const char* value = attributes.GetAttribute("image")) {
      image = value;
      image = image.substr(image.rfind('/') + 1);
      image = image.substr(0, image.find('.'));
    }
    const bool formula = m_element == "FORMULA_PARAM" || m_element == "FORMULA_CURVE";
    const char* to = attributes.GetAttribute(formula ? "id" : "to");
    m_target = to ? to : "";
    std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>> names(attributes.CreateNameIterator());
    std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>> values(attributes.CreateValueIterator());
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next()) {
      const std::string name = names->GetCurrent();
      // A model's refresh times are attributes named after their output.
      Add(name, image, name.substr(0, name.find("_refresh_time")));
      const std::string value = values->GetCurrent();
      // A formula names its objects among its operators.
      if (name == "formula") {
        static const std::regex named("dsp\\.(?:input|output_curve|output)[0-9]+");
        for (std::sregex_iterator it(value.begin(), value.end(), named), end; it != end; ++it)
          Add(name, image, it->str());
        continue;
      }
      // Lists of objects are separated by semicolons.
      for (size_t start = 0; start <= value.size();) {
        const size_t end = std::min(value.find(';', start), value.size());
        Add(name, image, value.substr(start, end - start));
        start = end + 1;
      }
    }
    return true;
  }

private:
  void Add(const std::string& attribute, const std::string& image, const std::string& text) {
    static const std::regex reference("^dsp\\.(input|output_curve|output)([0-9]+)$");
    std::smatch match;
    if (std::regex_match(text, match, reference))
      m_references->push_back({m_element, attribute, image, match[1], std::stoi(match[2]), m_target});
  }

  std::string m_element;
  std::string m_target;
  std::vector<SReference>* m_references;
};

// Every element the products' skins and model files use that may hold a
// reference, by the name the parser hands to its handler (a DEFINE'd name
// reaches it as its base type).
const char* const kElements[] = {"IMAGE_PARAM_KNOB", "IMAGE_PARAM_BUTTON", "IMAGE_PARAM_METER", "PARAM_TEXT",
                                 "PARAM_TEXT_CONTROL", "PARAM_LIST_FIELD", "LIST_FIELD", "PARAM_LIST_BUTTON",
                                 "LIST_BUTTON", "IMAGE_ACTION_BUTTON", "CURVE_GRAPH", "CURVE_GRID", "CURVE_XSCALE",
                                 "CURVE_YSCALE", "PARAM_LINK", "MODEL", "EXPOSED_OBJECTS", "TEXT", "IMAGE",
                                 "ROW", "COLUMN", "LAYER_STACK", "CELL", "SKIN", "PARAM", "RULER", "GRID",
                                 "FORMULA_PARAM", "FORMULA_CURVE", "PARAM_TOOLTIP"};

std::vector<SReference> ReadReferences(const std::string& path) {
  Nimbal::CoreUtilities::CMemMessageLog log;
  CSkinParser parser(&log);
  std::vector<SReference> references;
  for (const char* element : kElements)
    parser.SetStartElementHandler(element, new CRecordingHandler(element, &references));
  parser.ParseFile(path.c_str());
  return references;
}

// What the product's filter calls each control and curve, by the skin's numbers.
struct SNames {
  std::vector<std::string> inputs;   // dsp.inputN: the plug-in's input N
  std::vector<std::string> outputs;  // dsp.outputN
  std::vector<std::string> curves;   // dsp.output_curveN
};

std::string Text(const char* text) { return text ? text : ""; }

SNames NamesOf(IFilter& filter) {
  SNames names;
  const int inputCount = filter.GetParamsInfo().GetCount() + CPluginParamLayout::kBypassOffset;
  for (int input = 0; input < inputCount; ++input) {
    const int param = CPluginParamLayout::FilterParamOfInput(input);
    names.inputs.push_back(param < 0 ? "Bypass" : Text(filter.GetParamsInfo().GetAt(param).GetName()));
  }
  for (int i = 0; i < filter.GetOutputParamsInfo().GetCount(); ++i)
    names.outputs.push_back(Text(filter.GetOutputParamsInfo().GetAt(i).GetName()));
  // Curves carry no names: a response of the sum rests at 0 dB, a band's at
  // its floor, and the spectrum reaches far below the responses' floor.
  for (int i = 0; i < filter.GetCurveOutputsInfo().GetCount(); ++i) {
    const auto& y = filter.GetCurveOutputsInfo().GetAt(i).GetYInfo();
    names.curves.push_back(y.GetMin() < -60.0f ? "Spectrum" : y.GetDefault() == 0.0f ? "Total" : "Band");
  }
  return names;
}

// What a reference must name, from what holds it: the element, the attribute
// and the picture it shows. The first rule that matches decides.
struct SRule {
  const char* element;    // regex on the element
  const char* attribute;  // regex on the attribute
  const char* image;      // regex on the image ("" matches an element without one)
  const char* kind;
  const char* name;  // regex the control's or curve's name must match
};

const SRule kRules[] = {
    {"IMAGE_PARAM_KNOB", "param_id", "knob_band|knob_master|knob_small", "input",
     "^(B[1-7] )?(Gain|Pan|Spread)( Ch[12])?$|^Freq [1-6]-[2-7]$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_mute", "input", "^B[1-7] Mute$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_mute_1", "input", "^(B[1-7] )?Mute Ch1$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_mute_2", "input", "^(B[1-7] )?Mute Ch2$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_solo", "input", "^B[1-7] Solo$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_bypass", "input", "^B[1-7] Bypass$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_bypass_all", "input", "^Bypass$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_analysis", "input", "^Analysis$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_ms", "input", "^M/S$"},
    {"IMAGE_PARAM_BUTTON", "param_id", "button_peak.*", "input", "Reset"},
    {"IMAGE_PARAM_METER", "param_id", "meter_band|meter_master", "output", "Peak( \\(?[LR]\\)?| Ch[12]|\\([LR]\\))?$"},
    {"IMAGE_PARAM_METER", "param_id", "meter_hold.*", "output", "Peak Hold"},
    {"PARAM_TEXT.*", "param_id", "", "output", "Max Peak|Peak Max"},
    {"PARAM_TEXT.*", "param_id", "", "input",
     "^(B[1-7] )?(Gain|Pan|Spread)( Ch[12])?$|^Freq [1-6]-[2-7]$|^Bands$|^Slope [1-6]-[2-7]$"},
    {"PARAM_LIST.*|LIST_.*", "param_id", "", "input", "^Bands$|^Slope [1-6]-[2-7]$"},
    {"MODEL", ".*_refresh_time", "", "output", "^Peak( Ch[12]|\\([LR]\\))?$"},
    {"EXPOSED_OBJECTS", "object_ids", "", "input", "^Analysis$|^M/S$"},
    {"CURVE_.*", "curve_id", "", "output_curve", "^(Total|Band|Spectrum)$"},
    // A tooltip names its control's input (ProductSkinTooltipsTest checks which).
    {"PARAM_TOOLTIP", "param_id", "", "input", ""},
    // The one link that writes a control: a click on the hidden-solo mark.
    {"PARAM_LINK", "to", "", "input", "^B[2-7] Solo$"},
};

// A model's link names its own end: "meter.left.peak_hold" must come from the
// left master meter's hold, "master.ch2.gain" from channel 2's master gain; a
// formula's id says what it reads the same way.
std::string LinkPattern(const std::string& target) {
  std::smatch match;
  if (std::regex_match(target, match, std::regex("meter\\.(?:(left|right|ch1|ch2)\\.)?peak(_hold|_max)?"))) {
    const std::string channel = match[1] == "left"  ? "\\(L\\)"
                                : match[1] == "right" ? "\\(R\\)"
                                : match[1] == "ch1"   ? " Ch1"
                                : match[1] == "ch2"   ? " Ch2"
                                                      : "";
    const std::string what = match[2] == "_hold" ? "Peak Hold" : match[2] == "_max" ? "(Max Peak|Peak Max)" : "Peak";
    return "^" + what + channel + "$";
  }
  if (std::regex_match(target, match, std::regex("master\\.(?:ch([12])\\.)?(gain|spread)"))) {
    const std::string what = match[2] == "gain" ? "Gain" : "Spread";
    return "^" + what + (match[1].length() ? " Ch" + match[1].str() : std::string()) + "$";
  }
  if (std::regex_match(target, std::regex("band[1-7]\\.display|crossover[2-7]\\.display"))) return "^Bands$";
  // Whether band N is soloed beyond the band count.
  if (std::regex_match(target, match, std::regex("hidden_solo([2-7])"))) return "^Bands$|^B" + match[1].str() + " Solo$";
  // The graph while the plug-in is bypassed: the sums heard, and what is dimmed.
  if (std::regex_match(target, std::regex("heard_total[01]"))) return "^Total$|^Bypass$";
  if (std::regex_match(target, std::regex("band_response[0-6]\\.opacity|processed_totals\\.display"))) return "^Bypass$";
  // The channels' legend says mid and side while M/S is on.
  if (std::regex_match(target, std::regex("legend_(channels|mid_side)\\.display"))) return "^M/S$";
  return "";
}

const SRule* RuleFor(const SReference& reference) {
  auto matches = [](const char* pattern, const std::string& text) {
    return std::regex_match(text, std::regex(pattern));
  };
  for (const SRule& rule : kRules) {
    if (matches(rule.element, reference.element) && matches(rule.attribute, reference.attribute) &&
        matches(rule.image[0] ? rule.image : "", reference.image) && reference.kind == rule.kind)
      return &rule;
  }
  return nullptr;
}

struct SProduct {
  const char* name;
  const char* bundle;
  std::function<IFilter*()> make;
};

const SProduct kProducts[] = {
    {"TarnixMono", NIMBAL_TARNIX_MONO_BUNDLE, [] { return new PluginsFilters::CTarnixMixer(); }},
    {"TarnixDual", NIMBAL_TARNIX_DUAL_BUNDLE, [] { return new PluginsFilters::CDualTarnixMixer(); }},
    {"TarnixStereo", NIMBAL_TARNIX_STEREO_BUNDLE, [] { return new PluginsFilters::CStereoTarnixMixer(); }},
};

// The skin's own numbers of its curves, which every product's skin sets at its
// top: which curve is the sum, where the seven bands start, the spectrum.
int SkinVariable(const std::string& path, const std::string& id) {
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::smatch match;
  if (!std::regex_search(text, match, std::regex("<VARIABLE id=\"" + id + "\" value=\"([0-9]+)\"/>"))) return -1;
  return std::stoi(match[1]);
}

std::string DataFolder(const std::string& bundle) { return bundle.substr(0, bundle.rfind('.')) + " data/"; }

class ProductSkinIndicesTest : public ::testing::TestWithParam<SProduct> {};

TEST_P(ProductSkinIndicesTest, EveryNumberNamesTheControlOrCurveItsPlaceShows) {
  const SProduct& product = GetParam();
  std::unique_ptr<IFilter> filter(product.make());
  const SNames names = NamesOf(*filter);

  std::vector<SReference> references = ReadReferences(DataFolder(product.bundle) + "Skins/default.xml");
  const size_t inSkin = references.size();
  for (const SReference& reference : ReadReferences(DataFolder(product.bundle) + "Model/model.model"))
    references.push_back(reference);
  // Every band strip, crossover and meter of the skin, and the model's links.
  EXPECT_GT(inSkin, 50u);
  EXPECT_GT(references.size(), inSkin);

  std::set<std::string> shown;
  for (const SReference& reference : references) {
    SCOPED_TRACE(reference.Describe());
    const std::vector<std::string>& list =
        reference.kind == "input" ? names.inputs : reference.kind == "output" ? names.outputs : names.curves;
    ASSERT_GE(reference.index, 0);
    ASSERT_LT(reference.index, int(list.size())) << "no such " << reference.kind;
    const std::string& name = list[reference.index];
    std::string pattern =
        reference.element == "PARAM_LINK" || reference.element == "FORMULA_PARAM" || reference.element == "FORMULA_CURVE"
            ? LinkPattern(reference.target)
            : "";
    if (pattern.empty()) {
      const SRule* rule = RuleFor(reference);
      if (!rule) {
        ADD_FAILURE() << "no rule says what this place shows; it names \"" << name << "\"";
        continue;
      }
      pattern = rule->name;
    }
    EXPECT_TRUE(std::regex_search(name, std::regex(pattern))) << "names \"" << name << "\", which is not /" << pattern << "/";
    shown.insert(reference.kind + name);
  }
  // The band strips reach every band.
  for (int band = 1; band <= 7; ++band) {
    const std::string mute = "inputB" + std::to_string(band) + " Mute";
    EXPECT_EQ(shown.count(mute), 1u) << mute;
  }

  // The response graph: the sum, seven bands from the first, the spectrum.
  const std::string skin = DataFolder(product.bundle) + "Skins/default.xml";
  auto curve = [&names](int index) { return index >= 0 && index < int(names.curves.size()) ? names.curves[index] : ""; };
  EXPECT_EQ(curve(SkinVariable(skin, "total_curve")), "Total");
  EXPECT_EQ(curve(SkinVariable(skin, "spectrum_curve")), "Spectrum");
  const int firstBand = SkinVariable(skin, "first_band_curve");
  for (int band = 0; band < 7; ++band) EXPECT_EQ(curve(firstBand + band), "Band") << band;
}

INSTANTIATE_TEST_SUITE_P(Products, ProductSkinIndicesTest, ::testing::ValuesIn(kProducts),
                         [](const ::testing::TestParamInfo<SProduct>& info) { return std::string(info.param.name); });

}  // namespace
