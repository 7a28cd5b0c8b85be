/*
 * Edits water heater data through the real dialog and checks that typed cells and fields reach the
 * data, and that derived figures, fixtures and messages follow. Most tests hand Run a list of
 * steps; each step sees the effects of the one before, because the dialog gets to work off its
 * messages in between. The data and the message box recorder belong to the fixture, so steps can
 * inspect both while the dialog is open, and box counts add up over a test.
 */
#include "../../../gridkit/tests/GridTyping.h"
#include "GridCell.h"
#include "GridCtrl.h"
#include "MarvekLib.h"
#include "TWEDatenDlg.h"
#include "TweDaten.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Expected when a dwelling type has more than one fixture. Repeats of one kind count too: two
// baths bring it just as a bath with a wash basin does.
const char kTweDlgHint[] =
    "Hinweis:\nBei mehreren angegebenen Zapfstellen wird angenommen, dass diese gleichzeitig betrieben "
    "werden.\nBei diesem Verfahren sollte in einer Wohnung die \"maßgebliche\" Zapfstelle bestimmt werden "
    "(z.B. Badewanne/ Dusche)";

class TWEDatenDialog : public ::testing::Test {
 protected:
  // The tests compare captions and messages literally, so the language has to be fixed before a
  // dialog opens.
  void SetUp() override { initLanguage(0, "de"); }

  // Runs the dialog over data through TweDaten::Edit; each step on an idle turn of the dialog.
  int Run(std::vector<std::function<void(CTWEDatenDlg&)>> steps) {
    // The script must be complete before editTweDaten is called, since that call returns only when
    // the dialog closes.
    ui::ScriptedHost host;
    size_t ran = 0;
    for (auto& step : steps)
      host.Then([step, &ran](ui::HWND modal) {
        ++ran;
        // The permanent lookup yields the dialog object that already belongs to the window, not a
        // temporary wrapper; the cast to the dialog class depends on that.
        step(*static_cast<CTWEDatenDlg*>(ui::CWnd::FromHandlePermanent(modal)));
      });
    // Closes the dialog after the last step. Steps therefore must not close it themselves.
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
    const int result = editTweDaten(data);
    // Catches a dialog that closed early: the checks in steps that never ran would otherwise pass
    // unnoticed.
    EXPECT_EQ(ran, steps.size());
    EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Wassererwärmer-Daten"});
    return result;
  }

  static std::string Text(CTWEDatenDlg& d, int id) { return ui::GetWindowText(ui::GetDlgItem(d.m_hWnd, id)); }
  // The field first gets the focus and then loses it to Cancel, which is not pressed. The steps
  // that follow check what the dialog did with the text on leaving.
  static void TypeAndLeave(CTWEDatenDlg& d, int id, const std::string& text) {
    ui::HWND edit = ui::GetDlgItem(d.m_hWnd, id);
    ui::SetFocus(edit);
    ui::SetWindowText(edit, text);
    ui::SetFocus(ui::GetDlgItem(d.m_hWnd, ui::IDCANCEL));
  }
  static bool Underlined(CTWEDatenDlg& d, int id) {
    auto font =
        reinterpret_cast<ui::HFONT>(ui::SendMessage(ui::GetDlgItem(d.m_hWnd, id), ui::WM_GETFONT, 0, 0));
    gfx::LOGFONT log{};
    return font && ui::GetObject(font, log) && log.lfUnderline;
  }

  // Adds one dwelling with four rooms and a bath, the same content a newly inserted row gets. The
  // list owns the object through a unique_ptr, so the returned pointer survives later additions
  // but not the deletion of its row.
  Wohnungstyp* AddDwelling(const char* name) {
    auto type = std::make_unique<Wohnungstyp>();
    type->Set(1, name, 4, 0, -1);
    type->SetZapfstellenAnzahl(1, 1);
    data.dwellingTypes.push_back(std::move(type));
    return data.dwellingTypes.back().get();
  }

  TweDaten data;
  os::RecordingMessageBoxHost boxes;
};

}  // namespace

TEST_F(TWEDatenDialog, ANewRowIsOneBathInFourRooms) {
  EXPECT_EQ(Run({[&](CTWEDatenDlg& d) {
                   EXPECT_EQ(d.dwellingGrid.RowCount(), 0);
                   EXPECT_EQ(d.fixtureGrid.RowCount(), 0);
                   EXPECT_EQ(Text(d, 209), "Σ N");
                   d.dwellingGrid.SetFocus();
                   d.dwellingGrid.SendMessage(ui::WM_COMMAND, kGridCmdInsertRow, 0);
                 },
                 [&](CTWEDatenDlg& d) {
                   ASSERT_EQ(data.dwellingTypes.size(), 1u);
                   const Wohnungstyp& type = *data.dwellingTypes[0];
                   EXPECT_EQ(type.count, 1);
                   EXPECT_EQ(type.name, "Unbenannt");
                   EXPECT_EQ(type.rooms, 4);
                   EXPECT_EQ(type.GetZapfstellenAnzahl(1), 1);
                   EXPECT_EQ(d.dwellingGrid.RowCount(), 1);
                   // This dwelling yields the figure 1. Other tests scale from it: a second bath
                   // makes it 2, and two dwellings with a figure of 1.5 each make 3.
                   EXPECT_FLOAT_EQ(data.GetBedarfskennzahl(), 1.0f);
                   EXPECT_EQ(Text(d, CTWEDatenDlg::kDemandFigure), "1");
                   EXPECT_EQ(Text(d, 2055), ": 11.6 kWh");
                   EXPECT_EQ(Text(d, 2079), "Periodenwärmebedarf W2TN (223 min)");
                   EXPECT_EQ(Text(d, 21013), "Temperaturen: 10 °C/ 60 °C");
                   // The new row becomes current: its fixtures show.
                   d.dwellingGrid.SetCurCell(1, 0);
                   // Lets the messages raised by the move be handled before the selection is read.
                   ui::PumpMessages();
                   EXPECT_EQ(d.selected, data.dwellingTypes[0].get());
                   EXPECT_EQ(d.fixtureGrid.RowCount(), 11);
                 }}),
            ui::IDOK);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TWEDatenDialog, FixtureCountsShowTheHintAndZeroRemovesTheFixture) {
  Wohnungstyp* type = AddDwelling("A");
  EXPECT_EQ(Run({[&](CTWEDatenDlg& d) {
                   EXPECT_EQ(d.selected, type);  // the first dwelling type
                   EXPECT_EQ(d.fixtureGrid.RowCount(), 11);
                   // Arguments are column, then row. Rows count from 0 and fixture numbers from 1,
                   // so row 7 is fixture 8.
                   gridtest::TypeIntoCell(d.fixtureGrid, 0, 7, "1");  // a wash basin besides the bath
                 },
                 [&](CTWEDatenDlg& d) {
                   EXPECT_EQ(type->GetZapfstellenAnzahl(8), 1);
                   ASSERT_EQ(boxes.boxes.size(), 1u);
                   EXPECT_EQ(boxes.boxes[0].text, kTweDlgHint);
                   // The mask keeps only the icon bits of the style, so the buttons do not matter.
                   EXPECT_EQ(boxes.boxes[0].style & 0xF0u, unsigned(os::MB_ICONINFORMATION));
                   gridtest::TypeIntoCell(d.fixtureGrid, 0, 7, "0");
                 },
                 [&](CTWEDatenDlg& d) {
                   // A count of 0 takes the entry out of the list instead of keeping it with a
                   // zero, hence -1 for not found.
                   EXPECT_EQ(type->FindZapfstelle(8), -1);
                   EXPECT_EQ(boxes.boxes.size(), 1u);  // one fixture left: no hint
                   gridtest::TypeIntoCell(d.fixtureGrid, 0, 0, "2");
                 },
                 [&](CTWEDatenDlg&) {
                   EXPECT_EQ(type->GetZapfstellenAnzahl(1), 2);
                   EXPECT_EQ(boxes.boxes.size(), 2u);
                   EXPECT_FLOAT_EQ(data.GetBedarfskennzahl(), 2.0f);
                 }}),
            ui::IDOK);
}

TEST_F(TWEDatenDialog, DwellingCellsAreStoredAsTyped) {
  Wohnungstyp* type = AddDwelling("A");
  Run({[&](CTWEDatenDlg& d) {
         // Columns 0, 1 and 2 are count, name and rooms. Seven rooms give an occupancy of 5.6, a
         // negative count ends up as 0 and an empty name falls back to the default.
         gridtest::TypeIntoCell(d.dwellingGrid, 2, 0, "7");
         gridtest::TypeIntoCell(d.dwellingGrid, 0, 0, "-3");
         gridtest::TypeIntoCell(d.dwellingGrid, 1, 0, "");
       },
       [&](CTWEDatenDlg& d) {
         EXPECT_FLOAT_EQ(type->GetBelegung(), 5.6f);
         EXPECT_EQ(type->count, 0);
         EXPECT_EQ(type->name, "Unbenannt");
         // With a count of 0 the type adds nothing, whatever its other values are.
         EXPECT_EQ(data.GetBedarfskennzahl(), 0);
         // Columns 3 and 4 hold the persons and the demand figure of one dwelling. With the count
         // of 2 the total is 2 * 1.5 = 3.
         gridtest::TypeIntoCell(d.dwellingGrid, 3, 0, "2");
         gridtest::TypeIntoCell(d.dwellingGrid, 4, 0, "1.5");
         gridtest::TypeIntoCell(d.dwellingGrid, 0, 0, "2");
       },
       [&](CTWEDatenDlg&) {
         EXPECT_FLOAT_EQ(type->persons, 2);
         EXPECT_FLOAT_EQ(type->demandFigure, 1.5f);
         EXPECT_FLOAT_EQ(data.GetBedarfskennzahl(), 3.0f);
       }});
}

TEST_F(TWEDatenDialog, DemandFigureByHandIsUnderlinedUntilZero) {
  AddDwelling("A");
  Run({[&](CTWEDatenDlg& d) {
         EXPECT_FALSE(Underlined(d, CTWEDatenDlg::kDemandFigure));
         TypeAndLeave(d, CTWEDatenDlg::kDemandFigure, "2.5");
       },
       [&](CTWEDatenDlg& d) {
         EXPECT_FALSE(data.IsBedarfskennzahlComputed());
         EXPECT_FLOAT_EQ(data.GetBedarfskennzahl(), 2.5f);
         EXPECT_TRUE(Underlined(d, CTWEDatenDlg::kDemandFigure));
         // Zero is not taken as a figure; it returns the field to the computed value, which is 1
         // for this dwelling.
         TypeAndLeave(d, CTWEDatenDlg::kDemandFigure, "0");
       },
       [&](CTWEDatenDlg& d) {
         EXPECT_TRUE(data.IsBedarfskennzahlComputed());
         EXPECT_FALSE(Underlined(d, CTWEDatenDlg::kDemandFigure));
         EXPECT_EQ(Text(d, CTWEDatenDlg::kDemandFigure), "1");
       }});
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TWEDatenDialog, SpanIsCheckedAndCutToThePeriod) {
  AddDwelling("A");
  Run({[&](CTWEDatenDlg& d) {
         EXPECT_EQ(Text(d, CTWEDatenDlg::kSpanMinutes), "60");
         // Below the lower limit of 10: the message appears, the focus goes back to the field and
         // the stored span stays at 1 hour.
         TypeAndLeave(d, CTWEDatenDlg::kSpanMinutes, "5");
       },
       [&](CTWEDatenDlg& d) {
         ASSERT_EQ(boxes.boxes.size(), 1u);
         EXPECT_EQ(boxes.boxes[0].text, "Geben Sie eine Zahl zwischen 10 und 10000 ein.");
         EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(d.m_hWnd, CTWEDatenDlg::kSpanMinutes));
         EXPECT_FLOAT_EQ(data.spanHours, 1.0f);
         TypeAndLeave(d, CTWEDatenDlg::kSpanMinutes, "600");
       },
       [&](CTWEDatenDlg& d) {
         // 600 minutes pass the range check but exceed the period, so the span is cut to 3.71
         // hours. That is 222.6 minutes, shown rounded as 223.
         EXPECT_NEAR(data.spanHours, 3.71, 1e-5);
         EXPECT_EQ(Text(d, CTWEDatenDlg::kSpanMinutes), "223");
         EXPECT_EQ(Text(d, 2076), "Wärmebedarf Wz(223 min)");
       }});
}

TEST_F(TWEDatenDialog, DeletingTheSelectedRowEmptiesTheFixtures) {
  AddDwelling("A");
  Wohnungstyp* second = AddDwelling("B");
  Run({[&](CTWEDatenDlg& d) {
         d.dwellingGrid.SetFocus();
         d.dwellingGrid.SetCurCell(0, 1);
         ui::PumpMessages();
         EXPECT_EQ(d.selected, second);
         // From here on the second type is out of the list, so its pointer may only be compared,
         // not followed.
         d.dwellingGrid.SendMessage(ui::WM_COMMAND, kGridCmdDeleteRow, 0);
       },
       [&](CTWEDatenDlg& d) {
         ASSERT_EQ(data.dwellingTypes.size(), 1u);
         EXPECT_EQ(data.dwellingTypes[0]->name, "A");
         EXPECT_EQ(d.dwellingGrid.RowCount(), 1);
         // The grid moves on to the row left; the deleted type is no longer shown.
         EXPECT_NE(d.selected, second);
         d.dwellingGrid.SendMessage(ui::WM_COMMAND, kGridCmdDeleteRow, 0);
       },
       [&](CTWEDatenDlg& d) {
         EXPECT_TRUE(data.dwellingTypes.empty());
         EXPECT_EQ(d.selected, nullptr);
         EXPECT_EQ(d.fixtureGrid.RowCount(), 0);
       }});
}

TEST_F(TWEDatenDialog, HelpIdsAndCancel) {
  // Uses its own host because Run always ends with OK, and this test needs Cancel.
  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) {
    // A help id carries the dialog's number in the high word and the control's id in the low word,
    // which is 0 for the dialog itself.
    EXPECT_EQ(ui::GetWindowContextHelpId(modal), 30074u * 65536u);
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 1021)), 30074u * 65536u + 1021u);
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 1001)), 30074u * 65536u + 1001u);
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(editTweDaten(data), ui::IDCANCEL);
}
