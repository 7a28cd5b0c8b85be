/*
 * These tests drive the project form through its real controls and compare what the user sees with
 * the shared project data behind it. A stored date is read when the view is created, so a test
 * sets the project data, the clock and the message box recorder first and calls Create afterwards.
 * Text edits reach the project data at once, while the date goes back with SaveData. Address edits
 * go to the block of the current tab, one of several blocks shown through the same set of
 * controls. The date parsers are also tested on their own, without a window.
 */
#include "DesktopFixture.h"
#include "ProjektView.h"
#include "addrex/Address.h"
#include "cadlink/Connection.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/Host.h"

#include <ctime>

namespace dirur::test {
namespace {

struct Ymd {
  int year, month, day;
  bool operator==(const Ymd&) const = default;
};
// Turns a time value back into a local calendar date so that expectations can be written as plain
// dates. tm counts years from 1900 and months from 0, so 5 March 2007 arrives as 107, 2, 5.
Ymd ToYmd(int64_t t) {
  std::tm tm{};
  os::LocalTime(t, tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// The two parsers differ in strictness. The creation reading takes short forms such as "5.3.07"
// and "1.1.1999", while the load reading refuses both and accepts the rows written with two-digit
// day and month and a four-digit year. Where both accept a text, they agree on the date.
TEST(ProjektDate, CreationAndLoadReadingsOfTheDateText) {
  struct Case {
    const char* text;
    // An empty optional means that the parser must refuse the text.
    std::optional<Ymd> creation;
    std::optional<Ymd> load;
  };
  // 1970 is special: it reads as 2000 in both parsers, while 1971 stays as written. A two-digit
  // year is placed in this century, so 07 becomes 2007 and 69 becomes 2069. The later rows check
  // that missing parts, letters and a year too long for an integer are refused and give no date.
  const Case cases[] = {
      {"5.3.07", Ymd{2007, 3, 5}, std::nullopt},
      {"05.03.1970", Ymd{2000, 3, 5}, Ymd{2000, 3, 5}},
      {"05.03.1971", Ymd{1971, 3, 5}, Ymd{1971, 3, 5}},
      {"31.12.69", Ymd{2069, 12, 31}, std::nullopt},
      {"1.1.1999", Ymd{1999, 1, 1}, std::nullopt},
      {"01.13.2001", std::nullopt, std::nullopt},  // month out of range
      {"00.01.2001", std::nullopt, std::nullopt},  // day out of range
      {"32.01.2001", std::nullopt, std::nullopt},
      {"aa.bb.cccc", std::nullopt, std::nullopt},
      {"1.2", std::nullopt, std::nullopt},
      {"ohne Punkt", std::nullopt, std::nullopt},
      {"..", std::nullopt, std::nullopt},
      {"1.1.99999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto creation = CProjektView::ParseCreationDate(c.text);
    // Checked before the value is dereferenced below. A mismatch ends the whole test, so the
    // remaining rows are not run.
    ASSERT_EQ(creation.has_value(), c.creation.has_value());
    if (creation) {
      EXPECT_EQ(ToYmd(*creation), *c.creation);
    }
    auto load = CProjektView::ParseLoadDate(c.text);
    ASSERT_EQ(load.has_value(), c.load.has_value());
    if (load) {
      EXPECT_EQ(ToYmd(*load), *c.load);
    }
  }
}

class ProjektViewTest : public DesktopTest {
 protected:
  // Create picks up the stored date, or today's when none is stored, so anything the view should
  // start from has to be in place before this call.
  bool MakeView() { return view.Create(RECT{0, 0, 800, 600}, &frame, 200) != FALSE; }
  // Selecting 0 to -1 marks the whole content, so the new text replaces the old one and is not
  // inserted into it. A missing control ends just this helper; the calling test goes on to its own
  // checks.
  void Type(UINT id, const std::string& text) {
    ui::CEdit* edit = static_cast<ui::CEdit*>(view.GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(edit, nullptr);
    edit->SetSel(0, -1);
    edit->ReplaceSel(text);
  }
  CProjektView view;
};

TEST_F(ProjektViewTest, EmptyDateShowsTodayAndIsSavedWithTwoDigits) {
  // The clock has to be replaced before the view is created, because an empty date is filled with
  // today's at that moment.
  os::FixedClock clock(os::MakeLocalTime(2007, 3, 5, 10, 30, 0) * 1000, 0);
  ASSERT_TRUE(MakeView());
  EXPECT_EQ(view.GetDlgItemText(CProjektView::kDate), "05.03.2007");
  // The count is taken after creation, so changes reported while the form was being built don't
  // matter.
  int changes = gw::GetDesktopState().changes;
  view.SaveData();
  EXPECT_EQ(gw::GetProjectData().date, "05.03.2007");
  EXPECT_EQ(gw::GetDesktopState().changes, changes + 1);
  view.SaveData();  // unchanged: no second change call
  EXPECT_EQ(gw::GetDesktopState().changes, changes + 1);
}

// Tab walks the fields as the form shows them, top to bottom, and Shift+Tab back; the fields that
// take line breaks keep Tab too, as multi-line edits do. Return moves on the same way, except in those.
TEST_F(ProjektViewTest, TabAndReturnWalkTheFieldsInTheirOrderOnTheForm) {
  ASSERT_TRUE(MakeView());
  struct Case {
    int from;
    ui::UINT key;
    bool shift;
    // The focused control after each key press. The length of the list also sets how many presses
    // are sent.
    std::vector<int> seen;
  };
  // A repeated last id means that the key left the focus where it was: 1100 and kText3 are reached
  // and then keep it. Shift+Tab is followed from the address button back up to 1100. The Return
  // row from 1101 shows that the single-line address fields pass the focus on.
  const Case cases[] = {
      {CProjektView::kText1, ui::VK_TAB, false, {CProjektView::kText2, CProjektView::kDate, 1100, 1100}},
      {1101,
       ui::VK_TAB,
       false,
       {1102, 1103, 1104, 1105, 1106, 1108, 1109, CProjektView::kAddressButton, CProjektView::kText3,
        CProjektView::kText3}},
      {CProjektView::kAddressButton,
       ui::VK_TAB,
       true,
       {1109, 1108, 1106, 1105, 1104, 1103, 1102, 1101, 1100}},
      {CProjektView::kDate, ui::VK_TAB, true, {CProjektView::kText2, CProjektView::kText1}},
      {CProjektView::kText1, ui::VK_RETURN, false, {CProjektView::kText2, CProjektView::kDate, 1100, 1100}},
      {1101, ui::VK_RETURN, false, {1102, 1103}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    std::vector<int> seen;
    ui::SetFocus(view.GetDlgItem(c.from)->m_hWnd);
    for (size_t i = 0; i < c.seen.size(); ++i) {
      // Shift is held just around the one key press, so it can't leak into the next press or the
      // next row.
      if (c.shift) ui::KeyDown(ui::VK_SHIFT);
      ui::PressKey(c.key);
      if (c.shift) ui::KeyUp(ui::VK_SHIFT);
      // Queued messages are handled before the focus is read; otherwise the old control could
      // still be reported.
      ui::PumpMessages();
      seen.push_back(ui::GetDlgCtrlID(ui::GetFocus()));
    }
    EXPECT_EQ(seen, c.seen);
  }
}

// Arrow keys edit the picker part by part, and each changed part is reported as one project
// change.
TEST_F(ProjektViewTest, TheDatePickerChangesTheProjectDate) {
  gw::GetProjectData().date = "05.03.2007";
  ASSERT_TRUE(MakeView());
  ui::CDateTimeCtrl& picker = view.DatePicker();
  EXPECT_EQ(picker.GetDlgCtrlID(), static_cast<int>(CProjektView::kDate));
  EXPECT_EQ(picker.GetText(), "05.03.2007");
  int changes = gw::GetDesktopState().changes;
  picker.SetFocus();
  // Starting in the day of 05.03.2007, Right moves to the month and Down makes it 02, then Right
  // moves to the year and Up makes it 2008. Two of the four keys change the date, which gives the
  // two change calls expected below.
  for (ui::UINT key : {ui::VK_RIGHT, ui::VK_DOWN, ui::VK_RIGHT, ui::VK_UP}) ui::PressKey(key);
  ui::PumpMessages();
  EXPECT_EQ(picker.GetText(), "05.02.2008");
  EXPECT_EQ(gw::GetDesktopState().changes, changes + 2);  // one change call per step
  EXPECT_EQ(ToYmd(view.ProjectDate()), (Ymd{2008, 2, 5}));
  view.SaveData();
  EXPECT_EQ(gw::GetProjectData().date, "05.02.2008");
}

TEST_F(ProjektViewTest, AChosenDateReplacesARefusedOne) {
  gw::GetProjectData().date = "45.03.2007";
  // The recorder has to be installed before the view is created, since the refused date is
  // reported during Create.
  os::RecordingMessageBoxHost boxes;
  os::FixedClock clock(os::MakeLocalTime(2007, 3, 5, 10, 30, 0) * 1000, 0);
  ASSERT_TRUE(MakeView());
  EXPECT_EQ(view.ProjectDate(), 0);
  view.DatePicker().SetFocus();
  // With no usable stored date the picker stands on the clock's day, 05.03.2007, so Up in the day
  // part gives 06.03.2007. Once a date is chosen, SaveData writes it over the refused text.
  ui::PressKey(ui::VK_UP);
  ui::PumpMessages();
  view.SaveData();
  EXPECT_EQ(gw::GetProjectData().date, "06.03.2007");
}

// A day up to 31 is accepted even if the month is shorter, and the surplus runs into the next
// month: 31.02.2000 is two days past 29 February and becomes 2 March. Day 45 and month 0 are
// refused, which leaves ProjectDate at 0.
TEST_F(ProjektViewTest, StoredDatesAreReadAndBadOnesReportedNotTaken) {
  struct Case {
    const char* stored;
    std::optional<Ymd> shown;
  };
  for (Case c :
       {Case{"5.3.07", Ymd{2007, 3, 5}}, Case{"05.03.1970", Ymd{2000, 3, 5}},
        Case{"05.03.1971", Ymd{1971, 3, 5}}, Case{"31.02.2000", Ymd{2000, 3, 2}},
        Case{"45.03.2007", std::nullopt}, Case{"05.00.2007", std::nullopt}, Case{"x", std::nullopt}}) {
    SCOPED_TRACE(c.stored);
    gw::GetProjectData().date = c.stored;
    // A new recorder and a new view for each row, so the boxes belong to this text alone and the
    // stored date is read afresh by Create.
    os::RecordingMessageBoxHost boxes;
    CProjektView v;
    ASSERT_TRUE(v.Create(RECT{0, 0, 800, 600}, &frame, 200));
    if (c.shown) {
      EXPECT_TRUE(boxes.boxes.empty());
      EXPECT_EQ(ToYmd(v.ProjectDate()), *c.shown);
    } else {
      ASSERT_FALSE(boxes.boxes.empty());
      EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONSTOP);
      EXPECT_EQ(v.ProjectDate(), 0);
      v.SaveData();  // the refused text is kept
      EXPECT_EQ(gw::GetProjectData().date, c.stored);
    }
  }
}

// No SaveData is called here: each typed text must already be in the project data when it is
// compared.
TEST_F(ProjektViewTest, EditsGoToTheTextsAndToTheBlockOfTheTabThatWasCurrent) {
  gw::GetProjectData().address[1][gw::CProjectMasterData::kTown] = "Köln";
  ASSERT_TRUE(MakeView());
  Type(CProjektView::kText1, "Neubau Schule");
  Type(CProjektView::kText3, "Zeile 1\r\nZeile 2");
  EXPECT_EQ(gw::GetProjectData().text1, "Neubau Schule");
  EXPECT_EQ(gw::GetProjectData().text3, "Zeile 1\r\nZeile 2");
  Type(1104, "Berlin");  // town of tab 0
  EXPECT_EQ(gw::GetProjectData().address[0][gw::CProjectMasterData::kTown], "Berlin");
  // Changing the tab refills the same controls from block 1. The later look at block 0 proves that
  // this refill did not overwrite the tab just left.
  view.Tabs().SetActiveTab(1);
  EXPECT_EQ(view.CurrentTab(), 1);
  EXPECT_EQ(view.GetDlgItemText(1104), "Köln");
  Type(1101, "Ring 3");  // street of tab 1
  EXPECT_EQ(gw::GetProjectData().address[1][gw::CProjectMasterData::kStreet], "Ring 3");
  EXPECT_EQ(gw::GetProjectData().address[0][gw::CProjectMasterData::kStreet], "");
  EXPECT_EQ(gw::GetProjectData().address[0][gw::CProjectMasterData::kTown], "Berlin");
  // Storage order against control order.
  const std::pair<UINT, gw::CProjectMasterData::Field> order[] = {
      {1100, gw::CProjectMasterData::kName},      {1101, gw::CProjectMasterData::kStreet},
      {1102, gw::CProjectMasterData::kCountry},   {1103, gw::CProjectMasterData::kPostcode},
      {1105, gw::CProjectMasterData::kTelephone}, {1106, gw::CProjectMasterData::kTelefax},
      {1108, gw::CProjectMasterData::kEMail},     {1109, gw::CProjectMasterData::kAddition}};
  // Each text contains its control's id, such as "v1105", so a value landing in the wrong field
  // can't pass. The town, 1104, is missing from the table because it was checked above.
  for (auto [id, field] : order) {
    Type(id, "v" + std::to_string(id));
    EXPECT_EQ(gw::GetProjectData().address[1][field], "v" + std::to_string(id));
  }
}

// Covers a missing file, a damaged file, a cancelled choice and a completed one, with tab 3
// current so that a copy into the first block would be noticed.
TEST_F(ProjektViewTest, AddressBookCopiesTheChosenAddressIntoTheCurrentBlock) {
  gw::GetDesktopState().addressFolder = dir.File("adr");
  os::CreateDirectories(dir.File("adr"));
  ASSERT_TRUE(MakeView());
  view.Tabs().SetActiveTab(3);
  os::RecordingMessageBoxHost boxes;
  struct Case {
    const char* what;
    const char* file;  // null: no file
    const char* message;
  };
  // The order matters: the missing case must run before the damaged one writes the file.
  const Case failures[] = {
      {"missing", nullptr,
       "Die Adressdatenbank wurde nicht gefunden,\nbitte kopieren Sie die Datenbank in folgendes "
       "Verzeichnis:\n'"},
      {"damaged", "kein Adressbuch\n",
       "Die Datenbank- Engine wurde nicht gefunden,\nbitte installieren Sie die DAO von Ihrer CD."},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.what);
    if (c.file) {
      ASSERT_TRUE(os::WriteFileAtomic(dir.File("adr/Adress20.adr"), c.file));
    }
    // Cleared so that the size check below counts the boxes of this attempt alone.
    boxes.boxes.clear();
    view.OnAddressButton();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.starts_with(c.message)) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONSTOP);
    EXPECT_EQ(gw::GetProjectData().address[3][0], "");
    if (!c.file) {
      EXPECT_TRUE(boxes.boxes[0].text.ends_with("/adr/Adress20.adr'"));
    }
  }
  ASSERT_TRUE(
      os::WriteFileAtomic(dir.File("adr/Adress20.adr"),
                          "[MVKADR1]\nPlan AG\t\tAllee 5\tD\t80331\tMünchen\t089\t0891\ta@b.de\t3. OG\n"));
  // The answerer stands in for the selection dialog and returns the index of the chosen record; -1
  // cancels and must leave the block untouched.
  CMvkAdress::SetAnswerer([](const std::vector<const CMvkAdress::Record*>&) { return -1; });
  view.OnAddressButton();
  EXPECT_EQ(gw::GetProjectData().address[3][0], "");  // cancelled
  CMvkAdress::SetAnswerer([](const std::vector<const CMvkAdress::Record*>&) { return 0; });
  view.OnAddressButton();
  // The answerer is static and would otherwise stay in force for later tests.
  CMvkAdress::SetAnswerer({});
  const auto& block = gw::GetProjectData().address[3];
  // The second column of the record is empty, and the name field still ends with a line break.
  EXPECT_EQ(block[gw::CProjectMasterData::kName], "Plan AG\r\n");
  EXPECT_EQ(block[gw::CProjectMasterData::kStreet], "Allee 5");
  EXPECT_EQ(block[gw::CProjectMasterData::kTown], "München");
  EXPECT_EQ(block[gw::CProjectMasterData::kAddition], "3. OG");
  EXPECT_EQ(view.GetDlgItemText(1104), "München");
  EXPECT_EQ(gw::GetProjectData().address[0][gw::CProjectMasterData::kTown], "");
}

TEST_F(ProjektViewTest, ProjectManagementMakesAddressesReadOnlyAndStartsTheProgramDirectly) {
  gw::GetProjectData().projectManagement = true;
  std::string program = dir.File("pv");
  ASSERT_TRUE(os::WriteFileAtomic(program, "x"));
  gw::GetDesktopState().projectManagerProgram = program;
  gw::GetDesktopState().addressFolder = dir.File("");
  GetDesktopShell().documentTitle = "Haus";
  // The path holds spaces and a semicolon to show that it is handed over as one unchanged
  // argument.
  GetDesktopShell().documentPath = "/p/Haus; rm -rf x.pro";
  std::vector<std::pair<std::string, std::string>> started;
  // Records the program and its argument instead of starting anything, and reports success.
  GetDesktopShell().startProgram = [&](const std::string& p, const std::string& a) {
    started.emplace_back(p, a);
    return true;
  };
  ASSERT_TRUE(MakeView());
  EXPECT_EQ(view.GetDlgItemText(CProjektView::kAddressButton), "Projektverwaltung");
  for (UINT id : CProjektView::kAddressIds)
    EXPECT_TRUE(view.GetDlgItem(static_cast<int>(id))->GetStyle() & ui::ES_READONLY);
  os::RecordingMessageBoxHost boxes;
  view.OnAddressButton();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(started, (std::vector<std::pair<std::string, std::string>>{{program, "/p/Haus; rm -rf x.pro"}}));
  gw::GetProjectData().projectManagement = false;
  // The flag is changed behind the view's back, so the button text and the read-only style follow
  // after this refresh.
  view.RefreshAddressFields();
  EXPECT_EQ(view.GetDlgItemText(CProjektView::kAddressButton), "Adressbuch");
  EXPECT_FALSE(view.GetDlgItem(1100)->GetStyle() & ui::ES_READONLY);
}

TEST_F(ProjektViewTest, HelpTopicCaptionAndTakeover) {
  ASSERT_TRUE(MakeView());
  CHelpTopicQuery query;
  // The address of the query travels in the LPARAM and the view fills it in before SendMessage
  // returns, so a local object is enough.
  EXPECT_EQ(view.SendMessage(kMsgHelpTopic, 0, reinterpret_cast<ui::LPARAM>(&query)), 1);
  EXPECT_EQ(query.topic, "MarvekZY.chm::html/view_projekt.htm");
  EXPECT_EQ(query.module, getLanguageResourceHandle());
  gw::GetDesktopState().currentElementName = "Schule";
  view.OnUpdate();
  EXPECT_EQ(gw::GetDesktopState().caption, std::vector<std::string>{"Projekt ( Schule )"});
  gw::GetDesktopState().currentElementName.clear();
  view.OnUpdate();
  EXPECT_TRUE(gw::GetDesktopState().caption.empty());
  // With no project open the takeover command must do nothing; the same command counts once a
  // project is open.
  gw::SetProjectOpen(false, false);
  view.SendMessage(ui::WM_COMMAND, CProjektView::kCmdTakeOver);
  EXPECT_EQ(gw::GetDesktopState().takeovers, 0);
  gw::SetProjectOpen(true, true);
  view.SendMessage(ui::WM_COMMAND, CProjektView::kCmdTakeOver);
  EXPECT_EQ(gw::GetDesktopState().takeovers, 1);
  EXPECT_EQ(cadlink::CConnection::OpenCount(), 0);
}

}  // namespace
}  // namespace dirur::test
