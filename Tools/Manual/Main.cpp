// manual-pdf SOURCE PRODUCT VARIANT OUT.pdf: lays out the user manual of one product.

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/Manual/ManualPdf.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: manual-pdf SOURCE PRODUCT VARIANT OUT.pdf\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "manual-pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::string error;
  const bool written = Tools::Manual::WritePdf(Tools::Manual::ParseManual(source.str(), argv[2], argv[3]), argv[2], argv[4], &error);
  // The fonts stay cached in cairo and fontconfig until released here.
  cairo_debug_reset_static_data();
  FcFini();
  if (!written) {
    std::fprintf(stderr, "manual-pdf: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
