// skin-images FOLDER: writes the default skins' pictures into FOLDER.

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

#include "Tools/SkinImages/SkinImages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin-images FOLDER\n");
    return 2;
  }
  std::string error;
  const bool written = Tools::SkinImages::WriteImages(Tools::SkinImages::DefaultImages(), argv[1], &error);
  // The labels' fonts stay cached in cairo and fontconfig until released here.
  cairo_debug_reset_static_data();
  FcFini();
  if (!written) {
    std::fprintf(stderr, "skin-images: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
