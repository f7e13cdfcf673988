#pragma once
// A skin model, a model factory over it and a parser, for tests of MODEL
// files: ParseModel writes "<MODEL attributes>body</MODEL>" and parses it.

#include <string>

#include "Nimbal/Core/RefreshTime.h"

#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"
#include "skin/SkinTestSupport.h"

namespace NimbalTest {

// A polled object's period, 50 ms until set.
class CRefreshTime : public virtual Nimbal::Core::IRefreshTime {
public:
  void SetRefreshTime(int ms) override { m_ms = ms; }
  int GetRefreshTime() override { return m_ms; }

private:
  int m_ms = 50;
};

class CModelFixture : public CSkinFixture {
public:
  explicit CModelFixture(Nimbal::SkinEngine::ISkinModel* linkModel = nullptr)
      : model(nullptr, nullptr, &log), factory(&log, &parser, &model, linkModel, nullptr) {}

  std::string WriteModel(const std::string& body, const std::string& attributes = "") {
    return Write("model.xml", "<MODEL " + attributes + ">" + body + "</MODEL>");
  }
  bool ParseModel(const std::string& body, bool preParse, const std::string& attributes = "") {
    return factory.Parse(WriteModel(body, attributes).c_str(), preParse);
  }
  // Errors and warnings as "type:text", in logging order.
  std::vector<std::string> Problems() const {
    std::vector<std::string> problems;
    for (const std::string& message : Messages()) {
      if (message[0] != '2') problems.push_back(message);
    }
    return problems;
  }

  Nimbal::SkinEngine::CSkinModel model;
  Nimbal::SkinEngine::CSkinModelFactory factory;
};

}  // namespace NimbalTest
