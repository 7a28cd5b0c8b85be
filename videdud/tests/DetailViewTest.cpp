/*
 * Drives the detail page of a wall as a user would and compares what the page shows with what the
 * wall keeps. A test builds a wall in the project, opens it on the page, then sets controls, sends
 * the page their notifications or uses the grid, and reads back the wall's values and child
 * elements. The wall has to be prepared before the page is opened, because the expectations on
 * captions, fields and picture describe its state at opening. Message boxes, dialogs and the
 * clipboard are part of what is checked, so a refused entry shows as a recorded box and an
 * unchanged wall.
 */
#include "MatSetDialogs.h"
#include "VidedudView.h"
#include "ViewFixture.h"
#include "groundwork/Application.h"
#include "groundwork/ProjectFile.h"
#include "os/Clipboard.h"
#include "os/Module.h"

namespace videdudtest {

using videdud::CVidedudProElement;
using videdud::CVidedudView;
using W = CVidedudProElement;

// The helpers go through control ids and WM_COMMAND and do not call the page's own methods, so the
// tests also cover the routing from a control to the wall.
class DetailViewTest : public VidedudViewTest {
 protected:
  CVidedudView& OpenWall(CVidedudProElement& wall) {
    return Open<CVidedudView>(wall.element, "CVidedudView");
  }
  static std::string FieldText(CVidedudView& page, ui::UINT id) {
    return page.GetDlgItem(static_cast<int>(id))->GetWindowText();
  }
  // Enters a text and leaves the field. The text has to be in place before the notification, since
  // leaving the field is what makes the page take its values.
  static void Leave(CVidedudView& page, ui::UINT id, const std::string& text) {
    page.GetDlgItem(static_cast<int>(id))->SetWindowText(text);
    page.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(id), ui::CBN_KILLFOCUS), 0);
  }
  // Picks the list entry by its item data, the code the wall stores, so a test depends neither on
  // the order of the list nor on its texts. If no entry carries the code, the old selection stays
  // and the notification is sent all the same; callers therefore check the wall afterwards.
  static void Choose(CVidedudView& page, ui::UINT id, int code) {
    auto* combo = static_cast<ui::CComboBox*>(page.GetDlgItem(static_cast<int>(id)));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (static_cast<int>(combo->GetItemData(i)) == code) combo->SetCurSel(i);
    page.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(id), ui::CBN_SELCHANGE), 0);
  }
};

// The number in a caption counts the elements of that side. In the second case one element sits on
// the back of a wall with lage 1: it is neither counted nor listed, the second caption is "-" and
// Rows() holds just the one front element.
TEST_F(DetailViewTest, TabsNameTheSidesOfTheWallsType) {
  const struct {
    int typ, lage, front, back;
    const char* first;
    const char* second;
  } cases[] = {{5, 1, 2, 1, "Linke Seite (2)", "Rechte Seite (1)"},
               {0, 1, 1, 1, "Vorderseite (1)", "-"},
               {0, 0, 2, 1, "Vorderseite (2)", "Rückseite (1)"},
               {7, 0, 0, 0, "Vorderseite (0)", "Rückseite (0)"},
               {4, 1, 1, 0, "Frontseite (1)", "-"}};
  for (const auto& c : cases) {
    CVidedudProElement& wall = NewWall();
    wall.SetTyp(c.typ);
    wall.lage = c.lage;
    for (int i = 0; i < c.front; ++i) videdud::InsertSaniElement(*wall.element, 2, 0);
    for (int i = 0; i < c.back; ++i) videdud::InsertSaniElement(*wall.element, 0, 1);
    CVidedudView& page = OpenWall(wall);
    EXPECT_EQ(page.Tabs().Caption(0), c.first);
    EXPECT_EQ(page.Tabs().Caption(1), c.second);
    // Without a second side the tabs are hidden and the grid lists the front.
    const bool one = std::string(c.second) == "-";
    EXPECT_EQ((page.Tabs().GetStyle() & ui::WS_VISIBLE) == 0, one) << c.first;
    EXPECT_EQ(page.Rows().size(), static_cast<std::size_t>(c.front)) << c.first;
    // Rows count from 0, so row c.front is the first one past the end; with two front elements,
    // row 2 must not exist.
    EXPECT_EQ(CellText(page, page.Grid(), 0, c.front), "(none)");
  }
}

// A type change hides values but must not lose them: the unused fields show "0" and are disabled,
// while the wall keeps its old dimensions for a later change back.
TEST_F(DetailViewTest, TypeChangeDisablesTheDimensionsItDoesNotUse) {
  CVidedudProElement& wall = NewWall();
  wall.SetTyp(3);
  CVidedudView& page = OpenWall(wall);
  // The field shows a real value under type 3, which proves that the "0" expected below comes from
  // the type change.
  EXPECT_EQ(FieldText(page, 14215), "1000");
  // Taken from the wall and not from the page, because after the change the fields no longer show
  // these values.
  const double before[] = {wall.Eval(W::kHoehe3), wall.Eval(W::kBreite2), wall.Eval(W::kBreite3)};
  Choose(page, videdud::kTypListe, 0);
  ASSERT_EQ(wall.GetTyp(), 0);
  for (ui::UINT id : {14214u, 14215u, 14216u, 14217u, 14219u}) {
    EXPECT_EQ(FieldText(page, id), "0") << id;
    EXPECT_FALSE(page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
  }
  EXPECT_TRUE(page.GetDlgItem(14209)->IsWindowEnabled());
  EXPECT_EQ(wall.Eval(W::kHoehe3), before[0]);
  EXPECT_EQ(wall.Eval(W::kBreite2), before[1]);
  EXPECT_EQ(wall.Eval(W::kBreite3), before[2]);
  // Leaving the page's fields takes nothing from the disabled ones.
  Leave(page, 14210, "2400");
  EXPECT_EQ(wall.Eval(W::kBreite1), 2400);
  // Had the page read its disabled fields as well, the "0" shown for this width would have
  // overwritten the kept value.
  EXPECT_EQ(wall.Eval(W::kBreite2), before[1]);
}

// The limit is inclusive: 300 brings one message box and leaves the wall at 100, 250 is taken
// without a further box.
TEST_F(DetailViewTest, FloorBuildUpAbove250IsRefused) {
  CVidedudProElement& wall = NewWall();
  CVidedudView& page = OpenWall(wall);
  // Making the wall already changes the project, so the mark is cleared here; otherwise Modified()
  // could not tell whether the refused entry changed anything.
  Unmark();
  Leave(page, 14220, "300");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(wall.Eval(W::kFussbodenaufbau), 100);
  EXPECT_FALSE(Modified());
  Leave(page, 14220, "250");
  EXPECT_EQ(wall.Eval(W::kFussbodenaufbau), 250);
  // The room height takes its keyword.
  Leave(page, 14218, "GH");
  // The short form typed into the field is stored as the full keyword, so "GH" reads back as
  // "Geschoss".
  EXPECT_EQ(wall.Get(W::kRaumhoehe).keyword, "Geschoss");
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

// The second number is only a yes or no: lage 2 gives 1 in the third case. The fifth number is 1
// there without any height being set, so it depends on the type as well as on the height keyword
// tested below.
TEST_F(DetailViewTest, PictureIsNamedByTheConstruction) {
  const struct {
    int typ, lage, links, rechts;
    const char* name;
  } cases[] = {{0, 1, 1, 0, "WandTyp_0_1_1_0_0_0.bmp"},
               {0, 0, 0, 0, "WandTyp_0_0_0_0_0_0.bmp"},
               {6, 2, 1, 0, "WandTyp_6_1_1_0_1_0.bmp"},
               {7, 1, 0, 1, "WandTyp_7_1_0_1_0_0.bmp"}};
  for (const auto& c : cases) {
    CVidedudProElement& wall = NewWall();
    wall.SetTyp(c.typ);
    wall.lage = c.lage;
    wall.linksFest = c.links;
    wall.rechtsFest = c.rechts;
    CVidedudView& page = OpenWall(wall);
    EXPECT_EQ(page.Bild().Path(), gw::GetCommonDataFolder() + "Videdud/Support/" + c.name);
    EXPECT_TRUE(page.Bild().HasPicture()) << c.name;
  }
  // A wall reaching the ceiling; a missing picture leaves the frame empty.
  CVidedudProElement& wall = NewWall();
  wall.Set(W::kHoehe1, videdud::CVidedudMass::Keyword("raumhoch"));
  // The tab passed in is the last number of the name, and the height keyword turns the fifth from
  // 0 to 1.
  EXPECT_NE(videdud::ConstructionPicture(wall, 1).find("WandTyp_0_1_1_0_1_1.bmp"), std::string::npos);
  videdud::CWandBild missing;
  EXPECT_FALSE(missing.SetPath(gw::GetCommonDataFolder() + "Videdud/Support/WandTyp_9_0_0_0_0_0.bmp"));
}

// The order of wall.element->children is the order of the grid rows, so positions are checked on
// the children: after both inserts it is a, new, b, c.
TEST_F(DetailViewTest, InsertGoesAfterTheCurrentRowAndDeleteRemoves) {
  CVidedudProElement& wall = NewWall();
  gw::CElement* a = videdud::InsertSaniElement(*wall.element, 0, 0);
  gw::CElement* b = videdud::InsertSaniElement(*wall.element, 2, 0);
  CVidedudView& page = OpenWall(wall);
  // Without a current row: at the end.
  Notice(page, page.Grid(), GN_INSERTROW, 0, 0);
  ASSERT_EQ(wall.element->children.size(), 3u);
  gw::CElement* c = wall.element->children[2].get();
  // After the current row.
  page.Grid().SetCurCell(0, 0);
  Notice(page, page.Grid(), GN_INSERTROW, 0, 0);
  ASSERT_EQ(wall.element->children.size(), 4u);
  EXPECT_EQ(wall.element->children[0].get(), a);
  EXPECT_EQ(wall.element->children[2].get(), b);
  EXPECT_EQ(wall.element->children[3].get(), c);
  EXPECT_EQ(page.Tabs().Caption(0), "Vorderseite (4)");
  // A cell entry: the type by its name; a name the list does not have is refused.
  EXPECT_TRUE(SetText(page, page.Grid(), 0, 1, "Urinal"));
  EXPECT_EQ(videdud::SaniOf(wall.element->children[1].get())->GetTyp(), 4);
  EXPECT_FALSE(SetText(page, page.Grid(), 0, 1, "Badewanne"));
  // Column 2 is the element's x1, and a negative entry is refused there.
  EXPECT_FALSE(SetText(page, page.Grid(), 2, 1, "-3"));
  // The two numbers take away exactly the first row: a goes and three of the four elements stay.
  Notice(page, page.Grid(), GN_DELETEROWS, 0, 1);
  EXPECT_EQ(wall.element->children.size(), 3u);
  EXPECT_NE(wall.element->children[0].get(), a);
}

// Rows copied in the element grid (its clipboard records) and pasted: each record becomes a new
// element after the current row, with an id and a number of its own, on the tab's side; the row copied
// and the row pasted at stay as they were. A record that is no sanitary element leaves nothing behind.
TEST_F(DetailViewTest, CopiedRowsArePastedAsNewElements) {
  CVidedudProElement& wall = NewWall();
  gw::CElement* a = videdud::InsertSaniElement(*wall.element, 4, 0);
  gw::CElement* b = videdud::InsertSaniElement(*wall.element, 2, 0);
  a->remark = "Gäste-WC";
  CVidedudView& page = OpenWall(wall);
  CMvkGridCtrl& grid = page.Grid();
  // Shown, so the grid counts its rows.
  frame.ShowWindow(ui::SW_SHOW);
  ASSERT_TRUE(SetText(page, grid, 2, 0, "450"));
  ui::PumpMessages();
  ASSERT_EQ(grid.RowCount(), 2);
  // The element's complete node text, so that a paste which touches any written value of the
  // source or the current row is noticed.
  const auto written = [](const gw::CElement* e) {
    std::string text;
    EXPECT_TRUE(gw::ElementToNodeText(*e, "T", text));
    return text;
  };
  // Taken after the 450 was entered, since that edit belongs to the state the paste must preserve.
  const std::string aBefore = written(a), bBefore = written(b);

  // The block runs from column 0 to column 6 of row 0, and the cursor then moves to b so that
  // source and insertion point are different rows.
  grid.SetCurCell(0, 0);
  grid.ExtendBlock(6, 0);
  ASSERT_TRUE(grid.Copy());
  grid.ClearBlock();
  grid.SetCurCell(0, 1);
  ASSERT_TRUE(grid.Paste());
  ui::PumpMessages();
  ASSERT_EQ(wall.element->children.size(), 3u);
  EXPECT_EQ(wall.element->children[0].get(), a);
  EXPECT_EQ(wall.element->children[1].get(), b);
  gw::CElement* pasted = wall.element->children[2].get();
  EXPECT_EQ(written(a), aBefore);
  EXPECT_EQ(written(b), bBefore);
  EXPECT_NE(pasted->id, a->id);
  EXPECT_NE(pasted->id, b->id);
  EXPECT_EQ(gw::FindProjectElement(pasted->id), pasted);
  EXPECT_EQ(pasted->number, 3);
  const videdud::CSaniElemElex* copy = videdud::SaniOf(pasted);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTyp(), 4);
  EXPECT_DOUBLE_EQ(copy->x1, 450);
  EXPECT_EQ(pasted->remark, "Gäste-WC");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(CellText(page, grid, 0, 2), CellText(page, grid, 0, 0));

  // Pasted on the back: the copy stays on that side.
  Choose(page, 14206, 0);
  page.Tabs().SetCurSel(1);
  // This is the message a click on a tab sends; it tells the page about the side selected in the
  // line before.
  page.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(videdud::kSeitenTabs), 1), 0);
  ui::PumpMessages();
  ASSERT_TRUE(grid.Paste());
  ui::PumpMessages();
  ASSERT_EQ(wall.element->children.size(), 4u);
  // The clipboard still holds the record copied from the front, so the side must come from the tab
  // and not from the record.
  EXPECT_EQ(videdud::SaniOf(wall.element->children[3].get())->seite, 1);
  EXPECT_EQ(videdud::SaniOf(wall.element->children[3].get())->GetTyp(), 4);

  // A record of something else: the element made for it goes again.
  ASSERT_TRUE(os::OpenClipboard(this));
  os::EmptyClipboard();
  os::SetClipboardData(os::RegisterClipboardFormat("MBQ_Videdud"), os::ToUnicodeTextData("[Element]\nId:"));
  os::CloseClipboard();
  grid.Paste();
  ui::PumpMessages();
  EXPECT_EQ(wall.element->children.size(), 4u);
}

// The entry is sent to the hosting window, which passes it to the page. The element is the third
// child but the second on the back, so row 1 is expected on tab 1: rows count within a side.
TEST_F(DetailViewTest, CheckLogEntryOfABackElementSelectsItsRow) {
  CVidedudProElement& wall = NewWall();
  wall.lage = 0;
  videdud::InsertSaniElement(*wall.element, 0, 0);
  videdud::InsertSaniElement(*wall.element, 2, 1);
  gw::CElement* back = videdud::InsertSaniElement(*wall.element, 4, 1);
  CVidedudView& page = OpenWall(wall);
  gw::CAusgabePageHelper place;
  CIfIwandReport report;
  report.id = back->id;
  place.info = std::make_shared<videdud::CVidedudReportUserData>(report);
  // The message carries a pointer to a local object, which works because SendMessage returns only
  // after it has been handled.
  view->SendMessage(videdud::kMsgCheckLogEntry, reinterpret_cast<ui::WPARAM>(&place), 0);
  EXPECT_EQ(page.Tabs().GetCurSel(), 1);
  EXPECT_EQ(page.Grid().GetCurRow(), 1);
  // An element the wall does not have: the first tab.
  report.id = 99999;
  place.info = std::make_shared<videdud::CVidedudReportUserData>(report);
  view->SendMessage(videdud::kMsgCheckLogEntry, reinterpret_cast<ui::WPARAM>(&place), 0);
  EXPECT_EQ(page.Tabs().GetCurSel(), 0);
}

// The article database's German dialogs stay loaded: a process of its own.
class DetailBasketIsolated : public DetailViewTest {};

TEST_F(DetailBasketIsolated, AdditionalMaterialOpensTheBasket) {
  // The language function is looked up by name in the library that contains MatEditBasket, so the
  // dialogs opened below are the ones it sets to German.
  auto init = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(
      os::GetModuleOfAddress(reinterpret_cast<const void*>(&MatEditBasket)), "initLanguage"));
  ASSERT_NE(init, nullptr);
  init(0, "de");
  CVidedudProElement& wall = NewWall();
  CVidedudView& page = OpenWall(wall);
  page.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(videdud::kZusatzmaterial), ui::BN_CLICKED),
                   0);
  ASSERT_EQ(host.modalCaptions.size(), 1u);
  EXPECT_EQ(host.modalCaptions[0], "Zusatzmaterial");
  // Opening the basket without adding an article must leave the wall's text empty.
  EXPECT_EQ(wall.zusatzmaterial, "");
}

}  // namespace videdudtest
