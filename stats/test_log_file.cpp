/*
 * Makes log text for tests and moves it to and from scratch files. Files are opened in binary both
 * ways, so the records' line ends survive unchanged on every platform.
 */
#include "stats/test_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

std::string RecordLine(const AntLine& ant) {
  std::ostringstream line;
  // Age alone marks a newborn, so the prefix and the age field cannot disagree.
  if (ant.age == 1) line << "NOVOROZENY-";
  line << "druh: " << ant.species
       << "poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: " << ant.female << " vek:" << ant.age
       << " energie" << ant.energy << " odstup:00100300\r\n";
  return line.str();
}

// "1N2" gives species 1 at age 5, then species 2 as a newborn of age 1, then the turn's end; an
// empty string gives a turn without ants.
std::string LogOfTurns(const std::vector<std::string_view>& turns) {
  std::string log;
  for (const std::string_view turn : turns) {
    bool newborn = false;
    for (const char c : turn) {
      if (c == 'N') {
        newborn = true;
        continue;
      }
      log += RecordLine({.species = c - '0', .age = newborn ? 1 : 5});
      newborn = false;
    }
    log += kTurnEnd;
  }
  return log;
}

// Tests run in parallel processes that share the scratch folder, so each test gets its own names.
std::string ScratchPath(std::string_view name) {
  // GoogleTest has a current test only while one runs, so this must be called from inside a test.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string unique = std::string(test->test_suite_name()) + "_" + test->name() + "_";
  unique += name;
  // Names of parameterized tests contain slashes, which would point into folders that do not
  // exist.
  std::replace(unique.begin(), unique.end(), '/', '_');
  return testing::TempDir() + "stats_" + unique;
}

std::string WriteScratchFile(std::string_view name, std::string_view content) {
  const std::string path = ScratchPath(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  // The stream closes on return, so the caller finds the content flushed.
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
