/*
 * Runs the same capture tests over several unrelated classes through ICapture, so that they keep
 * one shared contract. A subject pairs a name for failure messages with a factory, and the tests
 * build a fresh object from it so that no state or listener carries over. The contract is that a
 * flag, not a nesting count, decides whether a begin or end takes effect and fires its event. The
 * last test stands apart and compares the const and non-const ways to reach an object's info
 * record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Core/Capture.h"
#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/DataModel/Objects/ParamTextEnumValueBuilderString.h"
#include "support/EventRecorder.h"

using Nimbal::Core::CCapture;
using Nimbal::Core::ICapture;
using Nimbal::Core::IDestroy;
using namespace Nimbal::DataModel;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

// Every object with a capture state, seen through ICapture, owned by the holder.
struct SSubject {
  std::string name;
  // The shared pointer made by make_shared remembers the concrete type, so destruction through an
  // ICapture handle runs the right destructor.
  std::function<std::shared_ptr<ICapture>()> make;
};

template <class T>
SSubject Subject(const char* name) {
  return {name, [] { return std::make_shared<T>(); }};
}

// Holds the record in a base class of its own, because bases are constructed before members.
class CParamInfoHolder {
public:
  CParamInfo info;
};

// The holder must stay first in the base list. Bases are constructed in that order and destroyed
// in reverse, so the record exists before the builder receives its address and outlives the
// builder.
class CBuilderSubject : private CParamInfoHolder, public CParamTextEnumValueBuilderString {
public:
  CBuilderSubject() : CParamTextEnumValueBuilderString(&info) {}
};

const std::vector<SSubject>& Subjects() {
  static const std::vector<SSubject> subjects = {
      Subject<CCapture>("CCapture"),
      Subject<CCaptureParam>("CCaptureParam"),
      Subject<CCaptureCurve>("CCaptureCurve"),
      Subject<CCaptureSurface>("CCaptureSurface"),
      Subject<CCaptureString>("CCaptureString"),
      Subject<CBuilderSubject>("CParamTextEnumValueBuilderString"),
      Subject<CCaptureText>("CCaptureText"),
  };
  return subjects;
}

TEST(CaptureState, IsAFlagNotACount) {
  // In "bbe" the second begin is ignored and a single end releases the object; a nesting count
  // would still report it captured. In "beeb" the second end is ignored too and does not cancel
  // the begin that follows.
  const struct {
    const char* operations;  // b = BeginCapture, e = EndCapture
    const char* log;
    bool capturedAtEnd;
  } cases[] = {
      {"bbe", "begin captured end free", false},
      {"e", "", false},
      {"bebe", "begin captured end free begin captured end free", false},
      {"beeb", "begin captured end free begin captured", true},
  };
  for (const SSubject& subject : Subjects()) {
    for (const auto& c : cases) {
      std::shared_ptr<ICapture> object = subject.make();
      CEventRecorder recorder;
      // Each listener reads the state: the flag changes before the event fires.
      auto state = [&] { recorder.Record(object->IsCaptured() ? "captured" : "free"); };
      // The listener logs its name first and then runs the extra function, which gives pairs such
      // as "begin captured".
      object->GetBeginCaptureEventProvider().Connect(recorder.Listener("begin", state));
      object->GetEndCaptureEventProvider().Connect(recorder.Listener("end", state));
      for (const char* op = c.operations; *op; ++op) {
        if (*op == 'b') {
          object->BeginCapture();
        } else {
          object->EndCapture();
        }
      }
      EXPECT_EQ(c.log, recorder.Log()) << subject.name << " " << c.operations;
      EXPECT_EQ(c.capturedAtEnd, object->IsCaptured()) << subject.name << " " << c.operations;
    }
  }
}

TEST(CaptureState, ListenersMayEndTheCaptureFromTheBeginEvent) {
  for (const SSubject& subject : Subjects()) {
    std::shared_ptr<ICapture> object = subject.make();
    CEventRecorder recorder;
    object->GetBeginCaptureEventProvider().Connect(recorder.Listener("begin", [&] {
      object->BeginCapture();  // already captured: nothing
      object->EndCapture();
    }));
    object->GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
    // The flag is already set when the listener runs, so the nested begin does not fire the event
    // again and cannot recurse. The nested end then clears the flag, and the outer call must not
    // set it again when it resumes.
    object->BeginCapture();
    EXPECT_EQ("begin end", recorder.Log()) << subject.name;
    EXPECT_FALSE(object->IsCaptured()) << subject.name;
  }
}

TEST(CaptureState, DestroyingACapturedObjectNotifiesNothing) {
  for (const SSubject& subject : Subjects()) {
    CEventRecorder recorder;
    {
      std::shared_ptr<ICapture> object = subject.make();
      object->BeginCapture();
      // The recorder is declared outside the block, so it is still there to catch an "end" fired
      // during destruction.
      object->GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
    }
    EXPECT_EQ("", recorder.Log()) << subject.name;
  }
}

TEST(CaptureState, BothInfoFormsGiveTheEmbeddedRecord) {
  CCaptureParam param;
  CCaptureCurve curve;
  CCaptureSurface surface;
  CCaptureString text;
  const CCaptureParam& constParam = param;
  const CCaptureCurve& constCurve = curve;
  const CCaptureSurface& constSurface = surface;
  const CCaptureString& constText = text;
  // Equal addresses show that both overloads return the same record and not a copy, so edits
  // through one are seen through the other.
  EXPECT_EQ(&param.GetInfo(), &constParam.GetInfo());
  EXPECT_EQ(&param.GetParamInfo(), &constParam.GetInfo());
  EXPECT_EQ(&curve.GetInfo(), &constCurve.GetInfo());
  EXPECT_EQ(&curve.GetCurveInfo(), &constCurve.GetInfo());
  EXPECT_EQ(&surface.GetInfo(), &constSurface.GetInfo());
  EXPECT_EQ(&surface.GetSurfaceInfo(), &constSurface.GetInfo());
  EXPECT_EQ(&text.GetInfo(), &constText.GetInfo());
  EXPECT_EQ(&text.GetStringInfo(), &constText.GetInfo());
}

}  // namespace
