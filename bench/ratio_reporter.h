// Ratios of a measured side to its baseline. Each benchmark that states a goal times both
// sides in turn inside its own loop (A, B, A, B ...), so both meet the same machine load, and
// compares the two sides' median times: on this shared machine one call now and then loses a
// time slice or meets another program's burst, and a total would carry that into the ratio. It
// reports them as the counters "ratio" and "goal" (an upper bound) or "minimum" (a lower one,
// for a speed).
// RatioReporter shows the results as the command line asks (format, colour, tabular counters)
// and then prints one line per ratio, each starting with "ratio " (bench/run.sh collects them).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Per-item cost at growing sizes (BM_Name/1000, BM_Name/10000 ...): a benchmark sets the counter
// "per_item_ns", and the reporter prints, per family, the largest per-item cost over the
// smallest, which a linear path keeps near 1. A benchmark that also times a plain loop of the
// same shape sets "raw_per_item_ns": the reporter prints that loop's own growth (what the
// machine's caches add to any loop of the size) and, per size, the measured cost over it.
// One that times all its sizes in one run names the counters per size instead
// ("per_item_ns/1000" ...).
constexpr double kFlatGoal = 1.5;

// The middle sample (the upper of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

// Times the two sides of a ratio within one benchmark loop, one sample per call.
class Interleaved {
 public:
  using Clock = std::chrono::steady_clock;
  // Each returns the seconds the call took.
  template <class F>
  double Measured(F&& side) {
    return Time(side, measured_);
  }
  template <class F>
  double Baseline(F&& side) {
    return Time(side, baseline_);
  }
  // Each side's calls added up.
  double MeasuredSeconds() const { return Total(measured_); }
  double BaselineSeconds() const { return Total(baseline_); }
  // Each side's median call, for a cost per call that one call slowed by another program should
  // not sway.
  double MeasuredMedian() const { return Median(measured_); }
  double BaselineMedian() const { return Median(baseline_); }
  // Sets the counters the reporter reads: each side's median call and their ratio.
  void Report(benchmark::State& state, double goal) const {
    double measured = Median(measured_);
    double baseline = Median(baseline_);
    state.counters["measured_us"] = measured * 1e6;
    state.counters["baseline_us"] = baseline * 1e6;
    state.counters["ratio"] = baseline > 0 ? measured / baseline : 0;
    state.counters["goal"] = goal;
  }

 private:
  template <class F>
  static double Time(F& side, std::vector<double>& samples) {
    auto start = Clock::now();
    side();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    samples.push_back(seconds);
    return seconds;
  }
  static double Total(const std::vector<double>& samples) {
    double total = 0;
    for (double seconds : samples) total += seconds;
    return total;
  }
  std::vector<double> measured_;
  std::vector<double> baseline_;
};

// Times a per-item benchmark's sizes in one run, the sizes taking turns in an order that rotates
// each iteration: timed in runs of their own, the sizes met different machine load and their
// ratio swung by half. `turn(size, sides)` builds a world of `size` and times both sides in it,
// each call handling `itemsPerCall * size` items; a turn should handle about as many items at
// every size, so the small sizes are not one short blip. Sets "per_item_ns/SIZE" and
// "raw_per_item_ns/SIZE" from each side's median call, as the ratios take the median call.
template <size_t N, class Turn>
void TimeSizesInTurn(benchmark::State& state, const std::array<int, N>& sizes, double itemsPerCall,
                     Turn&& turn) {
  std::array<Interleaved, N> sides;
  size_t first = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t k = 0; k < N; ++k) {
      size_t s = (first + k) % N;
      turn(sizes[s], sides[s]);
    }
    first = (first + 1) % N;
    state.ResumeTiming();
  }
  for (size_t s = 0; s < N; ++s) {
    const std::string size = std::to_string(sizes[s]);
    const double items = itemsPerCall * sizes[s];
    state.counters["per_item_ns/" + size] = sides[s].MeasuredMedian() * 1e9 / items;
    state.counters["raw_per_item_ns/" + size] = sides[s].BaselineMedian() * 1e9 / items;
  }
}

class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  // After benchmark::Initialize: the display is the one the command line chose (format,
  // --benchmark_color, --benchmark_counters_tabular).
  RatioReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions only their median stands for the name, once; without, the run itself.
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1)
        continue;
      auto perItem = run.counters.find("per_item_ns");
      auto rawPerItem = run.counters.find("raw_per_item_ns");
      if (perItem != run.counters.end()) Widen(run.run_name.function_name, perItem->second);
      if (rawPerItem != run.counters.end())
        Widen(run.run_name.function_name + " raw baseline", rawPerItem->second);
      if (perItem != run.counters.end() && rawPerItem != run.counters.end() &&
          rawPerItem->second.value > 0) {
        char line[512];
        std::snprintf(line, sizeof line, "ratio %s over raw baseline = %.3f (%.1f ns / %.1f ns)",
                      run.benchmark_name().c_str(),
                      perItem->second.value / rawPerItem->second.value, perItem->second.value,
                      rawPerItem->second.value);
        lines_.push_back(line);
      }
      SizedPerItem(run);
      auto ratio = run.counters.find("ratio");
      auto goal = run.counters.find("goal");        // the ratio must not exceed it
      auto minimum = run.counters.find("minimum");  // the ratio must reach it
      if (ratio == run.counters.end()) continue;
      double r = ratio->second.value;
      char line[512];
      if (goal != run.counters.end()) {
        double g = goal->second.value;
        std::snprintf(line, sizeof line, "ratio %s = %.3f (goal <= %.2f: %s)",
                      run.benchmark_name().c_str(), r, g, r <= g ? "met" : "MISSED");
      } else if (minimum != run.counters.end()) {
        double m = minimum->second.value;
        std::snprintf(line, sizeof line, "ratio %s = %.1f (goal >= %.0f: %s)",
                      run.benchmark_name().c_str(), r, m, r >= m ? "met" : "MISSED");
      } else {
        continue;
      }
      lines_.push_back(line);
    }
  }
  void Finalize() override { display_->Finalize(); }

  void PrintRatios() const {
    // A colour display leaves a reset code after its last line break; a line of its own keeps
    // it off the first ratio line, so every ratio line starts with "ratio ".
    if (!lines_.empty() || !perItem_.empty()) std::printf("\n");
    for (const std::string& line : lines_) std::printf("%s\n", line.c_str());
    for (const auto& [family, range] : perItem_) {
      double r = range.first > 0 ? range.second / range.first : 0;
      if (family.ends_with(" raw baseline")) {
        std::printf("ratio %s per item, costliest size / cheapest = %.3f (no goal)\n",
                    family.c_str(), r);
      } else {
        std::printf("ratio %s per item, costliest size / cheapest = %.3f (goal <= %.2f: %s)\n",
                    family.c_str(), r, kFlatGoal, r <= kFlatGoal ? "met" : "MISSED");
      }
    }
    std::fflush(stdout);
  }

 private:
  void Widen(const std::string& family, const benchmark::Counter& counter) {
    auto& range = perItem_[family];
    range.first = range.first == 0 ? counter.value : std::min(range.first, counter.value);
    range.second = std::max(range.second, counter.value);
  }

  // A benchmark that times its sizes in turn in one run sets "per_item_ns/1000",
  // "raw_per_item_ns/1000" ... for each size: shown as the separate sizes' counters are.
  void SizedPerItem(const Run& run) {
    const std::string family = run.run_name.function_name;
    for (const auto& [name, counter] : run.counters) {
      if (!name.starts_with("per_item_ns/")) continue;
      std::string size = name.substr(name.find('/') + 1);
      Widen(family, counter);
      auto raw = run.counters.find("raw_per_item_ns/" + size);
      if (raw == run.counters.end()) continue;
      Widen(family + " raw baseline", raw->second);
      if (raw->second.value <= 0) continue;
      char line[512];
      std::snprintf(line, sizeof line, "ratio %s/%s over raw baseline = %.3f (%.1f ns / %.1f ns)",
                    family.c_str(), size.c_str(), counter.value / raw->second.value, counter.value,
                    raw->second.value);
      lines_.push_back(line);
    }
  }

  benchmark::BenchmarkReporter* display_;  // owned by the library
  std::vector<std::string> lines_;
  std::map<std::string, std::pair<double, double>> perItem_;  // family: cheapest, costliest
};

// main() of a benchmark program whose benchmarks report ratios.
inline int RunWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
