/*
 * Covers the series tables at three levels: the table classes themselves, the exports bound by
 * ordinal as a module binds them, and the series selection dialog driven by a scripted user. The
 * class and dialog tests read the shipped tables, where the catalogue filter has to be set before
 * loading; the export test writes three series of its own to a temporary folder. For the dialog,
 * Run queues the user's actions first and then opens the selection, which returns once those
 * actions have closed it.
 */
#include "../../os/tests/TestSupport.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "pipetables/InsulationTables.h"
#include "pipetables/PipeSeriesDialog.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kPipeSeriesShipped = std::string(MVK_DATA_DIR) + "/Common Files/Marvek/Rohrtabellen";

// Two rigid series (the second only for catalogue "TW_A"), one flexible series of two dimensions.
void writePipeSeriesFixture(const std::string& folder) {
  // CU1 and MV1 name no catalogue and load with each one. ST1 stands between them, so MV1 is at
  // place 1 without it and at place 2 for "TW_A".
  ASSERT_TRUE(
      os::WriteFileAtomic(folder + "/Reihen.rtb",
                          "[ROHRTABELLE]\nVERSION:1\n"
                          "[REIHE]\nWERKSTOFF:CU\nREIHE:CU1\nNAME:Kupfer\nDIM:15x1:12:15:1\n[ENDE_REIHE]\n"
                          "[REIHE]\nWERKSTOFF:ST\nREIHE:ST1\nNAME:Stahl A\nKATALOG:TW_A\n"
                          "DIM:DN 15:15:21.3:2.65\n[ENDE_REIHE]\n"
                          "[REIHE]\nWERKSTOFF:MV\nREIHE:MV1\nNAME:Verbund\nART:FLEXIBEL\n"
                          "DIM:16x2:12:16:2\nDIM:20x2:15:20:2\n[ENDE_REIHE]\n"
                          "[ENDE_ROHRTABELLE]\n"));
}

TEST(PipeSeries, IndexDefaultsAndKeyTexts) {
  pt::CPipeTables tables;
  tables.catalogueFilter = "TW_CORVALT";  // as drinking water opens them: without the gas-only series
  ASSERT_EQ(tables.LoadFolder(kPipeSeriesShipped), 6);  // files read
  EXPECT_EQ(tables.GetSeriesIndex("EN1057"), 1);
  // An unknown identifier, one in other letter case and an empty one all answer -1.
  EXPECT_EQ(tables.GetSeriesIndex("en1057"), -1);  // identifiers compare exactly
  EXPECT_EQ(tables.GetSeriesIndex(""), -1);
  // There are four series at places 0 to 3, the last of them flexible. The place behind the end
  // and a negative one give null.
  EXPECT_EQ(tables.GetSeriesAt(4), nullptr);
  EXPECT_EQ(tables.GetSeriesAt(-1), nullptr);
  // Without a choice: the first series of each kind.
  ASSERT_TRUE(tables.GetDefaultSeries(false));
  EXPECT_EQ(tables.GetDefaultSeries(false)->seriesKey, "EN10312");
  ASSERT_TRUE(tables.GetDefaultSeries(true));
  EXPECT_EQ(tables.GetDefaultSeries(true)->seriesKey, "ISO21003");
  EXPECT_TRUE(tables.SetDefaultSeries(false, 1));
  // A refused choice answers false and leaves the earlier default in force, whether the series is
  // of the other kind or, like 9, past the end. The rigid default read below is therefore still
  // EN1057.
  EXPECT_FALSE(tables.SetDefaultSeries(false, 3));  // a flexible series
  EXPECT_FALSE(tables.SetDefaultSeries(true, 9));
  EXPECT_EQ(tables.GetDefaultSeries(false)->seriesKey, "EN1057");
  // The key text joins the material key, a table name, the display name and the series key with
  // "#". The fourth field is the one that identifies the series.
  EXPECT_EQ(tables.GetSeriesKeyText(*tables.GetDefaultSeries(false)), "CU#DIN1988#Kupferrohr EN 1057#EN1057");
  EXPECT_EQ(tables.GetSeriesDisplayName("EN1057"), "Kupferrohr EN 1057");
  EXPECT_EQ(tables.GetSeriesDisplayName("XYZ"), "XYZ");
  // Emptying the tables also voids the default chosen above, so the answer is null and no pointer
  // to a removed series.
  tables.RemoveAll();
  EXPECT_EQ(tables.GetDefaultSeries(false), nullptr);
}

TEST(PipeSeries, InsulationAfterTheEnergyRegulation) {
  std::unique_ptr<pt::CInsulationTable> table = pt::CInsulationTables::MakeRegulationTable();
  EXPECT_EQ(table->lambda, 0.035);
  struct Case {
    double outer, half, full;
  };
  // Rows by outside diameter: up to 22 mm 20, up to 35 mm 30, then the inner diameter up to 100.
  for (const Case c : {Case{15, 10, 20}, Case{22, 10, 20}, Case{28, 15, 30}, Case{42, 21, 42},
                       Case{76.1, 38.5, 77}, Case{108, 50, 100}, Case{219.1, 50, 100}}) {
    // The row found is the first whose limit is not below the diameter. 22 still falls in the row
    // up to 22 and gets 20, while 28 falls in the next and gets 30. For 76.1 the inner diameter of
    // 77 counts, and from 108 on the thickness stays at 100. The 50 % thickness is half of the
    // full one, as in 38.5 for 77.
    const pt::CInsulationRow* row = table->FindRow(c.outer);
    ASSERT_TRUE(row) << c.outer;
    EXPECT_EQ(row->thickness50, c.half) << c.outer;
    EXPECT_EQ(row->thickness100, c.full) << c.outer;
  }
  EXPECT_EQ(table->FindRow(1000.5), nullptr);  // larger than every row
  std::vector<double> limits;
  // GetNextRow returns the row at the position and moves the position on, so the loop needs no
  // counter and stops at null.
  pt::POSITION pos = table->GetFirstRowPos();
  while (const pt::CInsulationRow* row = table->GetNextRow(pos)) limits.push_back(row->maxOuterDiameter);
  EXPECT_EQ(limits.size(), 9u);
  EXPECT_TRUE(std::is_sorted(limits.begin(), limits.end()));
}

// The exports the module calls when it opens the tables of a catalogue, bound as it binds them.
TEST(PipeSeries, ExportsByOrdinalOpenTheTablesOfACatalogue) {
  ostest::TempDir dir("mvkpipeseries");
  writePipeSeriesFixture(dir.path());
  os::HMODULE library = os::GetModuleHandle("PipeTables.so");
  ASSERT_TRUE(library);
  // Hands back an untyped address, so each cast below has to repeat the export's exact signature;
  // a wrong one would still compile. The check is an EXPECT because an ASSERT cannot be used in a
  // lambda that returns a value.
  auto bind = [&](unsigned ordinal) {
    void* f = os::GetProcAddressByOrdinal(library, ordinal);
    EXPECT_TRUE(f) << ordinal;
    return f;
  };
  using TableFn = void (*)(pt::CPipeTables*);
  using TextFn = void (*)(pt::CPipeTables*, const char*);
  using SeriesFn = pt::CPipeSeries* (*)(pt::CPipeTables*);
  // The caller provides the memory, as the modules do: it must have the size and alignment of the
  // class and outlive the object, which ordinal 13 ends.
  alignas(pt::CPipeTables) unsigned char memory[sizeof(pt::CPipeTables)];
  auto* tables = reinterpret_cast<pt::CPipeTables* (*)(void*)>(bind(3))(memory);
  // The folder has to be known before ordinal 156 reads the series from it.
  reinterpret_cast<TextFn>(bind(147))(tables, dir.path().c_str());
  reinterpret_cast<TextFn>(bind(156))(tables, "TW_B");
  EXPECT_EQ(tables->GetSeriesCount(), 2u);  // "ST1" belongs to another catalogue
  reinterpret_cast<TextFn>(bind(156))(tables, "TW_A");
  // The second load replaces the series of the first. Adding to them would give 2 + 3 = 5.
  ASSERT_EQ(tables->GetSeriesCount(), 3u);
  pt::POSITION pos = tables->GetSeriesAt(2)->GetFirstDimensionPos();
  // Clears the flags of 16x2, the first dimension of MV1, so that the next call has something to
  // restore.
  tables->GetSeriesAt(2)->GetNextDimension(pos)->flags = 0;
  reinterpret_cast<TableFn>(bind(126))(tables);
  EXPECT_EQ(tables->GetSeriesAt(2)->FindDimension("16x2")->flags, pt::kDimensionEnabled);
  EXPECT_TRUE(tables->changed);
  reinterpret_cast<TableFn>(bind(94))(tables);
  EXPECT_FALSE(tables->changed);
  EXPECT_EQ(reinterpret_cast<SeriesFn>(bind(57))(tables)->seriesKey, "CU1");
  EXPECT_EQ(reinterpret_cast<SeriesFn>(bind(54))(tables)->seriesKey, "MV1");
  auto index = reinterpret_cast<uint16_t (*)(pt::CPipeTables*, const char*)>(bind(83));
  EXPECT_EQ(index(tables, "ST1"), 1);
  // The class answers -1 for an unknown key, which is 0xFFFF in the export's 16 bits.
  EXPECT_EQ(index(tables, "nix"), 0xFFFF);
  auto setDefault = [&](unsigned ordinal, uint16_t at) {
    reinterpret_cast<void (*)(pt::CPipeTables*, uint16_t)>(bind(ordinal))(tables, at);
  };
  // ST1 at place 1 becomes the rigid default. The two calls after it must change nothing: one
  // offers the rigid ST1 as flexible default, the other passes the index of an unknown series.
  setDefault(138, index(tables, "ST1"));
  setDefault(135, index(tables, "ST1"));  // a rigid series is no flexible default
  setDefault(138, 0xFFFF);
  EXPECT_EQ(tables->GetDefaultSeries(false)->seriesKey, "ST1");
  EXPECT_EQ(tables->GetDefaultSeries(true)->seriesKey, "MV1");
  // Setting a default through these ordinals counts as an edit, unlike ordinals 139 and 136 that
  // prepare the dialog.
  EXPECT_TRUE(tables->changed);
  reinterpret_cast<TableFn>(bind(13))(tables);

  using InsulationFn = void (*)(pt::CInsulationTables*);
  alignas(pt::CInsulationTables) unsigned char insulationMemory[sizeof(pt::CInsulationTables)];
  auto* insulation = reinterpret_cast<pt::CInsulationTables* (*)(void*)>(bind(7))(insulationMemory);
  reinterpret_cast<void (*)(pt::CInsulationTables*, const char*)>(bind(157))(insulation, "TW_A");
  reinterpret_cast<InsulationFn>(bind(127))(insulation);
  reinterpret_cast<InsulationFn>(bind(95))(insulation);
  EXPECT_FALSE(insulation->changed);
  ASSERT_EQ(insulation->GetTableCount(), 1u);
  pt::POSITION at = insulation->GetFirstTablePos();
  // Reading the table moves the position on. With a single table it is then at the end, which is
  // position 0.
  EXPECT_EQ(insulation->GetNextTable(at)->lambda, 0.035);
  EXPECT_EQ(at, 0u);
  reinterpret_cast<InsulationFn>(bind(15))(insulation);
  // The address found by ordinal must equal that of the function linked by name, so both ways lead
  // into the same library.
  EXPECT_EQ(bind(200), reinterpret_cast<void*>(&pt::PipeTablesInitLanguage));
}

// The selection as the user sees it: the series of one kind, the current one chosen.
class PipeSeriesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The filter acts while the folder is read, so it has to be set first.
    tables.catalogueFilter = "TW_CORVALT";                // without the gas-only series
    ASSERT_EQ(tables.LoadFolder(kPipeSeriesShipped), 6);  // files read
  }
  // Runs the selection while the user acts; the list's texts and the answer.
  int Run(int mode, const std::string& current, const std::string& def,
          const std::function<void(ui::HWND)>& user, uint32_t enabledFlag = pt::kDimensionEnabled) {
    ui::ScriptedHost host;
    // The step is queued here and runs while the selection below is open. It notes texts,
    // selection and caption before the user acts, so the tests compare the state the dialog opened
    // with.
    host.Then([&](ui::HWND dialog) {
      ui::HWND list = ui::GetDlgItem(dialog, pt::CPipeSeriesDialog::kSeriesList);
      // A test may call Run several times, and the texts of the earlier dialog must not remain.
      texts.clear();
      const int count = static_cast<int>(ui::SendMessage(list, ui::LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ui::SendMessage(list, ui::LB_GETTEXT, static_cast<ui::WPARAM>(i), reinterpret_cast<ui::LPARAM>(text));
        texts.push_back(text);
      }
      selected = static_cast<int>(ui::SendMessage(list, ui::LB_GETCURSEL, 0, 0));
      caption = ui::GetWindowText(dialog);
      user(dialog);
    });
    // A marker that no series yields: if it is still there afterwards, the selection left the
    // caller's name alone.
    chosen = "unverändert";
    return pt::RunPipeSeriesSelection(tables, mode, current, def, chosen, nullptr, enabledFlag);
  }
  pt::CPipeTables tables;
  std::vector<std::string> texts;
  // -2 can be told from -1, which a list box answers when nothing is selected.
  int selected = -2;
  std::string caption, chosen;
};

TEST_F(PipeSeriesDialogTest, OffersTheSeriesOfOneKindAndAnswersTheChosenKey) {
  const std::string copper = "CU#DIN1988#Kupferrohr EN 1057#EN1057";
  // The current series chosen, the default marked; Down and Return take the next.
  EXPECT_EQ(Run(pt::kSelectRigid | pt::kSelectEnabledOnly, copper, "x#y#z#EN10255M",
                [](ui::HWND) {
                  // The list opens on entry 1, the current series, so one step down reaches entry
                  // 2.
                  ui::PressKey(ui::VK_DOWN);
                  ui::PressKey(ui::VK_RETURN);
                }),
            1);
  EXPECT_EQ(caption, "Rohrreihe wählen (starre Rohre)");
  // "(Standard)" marks the default in the list only; the key text answered for that entry does not
  // contain it. The default was given as "x#y#z#EN10255M", so its fourth field alone was enough to
  // recognise it.
  EXPECT_EQ(texts, (std::vector<std::string>{"Edelstahlrohr EN 10312", "Kupferrohr EN 1057",
                                             "Gewinderohr EN 10255 mittelschwer (Standard)"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(chosen, "ST#DIN1988#Gewinderohr EN 10255 mittelschwer#EN10255M");
  // No current series: the default is preselected; Escape keeps the caller's name.
  EXPECT_EQ(Run(pt::kSelectRigid, "", "EN1057", [](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); }), 0);
  // A bare series key works as the default too: EN1057 is entry 1.
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(chosen, "unverändert");
  // Flexible pipes: only the multilayer series.
  EXPECT_EQ(Run(pt::kSelectFlexible, "", "", [](ui::HWND) { ui::PressKey(ui::VK_RETURN); }), 1);
  EXPECT_EQ(caption, "Rohrreihe wählen (flexible Rohre)");
  EXPECT_EQ(texts.size(), 1u);
  // With neither a current series nor a default, the first entry is selected.
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(chosen, "MV#DIN1988#Mehrschichtverbundrohr PE-X/PE-RT#ISO21003");
}

TEST_F(PipeSeriesDialogTest, SeriesWithoutEnabledDimensionsAreLeftOutOnRequest) {
  pt::CPipeSeries* copper = tables.FindSeries("CU", "EN1057");
  pt::POSITION pos = copper->GetFirstDimensionPos();
  while (pt::CPipeDimension* dimension = copper->GetNextDimension(pos)) dimension->flags = 0;
  Run(pt::kSelectRigid | pt::kSelectEnabledOnly, "", "", [](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  // Copper has no enabled dimension now and drops out of the three rigid series. Without
  // kSelectEnabledOnly, as in the next run, it is offered again.
  EXPECT_EQ(texts.size(), 2u);
  Run(pt::kSelectRigid, "", "", [](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  EXPECT_EQ(texts.size(), 3u);
  // The gas module's enabled bit is another: copper with it still offered, the others without it not.
  pos = copper->GetFirstDimensionPos();
  // One dimension with the bit is enough for the series to be offered.
  copper->GetNextDimension(pos)->flags = pt::kDimensionAvailable;
  Run(
      pt::kSelectRigid | pt::kSelectEnabledOnly, "", "", [](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); },
      pt::kDimensionAvailable);
  EXPECT_EQ(texts, std::vector<std::string>{"Kupferrohr EN 1057"});
  // Nothing to offer: OK cannot be given, Return changes nothing.
  pt::CPipeTables none;
  std::string name = "bleibt";
  ui::ScriptedHost host;
  // The selection is modal even with an empty list, so the script has to close it with Escape
  // after looking at the OK button.
  host.Then([](ui::HWND dialog) {
    EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(dialog, ui::IDOK)));
    ui::PressKey(ui::VK_ESCAPE);
  });
  EXPECT_EQ(pt::RunPipeSeriesSelection(none, pt::kSelectFlexible, "", "", name), 0);
  EXPECT_EQ(name, "bleibt");
}

}  // namespace
