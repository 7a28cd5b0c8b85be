// Compiling long flat formulas: the time grows with the length of the text, and a formula too long for
// a function fails as soon as its code passes the limit.
#include "VdiFormula.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Sum(int64_t terms) {
  std::string text = "INTEGER FUNCTION F\nF = 1";
  for (int64_t k = 1; k < terms; ++k) text += " + 1";
  return text + "\nEND FUNCTION F";
}

void CompileSum(benchmark::State& state) {
  std::string text = Sum(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(MatVdiCompileTexts(nullptr, {{"", {text}}}));
  state.SetComplexityN(state.range(0));
}
// 7,000 terms fit a function; the longer ones fail.
BENCHMARK(CompileSum)->Arg(1000)->Arg(7000)->Arg(20000)->Arg(80000)->Arg(320000)->Complexity();

}  // namespace
