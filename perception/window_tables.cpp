// The wall shadows that a perception reads instead of working them out again for every ant: a
// shadow depends only on the offset of its wall, never on the world.
#include "perception/vision.h"

namespace perception {
namespace {

std::array<ScanSet, kScanCells> BuildShadows() {
  const auto& scan = kFullRingScan;
  std::array<ScanSet, kScanCells> shadows{};
  for (std::size_t wall = 0; wall < kScanCells; ++wall) {
    VisionWindow window;
    for (auto& column : window) column.fill(1);
    CastShadow(window, scan[wall].dx, scan[wall].dy);
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      if (Flag(window, scan[cell].dx, scan[cell].dy) == 0) Add(shadows[wall], cell);
    }
  }
  return shadows;
}

}  // namespace

const std::array<ScanSet, kScanCells>& Shadows() {
  static const std::array<ScanSet, kScanCells> shadows = BuildShadows();
  return shadows;
}

}  // namespace perception
