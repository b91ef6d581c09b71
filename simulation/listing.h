// The survivors listing: a line for every ant of the population at the end of a run.
#pragma once

#include <string>

#include "ants/population.h"

namespace driver {

std::string ListingLine(const ants::Ant& ant);

// The listing as a headless run prints it: each line ending LF.
std::string ListingText(const ants::Population& population);

}  // namespace driver
