/*
 * Turns a module file or a table already in the process into a CBundle, and a CBundle into
 * instances. Load and FromTable both end in Open, which checks the table, creates the group and
 * copies the identity and effect types into the object, so the getters need no further calls into
 * the plug-in. When a step fails after the object exists, its destructor releases whatever m_group
 * and m_module hold by then.
 */
#include "Platform/PluginHost/Host/Bundle.h"

#include <dlfcn.h>
#include <unistd.h>

#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/Host/ModuleFile.h"

namespace PluginHost {
namespace Host {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

std::string FourCharText(uint32_t code) {
  std::string text;
  // Takes the highest byte first: 0x61622043 gives "ab C". Bytes outside printable ASCII become
  // '?', so the text is always four characters.
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((code >> shift) & 0xFF);
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

std::shared_ptr<CBundle> CBundle::Load(const std::string& path, std::string* error) {
  // A name without a slash that names a file in the current folder means that
  // file (dlopen would search the library folders for it instead); any other
  // such name is left to that search.
  std::string file = path;
  if (path.find('/') == std::string::npos && access(("./" + path).c_str(), F_OK) == 0) file = "./" + path;
  std::string fault;
  // A name still without a slash is skipped here, because only the loader's search decides which
  // file it means.
  if (file.find('/') != std::string::npos && !CheckModuleFile(file, &fault)) {
    SetError(error, "cannot load \"" + path + "\": " + fault);
    return nullptr;
  }
  std::shared_ptr<CBundle> bundle(new CBundle);
  bundle->m_path = path;
  bundle->m_module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!bundle->m_module) {
    const char* reason = dlerror();
    SetError(error, "cannot load \"" + path + "\": " + (reason ? reason : "unknown error"));
    return nullptr;
  }
  void* symbol = dlsym(bundle->m_module, PLUGINHOST_ENTRY_NAME);
  if (!symbol) {
    SetError(error, "\"" + path + "\" is not a plug-in bundle: no " PLUGINHOST_ENTRY_NAME);
    return nullptr;
  }
  PH_BundleEntryFunction entry = reinterpret_cast<PH_BundleEntryFunction>(symbol);
  const PH_BundleTable* table = entry(PLUGINHOST_ABI_VERSION);
  if (!table) {
    SetError(error, "\"" + path + "\" does not support this host's interface version");
    return nullptr;
  }
  if (!bundle->Open(table, error)) return nullptr;
  return bundle;
}

std::shared_ptr<CBundle> CBundle::FromTable(const PH_BundleTable* table, std::string* error) {
  std::shared_ptr<CBundle> bundle(new CBundle);
  if (!bundle->Open(table, error)) return nullptr;
  return bundle;
}

bool CBundle::Open(const PH_BundleTable* table, std::string* error) {
  // The version must match exactly, but a larger table_size passes, so fields appended after the
  // known ones do no harm.
  if (!table || table->abi_version != PLUGINHOST_ABI_VERSION || table->table_size < sizeof(PH_BundleTable)) {
    SetError(error, "the bundle's interface table does not match this host");
    return false;
  }
  // Set before the group is created, since the destructor calls destroy_group through m_table.
  m_table = table;
  m_group = table->create_group();
  if (!m_group) {
    SetError(error, "the bundle created no process group");
    return false;
  }
  PH_Identity identity{};
  // A failed get_identity does not fail the bundle: the names stay empty and the numbers 0.
  if (table->get_identity(m_group, &identity) == PH_OK) {
    m_manufacturerId = identity.manufacturer_id;
    m_version = identity.version;
    m_manufacturerNames = identity.manufacturer_names ? identity.manufacturer_names : "";
    m_pluginNames = identity.plugin_names ? identity.plugin_names : "";
  }
  int32_t count = table->get_effect_type_count(m_group);
  for (int32_t i = 0; i < count; ++i) {
    PH_EffectTypeInfo info{};
    if (table->get_effect_type(m_group, i, &info) != PH_OK) continue;
    SEffectType type;
    type.typeId = info.type_id;
    type.productId = info.product_id;
    type.names = info.type_names ? info.type_names : "";
    type.attribute = info.attribute;
    // Keeps the copy inside the fixed array: a count above PH_MAX_CAPABILITIES copies the maximum,
    // and -1 copies nothing.
    int32_t listed = info.capability_count < PH_MAX_CAPABILITIES ? info.capability_count : PH_MAX_CAPABILITIES;
    type.capabilities.assign(info.capabilities, info.capabilities + (listed > 0 ? listed : 0));
    type.inputFormat = info.input_format;
    type.outputFormat = info.output_format;
    type.inputChannels = info.input_channels;
    type.outputChannels = info.output_channels;
    m_types.push_back(type);
  }
  return true;
}

CBundle::~CBundle() {
  // destroy_group may be code of the module, so it has to run before dlclose can unmap it.
  if (m_group) m_table->destroy_group(m_group);
  if (m_module) dlclose(m_module);
}

std::unique_ptr<CInstance> CBundle::CreateInstance(int32_t typeIndex, int32_t sampleRate, std::string* error) {
  if (typeIndex < 0 || typeIndex >= int32_t(m_types.size())) {
    SetError(error, "the bundle has no effect type " + std::to_string(typeIndex));
    return nullptr;
  }
  // Made before the plug-in's handle because create_instance takes its callbacks. It shares
  // ownership of this bundle; if creation fails it is dropped with no handle to destroy.
  std::unique_ptr<CInstance> instance(new CInstance(shared_from_this()));
  PH_Instance* handle = m_table->create_instance(m_group, typeIndex, instance->GetCallbacks());
  if (!handle) {
    SetError(error, "the bundle could not create an instance of effect type " + std::to_string(typeIndex));
    return nullptr;
  }
  instance->Attach(handle, sampleRate);
  return instance;
}

}  // namespace Host
}  // namespace PluginHost
