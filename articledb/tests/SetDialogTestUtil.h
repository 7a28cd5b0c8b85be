#pragma once

#include "../../gridkit/tests/GridTyping.h"
#include "DialogTestUtil.h"
#include "GridCell.h"
#include "MatArtikelSet.h"
#include "MatSetDialogs.h"
#include "gfx/DC.h"
#include "ui/Paint.h"

#include <map>

// A record with a set table of the variant layout (key = article; quantity, kind, flags, value, order,
// row flags) named like its own article "SET1", and a product group for the article search.
class SetDialogTest : public MatDialogTest {
 public:
  struct Row {
    const char* article;
    float quantity;
    uint32_t kind;
    uint32_t flags;
    int32_t order;
  };
  void SetUp() override {
    MatDialogTest::SetUp();
    ASSERT_NE(CreateRecord(), nullptr);
    MatGetSearchOptions() = MatSearchOptions{};
    for (auto [number, text] : {std::pair{"P1", "Rohr"},
                                {"KA", "Kugel A"},
                                {"KB", "Kugel B  "},
                                {"FX", "Fest"},
                                {"X9", "Zusatz"},
                                {"SET1", "Das Set"}})
      h_[number] = Article(number, text);
    setTable_ = MakeSetTable(
        nullptr, "SET1",
        {{"P1", 2, 0, 0, 1}, {"KA", 1, 3, 0, 2}, {"KB", 1, 3, 0, 3}, {"FX", 1, 0, MAT_SET_FIXED, 4}});
    // The article search finds X9 in the only product group.
    CMatTableBody* main = nullptr;
    MatGetTable(main, nullptr, "HauptWarenGruppen");
    CMatTableBody* group = MatCreateTable(main, "G1", MAT_STRING, 1);
    MatAddKey(group, h_["X9"]);
  }
  CMatTableBody* MakeSetTable(CMatTableBody* parent, const char* name, const std::vector<Row>& rows) {
    CMatTableBody* table = MatCreateTable(parent, name, MAT_STRUCT, 1);
    const uint32_t definition[] = {6,           MAT_COL_FLOAT, MAT_COL_INT, MAT_COL_INT,
                                   MAT_COL_INT, MAT_COL_INT,   MAT_COL_INT};
    MatSetStructDef(table, definition);
    for (const Row& r : rows) {
      MATHANDLE key = h_.count(r.article) ? h_[r.article] : (h_[r.article] = Article(r.article, r.article));
      MatSetValueFloat(r.quantity, table, key, 0, 0);
      MatSetValue(r.kind, table, key, 0, 1);
      MatSetValue(r.flags, table, key, 0, 2);
      MatSetValue(static_cast<int32_t>(0), table, key, 0, 3);
      MatSetValue(r.order, table, key, 0, 4);
      MatSetValue(static_cast<uint32_t>(0), table, key, 0, 5);
    }
    return table;
  }
  void Add(CMatArtikelSet& set, const char* article, float quantity, uint32_t flags = 0) {
    auto item = std::make_unique<CArtikelSetItem>();
    item->article = item->definition = h_[article];
    item->quantity = quantity;
    item->flags = flags;
    set.AddTail(std::move(item));
  }
  std::string Describe(const CMatArtikelSet& set) {
    std::string out;
    for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
      const CArtikelSetItem* item = set.GetNext(pos);
      const char* name = MatHandleToString(item->article);
      char text[96];
      std::snprintf(text, sizeof text, "%s %g %#x; ", name ? name : "?", static_cast<double>(item->quantity),
                    item->flags);
      out += text;
    }
    return out;
  }
  // Shows the grid as the screen does: every visible cell fetches its value.
  static void Show(CMvkGridCtrl& grid) {
    grid.RedrawCells(-1, -1);
    ui::RECT r;
    grid.GetClientRect(&r);
    auto dc = gfx::DC::CreateImage(std::max(r.right, 1), std::max(r.bottom, 1));
    ui::PaintWindow(grid.m_hWnd, *dc);
  }
  // Picks an entry of the cell's choice list as the user does.
  static void ChooseInCell(CMvkGridCtrl& grid, int col, int row, const std::string& text) {
    grid.SetCurCell(col, row);
    ui::PumpMessages();
    if (!grid.ListEditor()) grid.DropDownCell(col, row);
    ASSERT_NE(grid.ListEditor(), nullptr);
    const CListBoxItemList& items = grid.ListEditor()->Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == text) grid.ListEditor()->SetCurSel(static_cast<int>(i));
    grid.EndEdit();
  }
  // The cell's text and, after "|", its choice list.
  static std::string CellTextAndChoices(CMvkGridCtrl& grid, int col, int row) {
    CGrColumn* column = grid.GetGridData()->Column(col);
    CGrCell* cell = column ? column->GetCell(row) : nullptr;
    if (!cell) return {};
    std::string text = cell->value.text ? cell->value.text : "";
    if (cell->choices) {
      for (const CListBoxItem& item : *cell->choices) text += "|" + item.text;
      text += "|";
    }
    return text;
  }
  static uint32_t CellFlags(CMvkGridCtrl& grid, int col, int row) {
    CGrColumn* column = grid.GetGridData()->Column(col);
    CGrCell* cell = column ? column->GetCell(row) : nullptr;
    return cell ? cell->flags : 0;
  }
  static std::string CellText(CMvkGridCtrl& grid, int col, int row) {
    CGrColumn* column = grid.GetGridData()->Column(col);
    CGrCell* cell = column ? column->GetCell(row) : nullptr;
    return cell && cell->value.text ? cell->value.text : "";
  }
  // Types a value into a cell as the user does: the editor opens on the cell, the text is committed.
  static void TypeIntoCell(CMvkGridCtrl& grid, int col, int row, const std::string& text) {
    gridtest::TypeIntoCell(grid, col, row, text);
  }
  std::map<std::string, MATHANDLE> h_;
  CMatTableBody* setTable_ = nullptr;
};
