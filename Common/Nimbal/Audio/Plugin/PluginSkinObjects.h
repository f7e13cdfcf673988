#pragma once
// Publishes a plug-in's own objects in a skin model under fixed names:
// "dsp.input%d", "dsp.output%d", "dsp.output_curve%d", "dsp.output_string%d",
// "dsp.output_surface%d" (each with a ".paused" switch), "midi.last_message"
// with ".channel" and ".cc", and the five fields of every MIDI CC mapping
// ("midi.input%d.cc", ...). Every object is read through a timer proxy on the
// model's timer, and only the names the model's exposure record refers to are
// created. The model owns everything afterwards.

namespace Nimbal {
namespace Core {
class ICommand;
}
namespace SkinEngine {
class ISkinModel;
class ISkinModelExposure;
}  // namespace SkinEngine
namespace Audio {
namespace Plugin {

class IPluginGUIConnections;

// Prefix of the surface outputs' names, followed by the index.
extern const char* const kSurfaceOutputPrefix;

// What a name is asked about in an exposure record.
enum EExposureQuery { eParamQuery, eCurveQuery, eStringQuery, eSurfaceQuery };
// The publication mask the record gives the name; 7 without a record (strings
// only ever get bit 0 from a record).  [thread owning the record]
int GetExposureMask(SkinEngine::ISkinModelExposure* exposure, EExposureQuery query, const char* name);

// Without an exposure record every name is created with mask 7. Commands may
// be null and are not owned; they are called on the model's timer thread:
// the first and second by input parameters (the second not for reset
// triggers), the first three by MIDI input mappings, the first,
// second and fourth by MIDI output mappings.  [thread owning the model]
void RegisterPluginSkinObjects(const IPluginGUIConnections& connections, SkinEngine::ISkinModel& model,
                               SkinEngine::ISkinModelExposure* exposure, Core::ICommand* first,
                               Core::ICommand* second, Core::ICommand* third, Core::ICommand* fourth);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
