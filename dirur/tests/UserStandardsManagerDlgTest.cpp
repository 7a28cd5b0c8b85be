/*
 * Runs the dialog that compares the user files of a working folder with those of a backup folder,
 * on real files in a temporary folder. The comparison starts by a timer after the dialog opens, so
 * a first scripted step moves the clock on and later steps look at the rows. Grid cells get their
 * content when the grid fetches them, so they are read after Show, while UsShownRows gives the
 * compared rows directly. A row's direction is 0 for none, 1 for backing up, 2 for distributing
 * and 3 for a folder row.
 */
#include "AppFixture.h"
#include "GridCell.h"
#include "GridData.h"
#include "MainFrame.h"
#include "UserStandardsManagerDlg.h"
#include "gfx/DC.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace dirur::test {
namespace {

namespace fs = std::filesystem;

class UserStandardsManagerDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language is set before the resource scope is made; the scope is an optional so that it
    // can wait for this instead of being built with the fixture.
    initLanguage(0, "de");
    scope.emplace();
    // Only the working side's revision file lists Gleich.pro, with the date its file gets below,
    // written as day, month and year. That makes the same file count as delivered there and as the
    // user's own in the backup.
    WriteScrambled(W + "Support/revision.prdx",
                   "[Revisionen]\n[Revision]\nVersion:v:26.1\nFile:..\\User-Standards\\Gleich.pro:01.02.13\n"
                   "[ENDE_Revision]\n[ENDE_Revisionen]\n");
    WriteScrambled(B + "Support/revision.prdx",
                   "[Revisionen]\n[Revision]\nVersion:v:26.1\n[ENDE_Revision]\n"
                   "[ENDE_Revisionen]\n");
    // Three situations: Gleich.pro is the same on both sides, Neu.pro exists only in the working
    // folder and Fremd.pro only in the backup.
    PutDated(W + "User-Standards/Gleich.pro", 2013, 2, 1);
    PutDated(B + "User-Standards/Gleich.pro", 2013, 2, 1);
    PutDated(W + "User-Standards/Neu.pro", 2020, 5, 6);
    PutDated(B + "User-Standards/Fremd.pro", 2021, 7, 8);
  }
  // The cast is unchecked, so the handle must be that of this dialog, as it is in the steps of the
  // scripted host.
  static CUserStandardsManagerDlg& Dialog(ui::HWND modal) {
    return *static_cast<CUserStandardsManagerDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  // The timer starts the comparison a moment after the dialog opened.
  void Started(ui::HWND) { clock.Advance(CUserStandardsManagerDlg::kStartDelayMs); }
  // Every cell of the grid fetched as the screen fetches them.
  static void Show(CMvkGridCtrl& grid) {
    // Pending messages are handled first, so the redraw covers the grid's latest state. Painting
    // into an image then makes it fetch its cells without a screen.
    ui::PumpMessages();
    grid.RedrawCells(-1, -1);
    ui::PumpMessages();
    ui::RECT r;
    grid.GetClientRect(&r);
    // A client area may be empty, so each side of the image is at least 1.
    auto dc = gfx::DC::CreateImage(std::max(r.right, 1), std::max(r.bottom, 1));
    ui::PaintWindow(grid.m_hWnd, *dc);
  }
  // Gives null for a column that does not exist.
  static CGrCell* Cell(CMvkGridCtrl& grid, int col, int row) {
    CGrColumn* column = grid.GetGridData()->Column(col);
    return column ? column->GetCell(row) : nullptr;
  }
  // The rows as the grid shows them: "name|date|state|direction|name|date|state".
  static std::vector<std::string> Rows(CMvkGridCtrl& grid) {
    // Without this the cells could still hold what an earlier fetch left in them.
    Show(grid);
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row) {
      std::string text;
      for (int col = 0; col < 7; ++col) {
        CGrCell* cell = Cell(grid, col, row);
        if (col > 0) text += "|";
        // The direction is kept as a number in the cell, the other six columns as text, where null
        // stands for an empty side.
        if (col == CUserStandardsManagerDlg::kColDirection)
          text += std::to_string(cell->value.i);
        else
          text += cell->value.text ? cell->value.text : "";
      }
      rows.push_back(text);
    }
    return rows;
  }

  // File times are shown as text, so a fixed zone keeps 12:00:00 the same on every machine.
  ostest::EnvVar zone{"TZ", "UTC"};
  std::optional<CLangResourceScope> scope;
  os::FixedClock clock{1700000000000, 1000};
  TempDir dir;
  // Both are built from dir and so must be declared after it. They end in a slash, so that file
  // names can be appended directly.
  const std::string W = dir.File("work/");
  const std::string B = dir.File("backup/");
  os::RecordingMessageBoxHost boxes;
};

TEST_F(UserStandardsManagerDlgTest, OpensWithBothSidesInTheGrid) {
  // Given without a slash at the end, and both the path field and the value after OK keep it that
  // way.
  std::string backup = dir.File("backup");
  CUserStandardsManagerDlg dialog(W, backup, W + "Support/revision.prdx");
  ui::ScriptedHost host;
  std::vector<std::string> rows, titles;
  host.Then([&](ui::HWND modal) { Started(modal); });
  host.Then([&](ui::HWND modal) {
    CUserStandardsManagerDlg& d = Dialog(modal);
    CMvkGridCtrl& grid = d.Grid();
    rows = Rows(grid);
    for (int col = 0; col < 7; ++col) titles.push_back(grid.GetGridData()->Column(col)->title);
    EXPECT_EQ(d.GetDlgItemText(CUserStandardsManagerDlg::kPathEdit), dir.File("backup"));
    EXPECT_TRUE(ui::GetWindowLong(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kPathEdit), ui::GWL_STYLE) &
                ui::ES_READONLY);
    // The revision files say 26.1, which is shown with two digits after the point.
    EXPECT_EQ(d.GetDlgItemText(CUserStandardsManagerDlg::kWorkingVersion),
              "Versionsnummer Arbeitsverzeichnis: 26.10");
    EXPECT_EQ(d.GetDlgItemText(CUserStandardsManagerDlg::kBackupVersion),
              "Versionsnummer Sicherungverzeichnis: 26.10");
    std::vector<int> ticks;
    // These are seven ids, but kSetBackUp among them is no tick box, which leaves six values.
    for (int id = 2367; id <= 2373; ++id)
      if (id != CUserStandardsManagerDlg::kSetBackUp)
        ticks.push_back(static_cast<int>(ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_GETCHECK)));
    EXPECT_EQ(ticks, (std::vector<int>{1, 1, 0, 1, 1, 1}));
    // Colours by proposed direction; the folder row's direction cannot be changed.
    EXPECT_EQ(grid.GetGridData()->colors[3], ui::RGB(225, 225, 225));
    EXPECT_EQ(grid.GetGridData()->colors[5], ui::RGB(0, 128, 0));
    EXPECT_EQ(grid.GetGridData()->colors[6], ui::RGB(0, 0, 255));
    EXPECT_EQ(Cell(grid, 4, 0)->backColor, 3);
    EXPECT_EQ(Cell(grid, 0, 1)->textColor, 1);
    EXPECT_EQ(Cell(grid, 6, 2)->textColor, 2);
    EXPECT_TRUE(Cell(grid, 3, 0)->IsDisabled());
    EXPECT_FALSE(Cell(grid, 3, 1)->IsDisabled());
    // The direction pictures: three of 15 x 14.
    EXPECT_EQ(d.Images().GetImageCount(), 3);
    EXPECT_EQ(d.Images().GetImageSize().cx, 15);
    EXPECT_EQ(d.Images().GetImageSize().cy, 14);
    // The grid grows with the dialog; the controls above it keep their place.
    ui::CDialogLayout* layout = d.GetLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetAnchor(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kGrid)),
              ui::CDialogLayout::kGrow);
    EXPECT_EQ(layout->GetAnchor(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kSetNone)),
              ui::CDialogLayout::kLeft);
    // Return closes the dialog with IDOK, the one result in these tests that is not a cancel.
    ui::PressKey(ui::VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Name", "Datum", "Zustand", "<=>", "Name", "Datum", "Zustand"}));
  // Gleich.pro needs no copying and is hidden at the start. A file found on one side only leaves
  // the three fields of the other side empty.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "User-Standards/|||3|||",
                      "Neu.pro|06.05.2020 12:00:00|eigene neue Datei|1|||",
                      "|||2|Fremd.pro|08.07.2021 12:00:00|eigene neue Datei",
                  }));
  EXPECT_EQ(backup, dir.File("backup"));  // OK takes the folder over as shown
}

TEST_F(UserStandardsManagerDlgTest, AWorkingFileAsDeliveredShowsWithTheNoneFilter) {
  std::string backup = B;
  CUserStandardsManagerDlg dialog(W, backup, W + "Support/revision.prdx");
  ui::ScriptedHost host;
  std::vector<std::string> rows;
  host.Then([&](ui::HWND modal) { Started(modal); });
  host.Then([&](ui::HWND modal) {
    // Each click turns a filter over: rows with direction 0 now appear and those with 1 go, so
    // Gleich.pro takes the place of Neu.pro.
    ui::Click(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kFilterNone));
    ui::Click(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kFilterBackUp));
  });
  host.Then([&](ui::HWND modal) {
    rows = Rows(Dialog(modal).Grid());
    ui::PressKey(ui::VK_ESCAPE);
  });
  dialog.DoModal();
  // Both copies of Gleich.pro have the same date, yet their states differ, because each side is
  // judged by its own revision file.
  EXPECT_EQ(
      rows,
      (std::vector<std::string>{
          "User-Standards/|||3|||",
          "Gleich.pro|01.02.2013 12:00:00|Auslieferzustand|0|Gleich.pro|01.02.2013 12:00:00|eigene neue "
          "Datei",
          "|||2|Fremd.pro|08.07.2021 12:00:00|eigene neue Datei",
      }));
}

TEST_F(UserStandardsManagerDlgTest, ClickingADirectionCellStepsIt) {
  std::string backup = B;
  CUserStandardsManagerDlg dialog(W, backup, W + "Support/revision.prdx");
  ui::ScriptedHost host;
  std::vector<int32_t> seen;
  ui::POINT centre{};
  ui::HWND grid = nullptr;
  host.Then([&](ui::HWND modal) { Started(modal); });
  host.Then([&](ui::HWND modal) {
    CMvkGridCtrl& g = Dialog(modal).Grid();
    grid = g.m_hWnd;
    Show(g);
    ui::RECT cell;
    // The folder is row 0 and Neu.pro row 1. The grid has been painted before, so the cell's place
    // is known.
    g.GetCellRect(CUserStandardsManagerDlg::kColDirection, 2, &cell);  // Fremd.pro, backup side only
    centre = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ui::ClickAt(grid, centre);  // the cell becomes current
    // The first click only selects the cell; this one steps the direction from the proposed 2 to
    // 0.
    ui::ClickAt(grid, centre);
  });
  host.Then([&](ui::HWND) {
    seen.push_back(UsShownRows()[2]->direction);
    // Steps on from 0. Direction 1 is passed over, so the row is back at 2.
    ui::ClickAt(grid, centre);
  });
  host.Then([&](ui::HWND modal) {
    seen.push_back(UsShownRows()[2]->direction);
    // The row already has the new direction; the grid is fetched again to see that the cell shows
    // it as well.
    Show(Dialog(modal).Grid());
    seen.push_back(Cell(Dialog(modal).Grid(), CUserStandardsManagerDlg::kColDirection, 2)->value.i);
    ui::PressKey(ui::VK_ESCAPE);
  });
  dialog.DoModal();
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 2}));  // never 1: there is no working file to back up
}

TEST_F(UserStandardsManagerDlgTest, DirectionButtonsActOnTheSelectedRows) {
  std::string backup = B;
  CUserStandardsManagerDlg dialog(W, backup, W + "Support/revision.prdx");
  ui::ScriptedHost host;
  std::vector<int32_t> afterNone, afterBackUp;
  host.Then([&](ui::HWND modal) { Started(modal); });
  host.Then([&](ui::HWND modal) {
    CMvkGridCtrl& grid = Dialog(modal).Grid();
    Show(grid);
    // The block runs from column 0 of the last row to column 6 of the first, so a selection made
    // upwards has to work too.
    grid.ExtendBlock(0, 2);
    grid.ExtendBlock(6, 0);  // from the last row up to the folder row
    ui::Click(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kSetNone));
  });
  host.Then([&](ui::HWND modal) {
    for (const sUsFileStruct* row : UsShownRows()) afterNone.push_back(row->direction);
    Dialog(modal).Grid().ClearBlock();
    // With the block gone, only Fremd.pro in row 2 is meant, so Neu.pro has to keep the 0 it got
    // before.
    Dialog(modal).Grid().SetCurCell(0, 2);  // no block: the current row
    ui::Click(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kSetDistribute));
    ui::Click(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kSetBackUp));  // cannot: no working file
  });
  host.Then([&](ui::HWND) {
    for (const sUsFileStruct* row : UsShownRows()) afterBackUp.push_back(row->direction);
    ui::PressKey(ui::VK_ESCAPE);
  });
  dialog.DoModal();
  // The folder row was in the block as well but keeps its 3, since its direction cannot be
  // changed.
  EXPECT_EQ(afterNone, (std::vector<int32_t>{3, 0, 0}));
  // Distributing sets Fremd.pro to 2, and the request to back it up after that leaves the 2 alone.
  EXPECT_EQ(afterBackUp, (std::vector<int32_t>{3, 0, 2}));
}

TEST_F(UserStandardsManagerDlgTest, WithoutBackupFolderTheUserIsAskedToChooseOne) {
  // The three ways through: a folder is chosen, the folder choice is left without one, or the
  // message box is already cancelled.
  struct Case {
    int answer;
    bool chosen;
  } cases[] = {{os::IDOK, true}, {os::IDOK, false}, {os::IDCANCEL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer) + (c.chosen ? " chosen" : ""));
    // The recording host belongs to the fixture and so keeps the boxes of the previous case, while
    // the check below expects exactly one.
    boxes.boxes.clear();
    // The answer has to be in place before the dialog opens, because the box comes up while
    // DoModal runs.
    boxes.Answer(c.answer);
    std::string backup;
    CUserStandardsManagerDlg dialog(W, backup, W + "Support/revision.prdx");
    ui::ScriptedHost host;
    if (c.chosen) host.browseAnswers.push_back({ui::BrowseAnswer::kFolder, dir.File("backup")});
    std::size_t backupRows = 0;
    std::string path;
    host.Then([&](ui::HWND modal) { Started(modal); });
    host.Then([&](ui::HWND modal) {
      // Counts the rows with a file on the backup side. With the folder chosen that is Fremd.pro
      // alone, as Gleich.pro is filtered out.
      for (const sUsFileStruct* row : UsShownRows()) backupRows += row->Exists(kUsBackup) ? 1 : 0;
      path = Dialog(modal).GetDlgItemText(CUserStandardsManagerDlg::kPathEdit);
      ui::PressKey(ui::VK_ESCAPE);
    });
    dialog.DoModal();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Wählen Sie bitte zunächst einen Pfad für die Sicherung/Verteilung der Benutzeranpassungen");
    EXPECT_EQ(boxes.boxes[0].style, os::MB_OKCANCEL | os::MB_ICONINFORMATION);
    // The folder choice opens only after the box was answered with OK.
    ASSERT_EQ(host.browseRequests.size(), c.answer == os::IDOK ? 1u : 0u);
    if (c.answer == os::IDOK) {
      EXPECT_EQ(host.browseRequests[0].title, "Verzeichnis wählen");
      EXPECT_EQ(host.browseRequests[0].flags, 0x51u);
    }
    // Chosen, the folder is compared and given back even though the dialog was cancelled.
    EXPECT_EQ(backup, c.chosen ? B : "");
    EXPECT_EQ(path, backup);
    EXPECT_EQ(backupRows, c.chosen ? 1u : 0u);
  }
}

TEST_F(UserStandardsManagerDlgTest, CopyCopiesAndCompares) {
  std::string backup = B;
  CUserStandardsManagerDlg dialog(W, backup, W + "Support/revision.prdx");
  ui::ScriptedHost host;
  std::vector<std::string> rows;
  host.Then([&](ui::HWND modal) { Started(modal); });
  // No direction is touched first, so the proposed ones are carried out: Neu.pro goes to the
  // backup and Fremd.pro to the working folder.
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CUserStandardsManagerDlg::kCopy)); });
  host.Then([&](ui::HWND modal) {
    rows = Rows(Dialog(modal).Grid());
    ui::PressKey(ui::VK_ESCAPE);
  });
  dialog.DoModal();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(fs::exists(B + "User-Standards/Neu.pro"));
  EXPECT_TRUE(fs::exists(W + "User-Standards/Fremd.pro"));
  // Not even the folder row stays when it has no files left to show.
  EXPECT_TRUE(rows.empty());  // everything equal now, and equal files are filtered out
}

TEST_F(UserStandardsManagerDlgTest, TheFrameCommandRunsTheManagerAndKeepsTheChosenFolder) {
  // The backup folder is left empty, so the manager has to ask for one.
  CUserStandardsRequest request;
  request.programFolder = W;
  request.revisionFile = W + "Support/revision.prdx";
  ui::ScriptedHost host;
  host.browseAnswers.push_back({ui::BrowseAnswer::kFolder, dir.File("backup")});
  std::string caption;
  host.Then([&](ui::HWND modal) {
    // The caption is read before the clock moves on, so it does not depend on the comparison.
    caption = ui::GetWindowText(modal);
    Started(modal);
  });
  host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  EXPECT_EQ(RunUserStandardsManager(request), ui::IDCANCEL);
  EXPECT_EQ(caption, "Benutzerstandards sichern und verteilen");
  // The folder is kept in the request although the dialog was cancelled, so the next run can start
  // with it.
  EXPECT_EQ(request.backupFolder, B);
}

}  // namespace
}  // namespace dirur::test
