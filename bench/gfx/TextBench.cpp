// Text through the device contexts: measuring and drawing a dialog's labels (shaped once, then taken
// from the cache), measuring texts never seen before (each one shaped), and a paragraph broken into
// lines. The first text of a process also builds the font map; the headless main job's start-up
// (tools/run-demo.sh to its first picture) shows that cost.
#include "gfx/DC.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace gfx;

namespace {

const std::vector<std::string>& DialogLabels() {
  static const std::vector<std::string> labels = {
      "Projekttext 1", "Projekttext 2", "Datum",   "Name",      "Straße",    "Land",       "PLZ",
      "Ort",           "Telefon",       "Telefax", "Speichern", "Abbrechen", "Übernehmen", "Hilfe"};
  return labels;
}

Font DialogFont() {
  return Font::Create(-11, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "MS Shell Dlg");
}

void BM_MeasureDialogLabels(benchmark::State& state) {
  auto dc = DC::CreateImage(10, 10);
  Font font = DialogFont();
  dc->SelectObject(&font);
  long width = 0;
  for (auto _ : state)
    for (const std::string& label : DialogLabels()) width += dc->GetTextExtent(label).cx;
  benchmark::DoNotOptimize(width);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(DialogLabels().size()));
}
BENCHMARK(BM_MeasureDialogLabels)->UseRealTime();

void BM_MeasureNewTexts(benchmark::State& state) {
  auto dc = DC::CreateImage(10, 10);
  Font font = DialogFont();
  dc->SelectObject(&font);
  long width = 0, n = 0;
  for (auto _ : state) width += dc->GetTextExtent("Leitung " + std::to_string(n++) + " Kupfer 15 x 1").cx;
  benchmark::DoNotOptimize(width);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureNewTexts)->UseRealTime();

void BM_DrawDialogLabels(benchmark::State& state) {
  auto dc = DC::CreateImage(200, 20);
  Font font = DialogFont();
  dc->SelectObject(&font);
  for (auto _ : state)
    for (const std::string& label : DialogLabels()) dc->TextOut(2, 2, label);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(DialogLabels().size()));
}
BENCHMARK(BM_DrawDialogLabels)->UseRealTime();

void BM_DrawWordBreakParagraph(benchmark::State& state) {
  auto dc = DC::CreateImage(320, 200);
  Font font = Font::PointFont(90, "Arial");
  dc->SelectObject(&font);
  const std::string text =
      "Die Rohrnetzberechnung ermittelt für jede Teilstrecke den Volumenstrom, die Dimension und den "
      "Druckverlust; Formstücke und Armaturen gehen mit ihren Zeta-Werten ein.";
  for (auto _ : state) {
    RECT box{5, 5, 315, 195};
    dc->DrawText(text, box, DT_WORDBREAK | DT_NOPREFIX);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWordBreakParagraph)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
