/* A bundle's own account of itself for the workstations' plug-in standard:
 * the extension data of this URI (asked of any of the bundle's descriptors)
 * writes the description files a workstation reads before it loads the
 * bundle. The build runs it on each built bundle, so the description always
 * matches the code. Plain C, like the rest of the boundary. [main]
 */
#ifndef PLUGINHOST_LV2DESCRIPTIONABI_H
#define PLUGINHOST_LV2DESCRIPTIONABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PH_LV2_DESCRIPTION_URI "urn:nimbal:pluginhost:lv2#description"

typedef struct PH_LV2Description {
  /* Writes "manifest.ttl", "<binary without .so>.ttl" and "presets.ttl" into
   * `folder` for the module file `binary` (a name in that folder). PH_OK, or
   * a PH_ERR_ code with a line of text fitted into `message` (`capacity`
   * bytes, terminator included; may be null). */
  int32_t (*write_files)(const char* folder, const char* binary, char* message, int32_t capacity);
} PH_LV2Description;

#ifdef __cplusplus
}
#endif

#endif
