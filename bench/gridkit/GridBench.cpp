// A grid of 200,000 rows and 8 columns whose parent answers from memory: a full paint of a
// 1000 x 700 grid scrolled to the middle, and a page scroll with its repaint.
#include "GridCtrl.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/ScrollBar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace ui;

namespace {

constexpr int kRows = 200000;
constexpr int kCols = 8;

class MemoryOwner : public CWnd {
 public:
  MemoryOwner() {
    CreateEx(0, "GridBenchOwner", "", WS_POPUP | WS_VISIBLE, {0, 0, 1100, 800}, nullptr, 0);
    texts.reserve(kRows);
    for (int r = 0; r < kRows; ++r) texts.push_back("Leitung " + std::to_string(r));
  }
  ~MemoryOwner() override { DestroyWindow(); }
  std::vector<std::string> texts;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
    auto* r = reinterpret_cast<NMGRIDCELL*>(lParam);
    if (static_cast<int>(r->code) != GN_GETVALUE || r->row < 0 || r->row >= kRows) return 0;
    auto* v = static_cast<CGrCellValue*>(r->data);
    if (r->column == 1) {
      const std::string& t = texts[static_cast<size_t>(r->row)];
      v->text = static_cast<char*>(std::malloc(t.size() + 1));
      std::memcpy(v->text, t.c_str(), t.size() + 1);
    } else if (r->column == 2) {
      v->d = r->row * 0.25;
    } else {
      v->i = r->row * kCols + r->column;
    }
    r->answer = 1;
    return 0;
  }
};

struct BenchGrid {
  os::RecordingMessageBoxHost boxes;
  MemoryOwner owner;
  CMvkGridCtrl grid;
  std::unique_ptr<gfx::DC> image = gfx::DC::CreateImage(1000, 700);
  BenchGrid() {
    grid.Create(WS_CHILD | WS_VISIBLE, {0, 0, 1000, 700}, &owner, 1001);
    grid.SetRowHeaderWidth(6);
    for (int c = 0; c < kCols; ++c)
      grid.AddColumn(c == 1 ? GK_TEXT : c == 2 ? GK_REAL : GK_INT, "Spalte", nullptr, c == 1 ? 20 : 8, 0, 0);
    grid.SetRowCount(kRows);
    grid.RecalcLayout();
    grid.VScroll(SB_THUMBPOSITION, grid.VScrollBar().GetScrollLimit() / 2);
  }
};

void BM_PaintMiddle(benchmark::State& state) {
  BenchGrid b;
  for (auto _ : state) {
    b.grid.RedrawCells(-1, b.grid.GetGridData()->firstRow);  // values fetched again, as after a change
    PaintWindow(b.grid.m_hWnd, *b.image);
  }
}
BENCHMARK(BM_PaintMiddle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageScroll(benchmark::State& state) {
  BenchGrid b;
  bool down = true;
  for (auto _ : state) {
    b.grid.VScroll(down ? SB_PAGEDOWN : SB_PAGEUP);
    down = !down;
    PaintWindow(b.grid.m_hWnd, *b.image);
  }
}
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
