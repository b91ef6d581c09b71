// The map file: read at the start of a run, or generated and saved when there is none.
#pragma once

#include <string>

#include "console/console.h"
#include "world/map.h"

namespace world {

// The map in the file `path`. When nothing is there, a generated map, saved there so that the
// next run starts from the same layout; the file takes the name only once it is whole. A file
// that exists is never written: one that cannot be read stops the run with the report of what
// failed.
MapCells LoadMap(const std::string& path, console::FileNumbers& numbers, Random& random);

}  // namespace world
