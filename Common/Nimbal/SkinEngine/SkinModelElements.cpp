// The MODEL elements a model factory knows, registered with every factory at
// construction (the MODEL element itself is part of the factory).
//
// To add an element: write its handlers in a file of their own (members of
// CSkinModelFactory declared in SkinModelFactory.h, or free functions taking
// the factory first) and add one line below with the element's name, its
// pre-parse handlers (record references only, create nothing) and its parse
// handlers (create objects, queue deferred commands); leave a handler empty
// ({}) when the element needs none in that pass.

#include "Nimbal/SkinEngine/ModelActionElements.h"
#include "Nimbal/SkinEngine/ModelCollectionElements.h"
#include "Nimbal/SkinEngine/ModelLinkElements.h"
#include "Nimbal/SkinEngine/ModelValueElements.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

void RegisterModelElements(CSkinModelFactory& factory) {
  RegisterModelValueElements(factory);
  RegisterModelLinkElements(factory);
  RegisterModelActionElements(factory);
  RegisterModelCollectionElements(factory);
}

}  // namespace SkinEngine
}  // namespace Nimbal
