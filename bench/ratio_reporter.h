// Runs a program's benchmarks and then prints the ratio of each measured pair to its baseline,
// beside its goal, so a run answers "how much does the engine add" in one line per pair.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RatioGoal {
  std::string measured;
  std::string baseline;
  double goal = 1;  // the ratio must not exceed this
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the median stands for the name; a single run stands for itself.
      std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      cpuTimes[name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints every ratio; returns false when a pair was not run.
  bool PrintRatios(const std::vector<RatioGoal>& goals) const {
    bool complete = true;
    for (const RatioGoal& g : goals) {
      auto measured = cpuTimes.find(g.measured);
      auto baseline = cpuTimes.find(g.baseline);
      if (measured == cpuTimes.end() || baseline == cpuTimes.end()) {
        complete = false;
        continue;
      }
      double ratio = measured->second / baseline->second;
      std::printf("ratio %s / %s = %.3f (goal <= %.2f: %s)\n", g.measured.c_str(),
                  g.baseline.c_str(), ratio, g.goal, ratio <= g.goal ? "met" : "MISSED");
    }
    return complete;
  }

 private:
  std::map<std::string, double> cpuTimes;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<RatioGoal>& goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(goals);
  benchmark::Shutdown();
  return 0;
}
