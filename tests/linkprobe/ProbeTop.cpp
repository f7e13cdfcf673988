// The library a bundle names: it only leads to the registering library below it.
namespace LinkProbe {

int TopLevel() { return 1; }

}  // namespace LinkProbe
