#pragma once
// How long the layer's own tables live; not part of the layer's interface.
//
// The tables (classes and selectors, thread records and their loops, system
// cursors and colours, the window server, the notification centre, screens,
// scripted answers) are made on first use and handed to the layer's last
// destructor, which deletes them after the layer's statics, the latest made
// first, at process exit as when the last bundle that loaded the layer
// unloads it. Everything that may still call in is gone by then: the loader
// finalises a bundle, its lasting objects included, before the layer it
// needs, and a host's statics go at exit before any module's last destructor.
// A table whose destruction uses another asks for that one before it is made.

namespace Platform {
namespace Native {

// Hands a made table over: `free(table)` runs when the layer goes.  [any]
void FreeWithLayer(void (*free)(void* table), void* table);

// `table`, handed over to be deleted when the layer goes.  [any]
template <class T>
T* LayerTable(T* table) {
  FreeWithLayer([](void* made) { delete static_cast<T*>(made); }, table);
  return table;
}

}  // namespace Native
}  // namespace Platform
