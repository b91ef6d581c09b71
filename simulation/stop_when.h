// When a run may end before its turn limit: as soon as its outcome can no longer change.
#pragma once

namespace driver {

enum class StopWhen {
  Never,    // every turn up to the limit
  Extinct,  // after the first turn in which no ant lived
  Decided,  // after the first turn in which at most one species lived
};

}  // namespace driver
