// The sizes of the gauge's four fonts, taken from the screen layouts.
#pragma once

#include <string>
#include <vector>

#include "font_builder.h"

namespace assetgen {

std::vector<FontSpec> GaugeFontSpecs(const std::string& fontDir);

}  // namespace assetgen
