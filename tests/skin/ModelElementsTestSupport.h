#pragma once
// A skin model whose links can be inspected, a model factory with the MODEL
// elements over it, and a virtual clock for the timed objects: ParseModel
// writes "<MODEL>body</MODEL>" and parses it with or without a pre-parse.

#include <string>
#include <vector>

#include "Nimbal/DataModel/DisconnectAndPause.h"
#include "Nimbal/SkinEngine/FindObject.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"
#include "skin/SkinTestSupport.h"
#include "support/FakeTimerProvider.h"

namespace NimbalTest {

class CLinkRecordingModel : public Nimbal::SkinEngine::CSkinModel {
public:
  CLinkRecordingModel(Nimbal::System::ITimerProvider* timers, Nimbal::Core::IMessageLog* log)
      : CSkinModel(timers, nullptr, log) {}
  void AddLink(Nimbal::DataModel::IDisconnectAndPause* link, bool owned) override {
    links.push_back(link);
    CSkinModel::AddLink(link, owned);
  }
  // The index-th link given to the model, as T (null when of another class).
  template <class T>
  T* Link(size_t index) const {
    return index < links.size() ? dynamic_cast<T*>(links[index]) : nullptr;
  }

  std::vector<Nimbal::DataModel::IDisconnectAndPause*> links;
};

class CModelElementsFixture : public CSkinFixture {
public:
  bool ParseModel(const std::string& body, bool preParse) {
    return factory.Parse(Write("model.xml", "<MODEL>" + body + "</MODEL>").c_str(), preParse);
  }
  // Errors and warnings as "type:text", in logging order.
  std::vector<std::string> Problems() const {
    std::vector<std::string> problems;
    for (const std::string& message : Messages()) {
      if (message[0] != '2') problems.push_back(message);
    }
    return problems;
  }
  template <class T>
  T* Find(const char* id) {
    return Nimbal::SkinEngine::FindObject<T>(&model.GetAllObjects(), id, false);
  }
  // The value of a parameter, -999 when there is none.
  float Value(const char* id) {
    auto* param = Find<Nimbal::DataModel::Objects::IConstCaptureParam>(id);
    return param ? param->GetValue() : -999.0f;
  }
  void Set(const char* id, float value) {
    auto* param = Find<Nimbal::DataModel::Objects::ICaptureParam>(id);
    if (param) param->SetValue(value);
  }

  CFakeTimerProvider timers;
  CLinkRecordingModel model{&timers, &log};
  Nimbal::SkinEngine::CSkinModelFactory factory{&log, &parser, &model, nullptr, nullptr};
};

}  // namespace NimbalTest
