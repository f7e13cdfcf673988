/* The boundary between a host and a plug-in bundle: plain C, so that host and
 * bundle share no C++ objects, no allocator and no standard-library layout.
 *
 * A bundle exports exactly one symbol, PLUGINHOST_ENTRY_NAME, a function that
 * takes the host's ABI version and returns the bundle's table of functions (or
 * null when it cannot serve that version). Everything the host does with the
 * bundle goes through the table. Memory crossing the boundary is always owned
 * by the side that allocated it: texts and records are copied into buffers the
 * caller provides, with their capacity.
 *
 * Threads: render runs on the host's audio thread; set_control_value may run
 * on any thread and never blocks; everything else runs on the host's main
 * thread, never at the same time as render on the same instance.
 */
#ifndef PLUGINHOST_PLUGINABI_H
#define PLUGINHOST_PLUGINABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLUGINHOST_ABI_VERSION 1u
#define PLUGINHOST_ENTRY_NAME "PluginHostBundleEntry"

/* Results: 0 is success, negative values are the library's errors. */
enum {
  PH_OK = 0,
  PH_ERR_BAD_ARGUMENT = -1,
  PH_ERR_BAD_INDEX = -2,
  PH_ERR_UNKNOWN_CHUNK = -3,
  PH_ERR_BAD_CHUNK = -4,      /* a record shorter than its header or a size field it cannot hold */
  PH_ERR_CREATE_FAILED = -5,
  PH_ERR_NOT_SUPPORTED = -6
};

/* Levels of the messages a plug-in sends the host. */
enum { PH_MESSAGE_ERROR = 0, PH_MESSAGE_WARNING = 1 };

/* Size of the chunk record header owned by the library; the plug-in's data starts here. */
#define PH_CHUNK_HEADER_SIZE 56
/* Byte offsets in a chunk record: total size (int32) and identifier (uint32). */
#define PH_CHUNK_SIZE_OFFSET 0
#define PH_CHUNK_ID_OFFSET 20
/* The most MIDI events one block delivers to or collects from a plug-in. */
#define PH_MAX_MIDI_EVENTS_PER_BLOCK 1024

typedef struct PH_Group PH_Group;       /* a loaded bundle's process group */
typedef struct PH_Instance PH_Instance; /* one effect instance */

/* One MIDI message of a block, 16 bytes: offset of the sample within the block,
 * message length (1 to 3), the message bytes (status first), padding. */
typedef struct PH_MidiEvent {
  int32_t frame;
  int32_t length;
  uint8_t bytes[4];
  int32_t reserved;
} PH_MidiEvent;

typedef struct PH_Identity {
  uint32_t manufacturer_id;   /* four-character code, first character in the top byte */
  int32_t version;
  const char* manufacturer_names; /* long and short name separated by a line feed; owned by the group */
  const char* plugin_names;       /* long, medium and short name separated by line feeds; owned by the group */
} PH_Identity;

#define PH_MAX_CAPABILITIES 16

typedef struct PH_EffectTypeInfo {
  int32_t type_id;
  uint32_t product_id;
  int32_t attribute;
  int32_t input_format;  /* stem-format codes; see input_channels and output_channels */
  int32_t output_format;
  int32_t input_channels;  /* 0 when the format code is unknown */
  int32_t output_channels;
  int32_t capability_count; /* capabilities beyond PH_MAX_CAPABILITIES are counted but not listed */
  int32_t capabilities[PH_MAX_CAPABILITIES];
  const char* type_names; /* owned by the group */
} PH_EffectTypeInfo;

typedef struct PH_ControlInfo {
  uint32_t id;
  int32_t default_value;
  int32_t steps;      /* -1: continuous */
  int32_t continuous; /* 0 or 1 */
  int32_t automatable; /* 0 or 1 */
  int32_t enabled;     /* 0 or 1 */
  int32_t orientation; /* 0: the host's default */
  int32_t group;       /* 0: none */
} PH_ControlInfo;

typedef struct PH_ChunkInfo {
  uint32_t id;
  const char* name; /* owned by the instance */
} PH_ChunkInfo;

/* What the plug-in tells the host about its controls. Every callback may come
 * from any thread (also the audio thread) and must return without blocking. */
typedef struct PH_HostCallbacks {
  void* user;
  /* The plug-in set a control's value (the host may record it as automation). */
  void (*control_set)(void* user, int32_t index, int32_t value);
  /* The user began (touched) or ended (released) a gesture on a control. */
  void (*control_touched)(void* user, int32_t index);
  void (*control_released)(void* user, int32_t index);
  /* Something the host may log: level PH_MESSAGE_ERROR or PH_MESSAGE_WARNING
   * and a line of UTF-8 text, valid during the call. Only from the thread of
   * the host's call it answers, never from render. */
  void (*message)(void* user, int32_t level, const char* text);
} PH_HostCallbacks;

/* What an open editor view tells its host. Every callback comes on the host's
 * main thread, during the view's event handling; any may be null. */
typedef struct PH_ViewCallbacks {
  void* user;
  /* The editor wants a new size (in pixels); the host resizes its window. */
  void (*size_changed)(void* user, int32_t width, int32_t height);
  /* The editor's window opacity, 0 to 1. */
  void (*opacity_changed)(void* user, float opacity);
  /* A key press the editor did not use, for the host's own shortcuts: the
   * characters (UTF-8), the modifier flags and the key code of the native layer. */
  void (*key_down)(void* user, const char* characters, uint32_t modifiers, uint32_t key_code);
} PH_ViewCallbacks;

typedef struct PH_BundleTable {
  uint32_t abi_version; /* PLUGINHOST_ABI_VERSION */
  uint32_t table_size;  /* sizeof(PH_BundleTable) of the bundle's build */

  /* The bundle's process group: created once per load, destroyed last. [main] */
  PH_Group* (*create_group)(void);
  void (*destroy_group)(PH_Group* group);
  int32_t (*get_identity)(PH_Group* group, PH_Identity* identity);
  int32_t (*get_effect_type_count)(PH_Group* group);
  int32_t (*get_effect_type)(PH_Group* group, int32_t index, PH_EffectTypeInfo* info);

  /* A new instance of effect type `index`, with its controls set up and
   * initialised; null on failure. The callbacks (may be null) are copied. [main] */
  PH_Instance* (*create_instance)(PH_Group* group, int32_t index, const PH_HostCallbacks* callbacks);
  void (*destroy_instance)(PH_Instance* instance);

  int32_t (*set_sample_rate)(PH_Instance* instance, int32_t rate); /* [main] */
  int32_t (*get_latency)(PH_Instance* instance, int32_t* samples); /* [main] */
  /* Channel counts of the instance's effect type. [any] */
  void (*get_channel_counts)(PH_Instance* instance, int32_t* inputs, int32_t* outputs);

  /* Controls are numbered from 1. [main] */
  int32_t (*get_control_count)(PH_Instance* instance);
  int32_t (*get_control_info)(PH_Instance* instance, int32_t index, PH_ControlInfo* info);
  /* The name or value text fitted into `capacity` bytes, terminator included. [main] */
  int32_t (*get_control_name)(PH_Instance* instance, int32_t index, char* text, int32_t capacity);
  int32_t (*get_control_value_text)(PH_Instance* instance, int32_t index, int32_t value, char* text,
                                    int32_t capacity);
  int32_t (*get_control_value_of_text)(PH_Instance* instance, int32_t index, const char* text, int32_t* value);
  int32_t (*get_control_value)(PH_Instance* instance, int32_t index, int32_t* value); /* [any] */
  /* The host changes a control; the plug-in hears it through its control-changed
   * operation. [any], never blocks. */
  int32_t (*set_control_value)(PH_Instance* instance, int32_t index, int32_t value);

  /* One block. Inputs and outputs as the effect type's channel counts (extra
   * host buffers are ignored, missing ones are null). MIDI in is delivered in
   * frame order; MIDI out written by the plug-in during this block is copied
   * into midi_out (at most midi_out_capacity events) and counted in
   * *midi_out_count. [audio] */
  void (*render)(PH_Instance* instance, const float* const* inputs, int32_t input_count, float* const* outputs,
                 int32_t output_count, int32_t frames, const PH_MidiEvent* midi_in, int32_t midi_in_count,
                 PH_MidiEvent* midi_out, int32_t midi_out_capacity, int32_t* midi_out_count);

  /* Chunks: whole records, header included. [main] */
  int32_t (*get_chunk_count)(PH_Instance* instance);
  int32_t (*get_chunk_info)(PH_Instance* instance, int32_t index, PH_ChunkInfo* info);
  int32_t (*get_chunk_size)(PH_Instance* instance, uint32_t id, int32_t* size);
  /* Fills at most `capacity` bytes; the record's size field says how many it used. */
  int32_t (*get_chunk)(PH_Instance* instance, uint32_t id, uint8_t* record, int32_t capacity);
  int32_t (*set_chunk)(PH_Instance* instance, uint32_t id, const uint8_t* record, int32_t length);
  int32_t (*compare_chunk)(PH_Instance* instance, uint32_t id, const uint8_t* record, int32_t length,
                           int32_t* equal);

  /* The names of the instance's MIDI nodes ("" when it has none). [main] */
  int32_t (*get_midi_node_names)(PH_Instance* instance, char* input_name, char* output_name, int32_t capacity);

  /* The editor view: size in pixels; 0 when the instance has no view. [main] */
  int32_t (*get_view_size)(PH_Instance* instance, int32_t* width, int32_t* height);

  /* For tools: the plug-in's own account of its data model (whether it loaded,
   * the messages of the load, its objects and their values), lines of UTF-8
   * text, "" when it has none. Fitted into `capacity` bytes, terminator
   * included (text may be null when capacity is 0); *length, when given,
   * receives the whole text's length without the terminator. [main] */
  int32_t (*get_model_report)(PH_Instance* instance, char* text, int32_t capacity, int32_t* length);

  /* The editor view in a host window. parent_view is a view of the native
   * layer (Platform/Native, shared by host and bundles) that the editor fills
   * from its top-left corner; opening again with another view moves the
   * editor there. The callbacks (may be null) are copied; they stay in force
   * until close_view. PH_ERR_NOT_SUPPORTED when the instance has no view.
   * get_view_size answers the editor's size before and after opening. [main] */
  int32_t (*open_view)(PH_Instance* instance, void* parent_view, const PH_ViewCallbacks* callbacks);
  int32_t (*close_view)(PH_Instance* instance);
  int32_t (*get_view_opacity)(PH_Instance* instance, float* opacity);

  /* The values of `count` controls at once, values[i] for indices[i]: a host
   * that reads many after every block pays one call. PH_ERR_BAD_INDEX at the
   * first index that names no control (the values before it are read). [any] */
  int32_t (*get_control_values)(PH_Instance* instance, const int32_t* indices, int32_t count, int32_t* values);
} PH_BundleTable;

typedef const PH_BundleTable* (*PH_BundleEntryFunction)(uint32_t host_abi_version);

#ifdef __cplusplus
}
#endif

#endif
