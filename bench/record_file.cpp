// Loading and saving the saved game ("data.txt") as it grows: start-up's load (read,
// decode, fill the record) and one save (encode, write, flush to disk), for records of
// 10k, 20k, 40k and 80k entries. Each doubling should double the time, no more: the
// growth per doubling is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/saved_data.h"
#include "platform/files.h"

namespace {

std::string documentsFolder() {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pellimar-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    platform::setDocumentsDir(tmpl);
    return tmpl;
  }();
  return dir;
}

pellimar::SavedData recordOf(int entries) {
  pellimar::SavedData d;
  d.first_time_use = 1767225600;
  for (int i = 0; i < entries; ++i) {
    std::string title = "Level title " + std::to_string(i);
    d.best_scores[title] = 10 + i * 0.001;
    d.best_stars[title] = 2 + i % 3;
  }
  return d;
}

void BM_LoadRecord(benchmark::State& state) {
  documentsFolder();
  const int entries = static_cast<int>(state.range(0));
  recordOf(entries / 2).save();
  for (auto _ : state) benchmark::DoNotOptimize(pellimar::SavedData::loadOrCreate(0));
  state.SetItemsProcessed(state.iterations() * entries);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(documentsFolder() + "/data.txt"));
}

void BM_SaveRecord(benchmark::State& state) {
  documentsFolder();
  const int entries = static_cast<int>(state.range(0));
  pellimar::SavedData d = recordOf(entries / 2);
  for (auto _ : state) d.save();
  state.SetItemsProcessed(state.iterations() * entries);
}

// Entries: half best scores, half best stars.
BENCHMARK(BM_LoadRecord)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecord)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Keeps the console output and remembers each run's time by its entries.
class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration)
        ms[r.run_name.function_name][std::stol(r.run_name.args)] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<long, double>> ms;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& [name, byEntries] : reporter.ms) {
    if (byEntries.size() < 2) continue;
    std::printf("%s, time x per doubling of the entries:", name.c_str());
    for (auto it = std::next(byEntries.begin()); it != byEntries.end(); ++it)
      std::printf(" %.2f", it->second / std::prev(it)->second);
    std::printf("\n");
  }
  std::filesystem::remove_all(documentsFolder());
  return 0;
}
