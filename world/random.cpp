#include "world/random.h"

namespace world {

// Multiply-and-shift with rejection of the few low products that would bias the result.
uint16_t SeededRandom::RandomBelow(uint16_t n) {
  if (n == 0) return 0;
  uint64_t product = uint64_t{generator_()} * n;
  auto low = static_cast<uint32_t>(product);
  if (low < n) {
    uint32_t threshold = static_cast<uint32_t>(-uint32_t{n}) % n;
    while (low < threshold) {
      product = uint64_t{generator_()} * n;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint16_t>(product >> 32);
}

}  // namespace world
