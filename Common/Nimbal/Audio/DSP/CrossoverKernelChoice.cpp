#include "Nimbal/Audio/DSP/CrossoverKernelChoice.h"

#include <cstdio>
#include <cstring>

#include "Nimbal/Audio/DSP/CrossoverKernels.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define NIMBAL_HAS_CPUID 1
#else
#define NIMBAL_HAS_CPUID 0
#endif

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

bool IsAMD() {
#if NIMBAL_HAS_CPUID
  static const bool s_amd = [] {
    __builtin_cpu_init();
    return __builtin_cpu_is("amd");
  }();
  return s_amd;
#else
  return false;
#endif
}

}  // namespace

bool CanRunCrossoverKernels(ECrossoverKernels kernels) {
  switch (kernels) {
    case ECrossoverKernels::kTwoLanes:
      return true;
    case ECrossoverKernels::kTwoLanesWide:
      return CrossoverKernels::HasWideKernels();
    case ECrossoverKernels::kFourLanes:
      return CrossoverKernels::HasQuadKernels();
    case ECrossoverKernels::kFourLanesWide:
    case ECrossoverKernels::kEightLanes:
      return CrossoverKernels::HasQuadKernels() && CrossoverKernels::HasWideKernels();
  }
  return false;
}

ECrossoverKernels ChooseCrossoverKernels() {
  static const ECrossoverKernels s_choice = [] {
    const bool quad = CanRunCrossoverKernels(ECrossoverKernels::kFourLanes);
    const bool wide = CanRunCrossoverKernels(ECrossoverKernels::kTwoLanesWide);
    if (quad && wide && IsAMD()) return ECrossoverKernels::kEightLanes;
    if (quad) return ECrossoverKernels::kFourLanes;
    if (wide) return ECrossoverKernels::kTwoLanesWide;
    return ECrossoverKernels::kTwoLanes;
  }();
  return s_choice;
}

const char* GetCrossoverKernelsName(ECrossoverKernels kernels) {
  switch (kernels) {
    case ECrossoverKernels::kTwoLanes:
      return "two lanes";
    case ECrossoverKernels::kTwoLanesWide:
      return "two lanes AVX-512";
    case ECrossoverKernels::kFourLanes:
      return "four lanes AVX2";
    case ECrossoverKernels::kFourLanesWide:
      return "four lanes AVX-512";
    case ECrossoverKernels::kEightLanes:
      return "eight lanes AVX-512";
  }
  return "";
}

const char* GetProcessorName() {
  static const struct CName {
    char text[96] = {};
    CName() {
#if NIMBAL_HAS_CPUID
      unsigned int regs[12] = {};
      if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000004u) return;
      for (unsigned int k = 0; k < 3; ++k) {
        __get_cpuid(0x80000002u + k, &regs[4 * k], &regs[4 * k + 1], &regs[4 * k + 2], &regs[4 * k + 3]);
      }
      std::memcpy(text, regs, sizeof regs);
      // Some processors pad the name with spaces at either end.
      size_t start = 0;
      while (text[start] == ' ') ++start;
      std::memmove(text, text + start, sizeof regs - start);
      size_t end = std::strlen(text);
      while (end > 0 && text[end - 1] == ' ') text[--end] = '\0';
      // Virtual machines often report a bare brand: the family and model tell the design.
      unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
      if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        unsigned int family = (eax >> 8) & 0xf;
        unsigned int model = (eax >> 4) & 0xf;
        if (family == 0xf) family += (eax >> 20) & 0xff;
        if (family >= 6) model |= ((eax >> 16) & 0xf) << 4;
        std::snprintf(text + end, sizeof text - end, ", family %u model %u", family, model);
      }
#endif
    }
  } s_name;
  return s_name.text;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
