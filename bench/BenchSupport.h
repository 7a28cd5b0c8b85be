#pragma once
// What every file-format benchmark reports beside its time: MB/s (decimal megabytes, wall time) and,
// measured in the same run, the speed of reading the same file through a mapping and summing its
// bytes. The ratio of the two ("x_mapped") stays meaningful on a busy machine, where absolute figures
// do not. Use BENCH_MAIN_WITH_RATIOS() in place of BENCHMARK_MAIN().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport {

// MB/s of mapping the file, summing every byte and unmapping it; the median of five passes.
inline double MappedReadMBps(const std::string& path) {
  std::vector<double> rates;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    const size_t size = static_cast<size_t>(st.st_size);
    uint64_t sum = 0;
    if (size > 0) {
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map == MAP_FAILED) {
        ::close(fd);
        return 0;
      }
      const auto* bytes = static_cast<const unsigned char*>(map);
      for (size_t i = 0; i < size; ++i) sum += bytes[i];
      ::munmap(map, size);
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rates.push_back(static_cast<double>(size) / 1e6 / std::max(seconds, 1e-9));
  }
  std::sort(rates.begin(), rates.end());
  return rates[rates.size() / 2];
}

// Sets "MB" (per second of wall time) for bytes handled per iteration, and "mapped_MB/s" for the file
// at baselinePath; the reporter of BENCH_MAIN_WITH_RATIOS adds their ratio "x_mapped".
inline void SetThroughput(benchmark::State& state, double bytesPerIteration,
                          const std::string& baselinePath) {
  state.counters["MB"] =
      benchmark::Counter(bytesPerIteration / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["mapped_MB/s"] = MappedReadMBps(baselinePath);
}

// Peak resident memory since the last ResetPeakRss (the process's whole life where the system cannot
// reset it), in bytes: what is in memory while a file is read or written, the data included.
inline void ResetPeakRss() {
  if (int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC); fd >= 0) {
    [[maybe_unused]] ssize_t n = ::write(fd, "5", 1);
    ::close(fd);
  }
}
inline double PeakRssBytes() {
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    if (kb >= 0) return static_cast<double>(kb) * 1024.0;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// The console reporter with the ratio of "MB" to "mapped_MB/s" added to each run that has both.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> withRatio = runs;
    for (Run& run : withRatio) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean" && run.aggregate_name != "median")
        continue;  // a ratio of spreads means nothing
      auto mb = run.counters.find("MB");
      auto mapped = run.counters.find("mapped_MB/s");
      if (mb != run.counters.end() && mapped != run.counters.end() && mapped->second.value > 0)
        run.counters["x_mapped"] = benchmark::Counter(mb->second.value / mapped->second.value);
    }
    benchmark::ConsoleReporter::ReportRuns(withRatio);
  }
};

}  // namespace benchsupport

#define BENCH_MAIN_WITH_RATIOS()                                      \
  int main(int argc, char** argv) {                                   \
    benchmark::Initialize(&argc, argv);                               \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    benchsupport::RatioReporter reporter;                             \
    benchmark::RunSpecifiedBenchmarks(&reporter);                     \
    benchmark::Shutdown();                                            \
    return 0;                                                         \
  }                                                                   \
  static_assert(true)
