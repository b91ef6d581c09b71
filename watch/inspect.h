// Inspect mode: the run paused, a cursor over the map, and the description of the ant under it.
#pragma once

#include "ants/ant.h"

namespace driver {

// Shows the prompt and takes keys until one that is not a cursor key or 'i'; returns that key,
// with which 'q' or 'Q' end the run. A key without a character comes back as 0: it resumes the
// run as any other key does, and its second byte is never taken for a letter.
char InspectMode(const ants::Grid& grid);

}  // namespace driver
