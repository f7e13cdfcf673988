#pragma once
// Fixtures for the data drawings (curve graphs, grids, scales, colour maps):
// functions from lambdas, curves and surfaces with set axis ranges, and a
// recording surface that keeps float geometry exactly, points, clips, state
// saves and the origin at which each text was drawn. Header only.
//
//   CTestCurve curve([](float x) { return x; });   // 0..1 on both axes
//   CGraphSurface surface;
//   graphics.Draw(surface, nullptr);
//   EXPECT_EQ(surface.floatPolylines[0].size(), 100u);

#include <functional>
#include <utility>
#include <vector>

#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/Function.h"
#include "support/RecordingSurface.h"

namespace NimbalTest {

class CFunctionOf : public Nimbal::Math::IFunction {
public:
  explicit CFunctionOf(std::function<float(float)> f) : m_f(std::move(f)) {}
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return ""; }  // never stored
  float Evaluate(float x) const override { return m_f(x); }
  IFunction* Clone() const override { return new CFunctionOf(m_f); }

private:
  std::function<float(float)> m_f;
};

class CBinaryFunctionOf : public Nimbal::Math::IBinaryFunction {
public:
  explicit CBinaryFunctionOf(std::function<float(float, float)> f) : m_f(std::move(f)) {}
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return ""; }  // never stored
  float Evaluate(float x, float y) const override { return m_f(x, y); }
  IBinaryFunction* Clone() const override { return new CBinaryFunctionOf(m_f); }

private:
  std::function<float(float, float)> m_f;
};

inline void SetRange(Nimbal::DataModel::Objects::IParamInfo& info, float min, float max, float defaultValue) {
  info.SetMin(min);
  info.SetMax(max);
  info.SetDefault(defaultValue);
}

// A curve f with float axes min..max (default first) on x and y.
class CTestCurve : public Nimbal::DataModel::Objects::CCaptureCurve {
public:
  explicit CTestCurve(std::function<float(float)> f, float min = 0.0f, float max = 1.0f, float yDefault = 0.0f) {
    SetRange(GetCurveInfo().GetXInfo(), min, max, min);
    SetRange(GetCurveInfo().GetYInfo(), min, max, yDefault);
    SetValue(CFunctionOf(std::move(f)));
  }
};

// A surface f with axes 0..1 on x, y and z.
class CTestSurface : public Nimbal::DataModel::Objects::CCaptureSurface {
public:
  explicit CTestSurface(std::function<float(float, float)> f) {
    SetRange(GetInfo().GetXInfo(), 0.0f, 1.0f, 0.0f);
    SetRange(GetInfo().GetYInfo(), 0.0f, 1.0f, 0.0f);
    SetRange(GetInfo().GetZInfo(), 0.0f, 1.0f, 0.0f);
    SetValue(CBinaryFunctionOf(std::move(f)));
  }
};

class CGraphSurface : public CRecordingSurface {
public:
  using CFloatPoint = Nimbal::Graphics::C2DFloatPoint;

  void DrawLine(const CPoint& from, const CPoint& to) override {
    CRecordingSurface::DrawLine(from, to);
    penStylesOfLines.push_back(penStyle);
  }
  void DrawLine(const CFloatPoint& from, const CFloatPoint& to) override {
    calls.push_back("DrawLine");
    floatLines.emplace_back(from, to);
  }
  void DrawPolyline(const CFloatPoint* points, int count) override {
    CRecordingSurface::DrawPolyline(points, count);
    floatPolylines.emplace_back(points, points + (count > 0 ? count : 0));
  }
  void DrawPoint(const CPoint& p) override {
    calls.push_back("DrawPoint");
    points.push_back(p);
  }
  void DrawPoints(const CPoint* p, int count) override {
    calls.push_back("DrawPoints");
    pointSets.emplace_back(p, p + (count > 0 ? count : 0));
  }
  void DrawPoint(const CFloatPoint& p) override {
    calls.push_back("DrawPoint");
    floatPoints.push_back(p);
  }
  void DrawPoints(const CFloatPoint* p, int count) override {
    calls.push_back("DrawPoints");
    floatPointSets.emplace_back(p, p + (count > 0 ? count : 0));
  }
  void ClipToRect(const CRect& r) override {
    calls.push_back("ClipToRect");
    clips.push_back(r);
  }
  void SaveState() override {
    calls.push_back("SaveState");
    CRecordingSurface::SaveState();
    savedOrigins.push_back(origin);
  }
  void RestoreState() override {
    calls.push_back("RestoreState");
    CRecordingSurface::RestoreState();
    if (!savedOrigins.empty()) {
      origin = savedOrigins.back();
      savedOrigins.pop_back();
    }
  }
  void TranslateOrigin(const CPoint& offset) override {
    calls.push_back("TranslateOrigin");
    origin = CPoint(origin.x + offset.x, origin.y + offset.y);
  }
  CPoint GetOrigin() override { return origin; }
  void DrawText(const char* text, const CRect& r, const Nimbal::Graphics::CTextFormat& format) override {
    CRecordingSurface::DrawText(text, r, format);
    textOrigins.push_back(origin);
  }

  // The x of the vertical lines, or the y of the horizontal ones, in drawing order.
  std::vector<int> LineCoordinates(bool vertical) const {
    std::vector<int> at;
    for (const auto& l : lines) {
      const bool isVertical = l.from.x == l.to.x && l.from.y != l.to.y;
      const bool isHorizontal = l.from.y == l.to.y && l.from.x != l.to.x;
      if (vertical ? isVertical : isHorizontal) at.push_back(vertical ? l.from.x : l.from.y);
    }
    return at;
  }
  std::vector<int> VerticalLineXs() const { return LineCoordinates(true); }
  std::vector<int> HorizontalLineYs() const { return LineCoordinates(false); }

  std::vector<std::pair<CFloatPoint, CFloatPoint>> floatLines;
  std::vector<std::vector<CFloatPoint>> floatPolylines;
  std::vector<CPoint> points;
  std::vector<std::vector<CPoint>> pointSets;
  std::vector<CFloatPoint> floatPoints;
  std::vector<std::vector<CFloatPoint>> floatPointSets;
  std::vector<CRect> clips;
  std::vector<int> penStylesOfLines;
  std::vector<CPoint> textOrigins;  // the origin in force when each text was drawn
  std::vector<CPoint> savedOrigins;
  CPoint origin;
};

}  // namespace NimbalTest
