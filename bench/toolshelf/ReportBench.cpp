// A banded list report of 500 pages: about 20,000 records of 8 texts each, with page head and foot,
// laid out into page files and printed into one PDF.
#include "PrintEngine.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 20000;

std::string Text(const std::string& text, int left, int top, int width, const std::string& variable,
                 int align = 0) {
  auto n = [](int v) { return std::to_string(v); };
  return "OBJ(0," + text + ",Arial,9," + n(left) + "," + n(left) + "," + n(left + width) + "," + n(top) +
         "," + n(top) + "," + n(top + 23) + "," + n(width) + ",23," + n(align) + ",1,2,0,0,0,0,0,0," +
         variable + ",0,0,0,255,255,255,0,0,-1,-1,1,0)";
}

// The page files go to the temporary folder: one folder of the run's own, set as TMPDIR once and kept
// until the process ends, so every other case still finds the temporary folder it was given.
class RunTempFolder {
 public:
  RunTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "mvkreportbench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    ::setenv("TMPDIR", path_.c_str(), 1);
  }
  ~RunTempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

fs::path ReportFolder() {
  static RunTempFolder run;
  std::string pattern = (run.path() / "report-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

struct Report {
  fs::path dir;
  std::string mask;
  CDataTree tree;

  Report() {
    dir = ReportFolder();
    mask = (dir / "Liste.prx").string();
    std::vector<std::string> lines{"VER(2.0)",
                                   "DOC(0,794)",
                                   "PAG(liste,1)",
                                   "FRM(kopf,60,0)",
                                   Text("Rohrnetzberechnung", 20, 10, 400, "STATIC"),
                                   Text("x", 20, 35, 300, "Projekt"),
                                   Text("Datum %s", 600, 10, 170, "DATE", 2)};
    lines.push_back("FRM(satz,25,0)");
    const char* names[] = {"Nr", "TS", "Name", "DN", "Len", "Flow", "Speed", "Loss"};
    for (int i = 0; i < 8; ++i) lines.push_back(Text("x", 20 + i * 95, 2, 90, names[i], i > 2 ? 2 : 0));
    lines.insert(lines.end(),
                 {"FRM(satzfuss,0,0)", "FRM(fuss,40,0)", Text("Seite %s", 600, 10, 170, "PAGE", 2),
                  Text("Summe %s m", 300, 10, 250, "SUM(Len;2)", 2), "PAG(%EOF,0)"});
    writeMaskFile(mask, lines);
    CDataTree* doc = tree.AddChild();
    doc->AddValue("Projekt", "Wohnanlage Am Hang");
    for (int r = 0; r < kRecords; ++r) {
      CDataTree* rec = doc->AddChild();
      rec->AddValue("Nr", r + 1);
      rec->AddValue("TS", "TS " + std::to_string(r % 97));
      rec->AddValue("Name", "Teilstrecke " + std::to_string(r));
      rec->AddValue("DN", "DN " + std::to_string(15 + (r % 6) * 5));
      double len = 0.5 + (r % 40) * 0.25;
      rec->AddValue("Len", len, "%.2f");
      rec->AddValue("Flow", 0.1 + (r % 13) * 0.05, "%.3f");
      rec->AddValue("Speed", 0.4 + (r % 9) * 0.1, "%.2f");
      rec->AddValue("Loss", (r % 50) * 1.5, "%.1f");
    }
  }
  ~Report() { fs::remove_all(dir); }
};

void Counters(benchmark::State& state, int pages) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pages"] = pages;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_WriteTempFile(benchmark::State& state) {
  Report report;
  auto printer = gfx::DC::CreatePdf((report.dir / "out.pdf").string());
  auto engine = CPrintEngine::newInstance();
  engine->SetMaskFilePath(report.mask);
  engine->SetEngineDC(printer.get());
  engine->SetDataPtr(&report.tree);
  for (auto _ : state) engine->WriteTempFile(0);
  Counters(state, engine->GetPageCount());
}
BENCHMARK(BM_WriteTempFile)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PrintAllPagesToPdf(benchmark::State& state) {
  Report report;
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto printer = gfx::DC::CreatePdf((report.dir / "out.pdf").string());
    auto engine = CPrintEngine::newInstance();
    engine->SetMaskFilePath(report.mask);
    engine->SetEngineDC(printer.get());
    engine->SetDataPtr(&report.tree);
    engine->WriteTempFile(0);
    pages = engine->GetPageCount();
    state.ResumeTiming();
    printer->StartDoc("Liste");
    for (int page = 0; page < pages; ++page) {
      printer->StartPage();
      engine->SetCurPage(page);
      engine->RenderPage(0, 0);
      printer->EndPage();
    }
    printer->EndDoc();
  }
  Counters(state, pages);
}
BENCHMARK(BM_PrintAllPagesToPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
