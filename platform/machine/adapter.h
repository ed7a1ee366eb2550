// The kinds of display adapter the virtual PC can be.
#pragma once

namespace vpc {

enum class Adapter { kVga, kEga, kCga, kMono };

}  // namespace vpc
