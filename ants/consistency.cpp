/*
 * Tests a world against the rules that tie the population to the grid and returns a text for each
 * breach, so an empty result means that none was found. The list is walked first, which yields the
 * set of ants it holds; the cells are then held against that set. Both directions are needed,
 * since either side may refer to an ant that the other lacks.
 */
#include "ants/consistency.h"

#include <set>

#include "ants/population.h"

namespace ants {
namespace {

std::string Where(int column, int row) {
  return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

void CheckFields(const Ant& ant, const Rules& rules, std::vector<std::string>& problems) {
  std::string where = "ant at " + Where(ant.x, ant.y);
  if (ant.energy() > 254) problems.push_back(where + ": energy " + std::to_string(ant.energy()));
  if (ant.fear > 200) problems.push_back(where + ": fear " + std::to_string(ant.fear));
  // The action that takes an ant past its greatest age kills it, after which it is not changed.
  if (ant.age() > rules.max_age + 1) {
    problems.push_back(where + ": age " + std::to_string(ant.age()));
  }
  if (ant.female() > rules.pregnancy + 1) {
    problems.push_back(where + ": female " + std::to_string(ant.female()));
  }
  if (ant.species != 1 && ant.species != 2) {
    problems.push_back(where + ": species " + std::to_string(ant.species));
  }
}

std::set<const Ant*> CheckPopulation(const World& checked, const Rules& rules,
                                     std::vector<std::string>& problems) {
  std::set<const Ant*> ants;
  for (const AntNode* node = checked.population.Head(); node != nullptr; node = node->next) {
    const Ant& ant = node->ant;
    if (!ants.insert(&ant).second) problems.push_back("an ant is listed twice");
    // This comes before AntAt, which is asked about cells of the grid. An ant off it gets no
    // further check here, but is already in the set that CheckCells uses.
    if (!world::OnGrid(ant.x, ant.y)) {
      problems.push_back("ant off the grid at " + Where(ant.x, ant.y));
      continue;
    }
    // Addresses are compared, so of two ants that claim one cell at least one is reported.
    if (checked.grid.AntAt(ant.x, ant.y) != &ant) {
      problems.push_back("ant at " + Where(ant.x, ant.y) + " is not on its cell");
    }
    CheckFields(ant, rules, problems);
  }
  return ants;
}

void CheckCells(const Grid& grid, const std::set<const Ant*>& ants,
                std::vector<std::string>& problems) {
  for (int column = 1; column <= world::kColumns; ++column) {
    for (int row = 1; row <= world::kRows; ++row) {
      world::CellCode code = grid.Code(column, row);
      const Ant* ant = grid.AntAt(column, row);
      if (code != world::kEmpty && code != world::kWall && code != world::kFood &&
          code != world::kCorpse && code != world::kAnt) {
        problems.push_back("cell " + Where(column, row) + " holds code " + std::to_string(code));
      }
      // The order of these branches matters: the address is looked up in the set before x and y
      // are read, so an ant that is not listed, and may have been released, is reported without
      // being read. The chain gives at most one message for a cell.
      if ((code == world::kAnt) != (ant != nullptr)) {
        problems.push_back("cell " + Where(column, row) + " holds '" + std::string(1, code) +
                           (ant ? "' with an ant" : "' without an ant"));
      } else if (ant != nullptr && ants.count(ant) == 0) {
        problems.push_back("cell " + Where(column, row) + " refers to an ant not in the list");
      } else if (ant != nullptr && (ant->x != column || ant->y != row)) {
        problems.push_back("cell " + Where(column, row) + " refers to the ant at " +
                           Where(ant->x, ant->y));
      }
    }
  }
}

}  // namespace

std::vector<std::string> CheckWorld(const World& checked, const Rules& rules) {
  std::vector<std::string> problems;
  std::set<const Ant*> ants = CheckPopulation(checked, rules, problems);
  CheckCells(checked.grid, ants, problems);
  return problems;
}

}  // namespace ants
