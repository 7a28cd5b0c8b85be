#include "VidedudValues.h"
#include "ViewFixture.h"
#include "ui/Menu.h"

namespace videdudtest {

using videdud::CAbschnittView;
using videdud::CVidedudProElement;

class QuickEntryTest : public VidedudViewTest {
 protected:
  CAbschnittView& OpenLevel() { return Open<CAbschnittView>(room, "CAbschnittView"); }
  std::string Text(CAbschnittView& page, int col, int row) { return CellText(page, page.Grid(), col, row); }
};

TEST_F(QuickEntryTest, GridHasTheColumnsAndTheHint) {
  CAbschnittView& page = OpenLevel();
  CGridData& data = *page.Grid().GetGridData();
  const struct {
    int kind;
    const char* title;
    int width;
    uint32_t flags;
  } columns[] = {{0, "Anz\n ", 5, 0},
                 {3, "IW: Typ\nSan: Element", 20, 0x8002000},
                 {3, "IW: Lage\nSan: Typ", 25, 0x8002200},
                 {3, "IW: Linke Seite\nSan: Betätigung", 20, 0x8002000},
                 {3, "IW: Rechte Seite\nSan: Material", 15, 0x8002000},
                 {3, "IW: Höhe\nSan: X1", 8, 0},
                 {3, "IW: Breite\nSan: X2", 8, 0x2000},
                 {3, "IW: Tiefe\nSan: h", 8, 0}};
  ASSERT_EQ(data.ColumnCount(), 8);
  for (int i = 0; i < 8; ++i) {
    const CGrColumn& c = *data.Column(i);
    EXPECT_EQ(c.type, columns[i].kind) << i;
    EXPECT_EQ(c.title, columns[i].title) << i;
    EXPECT_EQ(c.width, columns[i].width) << i;
    EXPECT_EQ(c.flags, columns[i].flags) << i;
  }
  EXPECT_EQ(page.Grid().GetEmptyText(),
            "Hier klicken um neue Installationswände\nund Sanitärgegenstände einzufügen.\r\n(F5:Einfügen / "
            "F6:Löschen)");
}

TEST_F(QuickEntryTest, SimpleWallsListTheirElementsBelowThem) {
  // Type 2: no sub-rows, the dimensions are the detail page's.
  CVidedudProElement& gable = NewWall();
  gable.SetTyp(2);
  videdud::InsertSaniElement(*gable.element, 0, 0);
  // Type 0 with an element on its back: no sub-rows either.
  CVidedudProElement& back = NewWall();
  videdud::InsertSaniElement(*back.element, 2, 1);
  // Type 0 with two elements in front: both below it.
  CVidedudProElement& simple = NewWall();
  gw::CElement* wc = videdud::InsertSaniElement(*simple.element, 0, 0);
  videdud::InsertSaniElement(*simple.element, 4, 0);
  CAbschnittView& page = OpenLevel();
  EXPECT_EQ(page.Rows(), (std::vector<gw::CElement*>{gable.element, back.element, simple.element, wc,
                                                     simple.element->children[1].get()}));
  const struct {
    int row;
    std::vector<std::string> texts;  // columns 1 to 7
    std::vector<bool> disabled;      // columns 5 to 7
  } rows[] = {
      {0, {"- Siehe Detailerfassung -", "1", "1", "1", "n.u.", "n.u.", "n.u."}, {true, true, true}},
      {1, {"- Siehe Detailerfassung -", "1", "1", "0", "n.u.", "n.u.", "n.u."}, {true, true, true}},
      {2,
       {"teilhoch/raumhoch", "1", "1", "0", "1150|raumhoch|1150", "2000|1000|2000",
        "185|165|185|200|240|280"},
       {false, false, false}},
  };
  for (const auto& r : rows) {
    for (int col = 1; col <= 7; ++col)
      EXPECT_EQ(Text(page, col, r.row), r.texts[col - 1]) << r.row << ":" << col;
    for (int col = 5; col <= 7; ++col)
      EXPECT_EQ(Disabled(page.Grid(), col, r.row), r.disabled[col - 5]) << col;
    // Position and sides show through their lists and are not edited here.
    EXPECT_TRUE(page.Grid().GetGridData()->Column(2)->GetCell(r.row)->flags & (GF_DISABLED | GF_READONLY));
  }
  // The element rows: type, variant, plate, colour, X1, X2, h; the count cell empty and disabled.
  EXPECT_EQ(Text(page, 1, 3).substr(0, 28), "WC|Dusch Armatur|Badewannen ");
  EXPECT_EQ(Text(page, 5, 3), videdud::LengthText(videdud::SaniOf(wc)->x1));
  EXPECT_EQ(Text(page, 7, 3), videdud::LengthText(videdud::SaniOf(wc)->h));
  CGrCellValue count;
  count.i = 5;
  Notice(page, page.Grid(), GN_GETVALUE, 0, 3, &count);
  EXPECT_EQ(count.i, 0);
  EXPECT_TRUE(Disabled(page.Grid(), 0, 3));
  EXPECT_EQ(Text(page, 1, 5), "(none)");
}

TEST_F(QuickEntryTest, HeightKeepsItsKeywordAndShowsItsValue) {
  CVidedudProElement& wall = NewWall();
  CAbschnittView& page = OpenLevel();
  Unmark();
  ASSERT_TRUE(SetText(page, page.Grid(), 5, 0, "raumhoch"));
  EXPECT_EQ(wall.Get(CVidedudProElement::kHoehe1).keyword, "raumhoch");
  // The storey is 2750 high, the floor build-up 100.
  EXPECT_EQ(Text(page, 5, 0).substr(0, 5), "2650|");
  EXPECT_TRUE(Modified());
  // Bad entries leave the wall as it was.
  const struct {
    int col;
    const char* text;
  } refused[] = {{5, "hoch"}, {6, "-5"}, {2, "7"}, {3, "x"}, {1, "9"}};
  for (const auto& r : refused) EXPECT_FALSE(SetText(page, page.Grid(), r.col, 0, r.text)) << r.text;
  EXPECT_EQ(wall.Eval(CVidedudProElement::kBreite1), 2000);
  EXPECT_EQ(wall.lage, 1);
  EXPECT_EQ(wall.GetTyp(), 0);
}

TEST_F(QuickEntryTest, InsertMakesWallsAndElementsThroughTheMenu) {
  CAbschnittView& page = OpenLevel();
  // An empty grid: a wall at once, no menu.
  Notice(page, page.Grid(), GN_INSERTROW, 0, 0);
  ASSERT_EQ(page.Rows().size(), 1u);
  EXPECT_TRUE(host.menuRequests.empty());
  gw::CElement* first = page.Rows()[0];
  // Now the menu: "Videdud", a line and the element types in their order; a WC goes into the wall.
  std::vector<std::string> shown;
  host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
    shown = MenuTexts(request.menu);
    return 7u;  // the fifth type: WC
  };
  Notice(page, page.Grid(), GN_INSERTROW, 1, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Videdud", "", "Dusch Armatur", "Badewannen Armatur",
                                             "Küchenspülen Armatur", "sonstige Armatur", "WC",
                                             "WC barrierefrei", "Waschtisch", "Waschtisch barierefrei",
                                             "Urinal", "Bidet", "Ausgussbecken", "Befestigungselement"}));
  ASSERT_EQ(first->children.size(), 1u);
  EXPECT_EQ(videdud::SaniOf(first->children[0].get())->GetTyp(), 0);
  // "Videdud" on the wall's row: a new wall before it.
  host.chooseMenuItem = [](const ui::PopupMenuRequest&) { return 1u; };
  Notice(page, page.Grid(), GN_INSERTROW, 0, 0);
  ASSERT_EQ(room->children.size(), 2u);
  EXPECT_EQ(room->children[1].get(), first);
  // Nothing chosen: nothing happens.
  host.chooseMenuItem = [](const ui::PopupMenuRequest&) { return 0u; };
  Notice(page, page.Grid(), GN_INSERTROW, 0, 0);
  EXPECT_EQ(room->children.size(), 2u);
  EXPECT_EQ(host.menuRequests.size(), 3u);
}

// A new wall's name is the project's next one: not that of a wall in another room, nor of one left
// after a deletion.
TEST_F(QuickEntryTest, ANewWallTakesANameNoOtherWallHas) {
  gw::CElement* kitchen = gw::InsertChildAt(*room->parent, gw::NewElement(gw::kProRaum, "Küche"));
  EXPECT_EQ(NewWall(kitchen).element->name, "IW01");
  CAbschnittView& page = OpenLevel();
  Notice(page, page.Grid(), GN_INSERTROW, 0, 0);  // an empty grid: a wall at once
  ASSERT_EQ(room->children.size(), 1u);
  EXPECT_EQ(room->children[0]->name, "IW02");
  NewWall(kitchen);
  gw::RemoveChild(*kitchen, kitchen->children[0].get());
  EXPECT_EQ(NewWall().element->name, "IW04");  // IW03 is the kitchen's
  EXPECT_EQ(NewWall().element->name, "IW05");
}

TEST_F(QuickEntryTest, DeleteRemovesTheRowsElement) {
  CVidedudProElement& wall = NewWall();
  videdud::InsertSaniElement(*wall.element, 0, 0);
  NewWall();
  CAbschnittView& page = OpenLevel();
  ASSERT_EQ(page.Rows().size(), 3u);
  Notice(page, page.Grid(), GN_DELETEROWS, 1, 1);
  EXPECT_TRUE(wall.element->children.empty());
  Notice(page, page.Grid(), GN_DELETEROWS, 0, 1);
  EXPECT_EQ(room->children.size(), 1u);
  // A row that is no longer there.
  Notice(page, page.Grid(), GN_DELETEROWS, 5, 1);
  EXPECT_EQ(page.Rows().size(), 1u);
}

TEST_F(QuickEntryTest, RowOfAnotherWallShowsItWhereTheWallsPageIsOpen) {
  CVidedudProElement& first = NewWall();
  CVidedudProElement& second = NewWall();
  std::vector<gw::CElement*> shown;
  gw::CViewRequests& requests = gw::GetViewRequests();
  const gw::CViewRequests before = requests;
  requests.bringForward = [&shown](gw::CElement* element) { shown.push_back(element); };
  // On the level's page a row changes nothing; on a wall's quick entry the row's wall is shown.
  CAbschnittView& level = OpenLevel();
  Notice(level, level.Grid(), GN_ENTERCELL, 0, 1);
  ui::PumpMessages();
  EXPECT_TRUE(shown.empty());
  CAbschnittView& page = Open<CAbschnittView>(first.element, "CAbschnittView");
  Notice(page, page.Grid(), GN_ENTERCELL, 0, 1);
  Notice(page, page.Grid(), GN_ENTERCELL, 0, 0);
  ui::PumpMessages();
  EXPECT_EQ(shown, std::vector<gw::CElement*>{second.element});
  requests = before;
}

// The quick entry copies no rows (the library has no text of a wall row for it): "Ausschneiden" on
// whole rows leaves the walls where they are instead of deleting them without a copy.
TEST_F(QuickEntryTest, CuttingRowsThatCopyNothingKeepsThem) {
  NewWall();
  NewWall();
  CAbschnittView& page = OpenLevel();
  frame.ShowWindow(ui::SW_SHOW);
  ui::PumpMessages();
  CMvkGridCtrl& grid = page.Grid();
  ASSERT_EQ(grid.RowCount(), 2);
  grid.ExtendBlock(0, 0);
  grid.ExtendBlock(grid.GetGridData()->ColumnCount() - 1, 1);
  grid.SendMessage(ui::WM_COMMAND, ID_EDIT_CUT, 0);
  ui::PumpMessages();
  EXPECT_EQ(room->children.size(), 2u);
  EXPECT_EQ(grid.RowCount(), 2);
}

}  // namespace videdudtest
