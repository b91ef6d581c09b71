// Memory blocks; running out of memory is the fatal stop 203.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "console/run_time_error.h"

namespace console {

// Memory blocks for ants, each in its list node; running out is the fatal stop 203.
template <typename T, typename... Args>
std::unique_ptr<T> AllocateBlock(Args&&... args) {
  try {
    return std::make_unique<T>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    RunTimeError(kOutOfMemory, "memory", 0);
  }
}

template <typename T>
void ReleaseBlock(std::unique_ptr<T>& block) {
  block.reset();
}

}  // namespace console
