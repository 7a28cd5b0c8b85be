// A list export of 10,000 single-line rows on a template with header and footer, saved.
#include "ExcelListExport.h"

#include "../../toolshelf/tests/ExportTemplates.h"
#include "os/MessageBox.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

static void BM_ListExport10000Rows(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "listbench_XXXXXX").string();
  const std::string dir = ::mkdtemp(pattern.data());
  export_test::FormatLayout layout;
  layout.variables = {1.0, 4.0, 2.0, 1.0, 40.0, 45.0};
  layout.identifiers.push_back(std::string("Einheit"));
  layout.defaults.push_back(std::string(""));
  const std::string format = export_test::WriteFormatTemplate(dir + "/format.xlt", layout);
  const std::string empty = export_test::WriteOutputTemplate(dir + "/leer.xlt");
  os::RecordingMessageBoxHost boxes;
  for (auto _ : state) {
    CExcelRowArray rows;
    for (int i = 0; i < 10000; ++i) {
      auto row = std::make_unique<CExcelRow>();
      row->append(std::make_unique<CExcelCell>("Pos", i + 1));
      row->append(std::make_unique<CExcelCell>("Text", "Rohr DN 20 verzinkt"));
      row->append(std::make_unique<CExcelCell>("Menge", 2.5 * i));
      row->append(std::make_unique<CExcelCell>("Einheit", "m"));
      rows.push_back(std::move(row));
    }
    int pages = 1;
    CExcelListExport exporter;
    if (!exporter.doExport(rows, dir + "/liste.xlsx", "Liste", format, empty, pages, nullptr, nullptr, false))
      state.SkipWithError("export failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ListExport10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// The main function comes with the other benchmarks of this executable.
