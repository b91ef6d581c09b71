#include "stats/survival.h"

#include <algorithm>

namespace {

// The turn after which a run says no more of the species: the first turn without it when it
// died out, the run's last turn when it lived to the end.
struct RunExit {
  std::uint64_t turn;
  bool diedOut;
};

std::vector<RunExit> ExitsOf(const std::vector<LogSummary>& runs, std::size_t species) {
  std::vector<RunExit> exits;
  for (const LogSummary& run : runs) {
    if (run.turns == 0) continue;
    const std::uint64_t last = run.lastRecordTurn[species];
    exits.push_back(last == run.turns ? RunExit{run.turns, false} : RunExit{last + 1, true});
  }
  std::sort(exits.begin(), exits.end(),
            [](const RunExit& a, const RunExit& b) { return a.turn < b.turn; });
  return exits;
}

}  // namespace

std::vector<SurvivalStep> SurvivalCurve(const std::vector<LogSummary>& runs, std::size_t species) {
  const std::vector<RunExit> exits = ExitsOf(runs, species);
  std::vector<SurvivalStep> curve;
  double share = 1;
  std::size_t atRisk = exits.size();
  for (std::size_t i = 0; i < exits.size();) {
    const std::uint64_t turn = exits[i].turn;
    std::size_t leaving = 0;
    std::size_t diedOut = 0;
    for (; i < exits.size() && exits[i].turn == turn; ++i) {
      ++leaving;
      if (exits[i].diedOut) ++diedOut;
    }
    if (diedOut > 0) {
      share *= 1 - static_cast<double>(diedOut) / static_cast<double>(atRisk);
      curve.push_back({turn, share});
    }
    atRisk -= leaving;
  }
  return curve;
}
