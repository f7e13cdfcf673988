#pragma once
// The comma-decimal process locale, shared with the command-line host: see
// Platform/PluginHost/Host/CommaLocale.h.
//
//   CCommaLocale locale;
//   if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";

#include "Platform/PluginHost/Host/CommaLocale.h"

namespace NimbalTest {

using PluginHost::Host::CCommaLocale;

}  // namespace NimbalTest
