// Loading and saving the saved game ("data.txt") as it grows: start-up's load (read,
// decode, fill the record) and one save (encode, write, flush to disk), for records of
// 1k, 10k and 100k best scores. The time per entry should stay flat.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
BENCHMARK(BM_LoadRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(documentsFolder());
  return 0;
}
