// SPDX-License-Identifier: MIT
#pragma once
// The size of the viewer's tables of vertices and strokes.
#include <array>
#include <cstddef>

#include "numeric/single.hpp"

namespace wf {

inline constexpr std::size_t table_entries = 301;  // indexes 0 to 300
using SingleTable = std::array<Single, table_entries>;

}  // namespace wf
