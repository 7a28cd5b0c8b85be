// The look-ups of the valve preselection data base and the automatic choice from the preselection lists.
#include "../../platform/os/tests/TestSupport.h"
#include "HeizungConfig.h"
#include "VentilDatenbank.h"
#include "ui/Controls.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an empty data base and a configuration of its own, which it changes freely to
// steer the look-ups.
class VentilAuswahl : public ::testing::Test {
 protected:
  // The look-ups read the configuration through a global pointer. It has to be put back in
  // TearDown, before config_ is destroyed with the fixture, or it would dangle.
  void SetUp() override {
    saved_ = getHeizungConfig();
    setHeizungConfig(&config_);
  }
  void TearDown() override { setHeizungConfig(saved_); }
  // The file is overwritten on each call, but the data base keeps what it loaded earlier, so
  // repeated calls add valves. The assertion leaves this helper alone, not the calling test.
  void load(const std::string& content) {
    const std::string path = dir_ / "Ventile.pvf";
    ostest::Touch(path, "\xef\xbb\xbf" + content);  // UTF-8 marked
    ASSERT_GT(db_.LoadFile(path), 0);
  }
  // Builds a request as a caller would hand it in; without a version the look-up is free to fill
  // one in.
  static VentilDaten record(const std::string& maker, const std::string& type, int dn,
                            const std::string& version = {}) {
    VentilDaten r;
    setVentilText(r.manufacturer, maker);
    setVentilText(r.type, type);
    setVentilText(r.version, version);
    r.nominalSize = dn;
    return r;
  }
  ostest::TempDir dir_{"valve-choice"};
  CHeizungConfig config_;
  CHeizungConfig* saved_ = nullptr;
  VentilDatenbank db_;
};

TEST_F(VentilAuswahl, FindVentilTakesTheSmallestSizeReachingTheRequiredOne) {
  load(
      "#HER Alpha\n#ABS STRV\n#TYP Serie\n#DIM 15\n#BSN A15\n#AFÜ Gerade\n#DIM 20\n#BSN A20\n#AFÜ Gerade\n"
      "#DIM 32\n#BSN A32\n#AFÜ Gerade\n#KVW 1;2\n#KVE a;b\n#EAB STRV\n");
  struct Case {
    int required;
    int chosen;
    const char* article;
  };
  // Of the sizes 15, 20 and 32, a required 25 takes 32, an exact 15 stays, and 40, which none
  // reaches, falls back to the largest. The maker is written in capitals to show that its case
  // does not matter.
  for (const Case& c : {Case{25, 32, "A32"}, Case{40, 32, "A32"}, Case{15, 15, "A15"}}) {
    VentilDaten r = record("ALPHA", "Serie", c.required);
    ASSERT_EQ(db_.FindVentil(r, kVentilStrang), kVentilGefunden) << c.required;
    EXPECT_EQ(r.nominalSize, c.chosen) << c.required;
    EXPECT_EQ(ventilText(r.articleNumber), c.article) << c.required;
    EXPECT_EQ(ventilText(r.version), "Gerade") << "an empty version takes the first article's";
  }
  VentilDaten other = record("Alpha", "serie", 15);
  EXPECT_EQ(db_.FindVentil(other, kVentilStrang), kVentilNichtGefunden) << "the type compares with case";
  EXPECT_EQ(db_.FindVentil(other, 7), kVentilNichtGefunden);
  // The data hold strand valves alone, so a search for a radiator valve can succeed only when the
  // kind is ignored.
  config_.useAllValves = 1;
  VentilDaten anyKind = record("Alpha", "Serie", 15);
  EXPECT_EQ(db_.FindVentil(anyKind, kVentilThermostat), kVentilGefunden) << "USE_ALLEVENTILE searches all";

  // The combo box is a child window and needs a real parent before it can be created and filled.
  ui::CWnd dialog;
  dialog.CreateEx(0, "#32770", "", ui::WS_POPUP, ui::RECT{0, 0, 300, 300}, nullptr, 0);
  ui::CComboBox combo;
  combo.Create(ui::WS_CHILD | ui::CBS_DROPDOWNLIST, ui::RECT{0, 0, 200, 100}, &dialog, 1);
  VentilDaten sizes = record("alpha", "SERIE", 0, "gerade");
  EXPECT_EQ(db_.FillSerienListe(&sizes, &combo), 1) << "type and version in any case";
  ASSERT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetLBText(2), "32");
  // Without a record the list is emptied, so no sizes of the previous valve stay on offer.
  EXPECT_EQ(db_.FillSerienListe(nullptr, &combo), 0);
  EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(VentilAuswahl, PreselectionChoiceByRangeAndSize) {
  load(
      "#HER Hz\n#ABS HK2R\n#TYP A\n#DIM 15\n#BSN a15\n#KVW 0.1;0.8\n#KVE 1;2\n"
      "#TYP B\n#DIM 15\n#BSN b15\n#KVW 0.2;0.5\n#KVE 1;2\n#DIM 20\n#BSN b20\n#KVW 0.2;0.5\n#KVE 1;2\n#EAB "
      "HK2R\n");
  // An entry reads maker;type;version, and the last part may be blank. The third entry leaves out
  // the maker as well.
  config_.thkvPreselection = {"Hz;A;", "Hz;B;", ";B;"};
  struct Case {
    const char* what;
    bool range;
    float required;
    int dn;
    int result;
    const char* type;
  };
  // At DN 15, A covers 0.1 to 0.8 and B 0.2 to 0.5. For 0.3 the best fit takes B, whose top 0.5 is
  // nearer than 0.8; the choice by range takes A, the first listed. For 0.05, below both ranges,
  // the bottom 0.1 beats 0.2. DN 20 exists for B alone.
  const Case cases[] = {
      {"best fit: top nearest above", false, 0.3f, 15, kVentilGefunden, "B"},
      {"any value: the largest top", false, 0.0f, 15, kVentilGefunden, "A"},
      {"the required size wins", false, 0.0f, 20, kVentilGefunden, "B"},
      {"no range covers it", true, 0.9f, 15, kVentilNichtGefunden, ""},
      {"the bottom nearest above", true, 0.05f, 15, kVentilGefunden, "A"},
      {"the first covering range", true, 0.3f, 15, kVentilGefunden, "A"},
  };
  for (const Case& c : cases) {
    VentilDaten r;
    r.nominalSize = c.dn;
    const int result = c.range ? db_.ChooseVorwahlVentilBereich(r, c.required, kVentilThermostat)
                               : db_.ChooseVorwahlVentil(r, c.required, kVentilThermostat);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(ventilText(r.type), c.type) << c.what;
  }
  // The record is still empty after the first call finds no list, so the second call has no maker
  // or type to search for and turns to the preselection.
  VentilDaten r;
  EXPECT_EQ(db_.ChooseVorwahlVentil(r, 0.3f, kVentilStrangAuto), kVentilNichtGefunden) << "no list";
  EXPECT_EQ(db_.FindVentil(r, kVentilThermostat), kVentilGefunden)
      << "an empty record is chosen from the list";
}

// The choice keeps the preselection's valves per size between calls: a changed list, more data or
// USE_ALLEVENTILE must be seen by the next choice.
TEST_F(VentilAuswahl, PreselectionChoiceFollowsTheListAndTheData) {
  load("#HER Hz\n#ABS HK2R\n#TYP A\n#DIM 15\n#BSN a15\n#KVW 0.1;0.8\n#KVE 1;2\n#EAB HK2R\n");
  config_.thkvPreselection = {"Hz;A;", "Hy;B;"};
  // Starts from a fresh record each time, so no answer depends on what the previous choice wrote;
  // "-" stands for nothing found.
  auto choose = [this](float required) {
    VentilDaten r;
    r.nominalSize = 15;
    return db_.ChooseVorwahlVentil(r, required, kVentilThermostat) == kVentilGefunden ? ventilText(r.type)
                                                                                      : std::string("-");
  };
  EXPECT_EQ(choose(0.3f), "A");
  EXPECT_EQ(choose(0.9f), "-") << "no range covers it";
  // "Hy;B;" was on the list from the start without data behind it. Its top of 1.0 reaches 0.9,
  // where A ends at 0.8, so finding it proves that the new data were seen.
  load("#HER Hy\n#ABS HK2R\n#TYP B\n#DIM 15\n#BSN b15\n#KVW 0.2;1.0\n#KVE 1;2\n#EAB HK2R\n");
  EXPECT_EQ(choose(0.9f), "B") << "a file loaded later adds its valves";
  config_.thkvPreselection = {"Hz;A;"};
  EXPECT_EQ(choose(0.9f), "-") << "a valve taken off the list is not chosen";
  config_.thkvPreselection = {"Hz;C;"};
  // C would reach 0.9 with its top of 2.0; only its kind keeps it out until all kinds are
  // searched.
  load("#HER Hz\n#ABS STRV\n#TYP C\n#DIM 15\n#BSN c15\n#KVW 0.5;2.0\n#KVE 1;2\n#EAB STRV\n");
  EXPECT_EQ(choose(0.9f), "-") << "another kind's valve";
  config_.useAllValves = 1;
  EXPECT_EQ(choose(0.9f), "C") << "USE_ALLEVENTILE finds every kind's";
  // The list and the switch still allow C here, so a hit could only come from valves kept from
  // before.
  db_.Clear();
  EXPECT_EQ(choose(0.9f), "-") << "cleared data";
}

TEST_F(VentilAuswahl, PresettingForARequiredKv) {
  VoreinstellTabelle table;
  table.count = 3;
  const float values[] = {0.11f, 0.25f, 0.48f};
  for (int i = 0; i < 3; ++i) {
    table.values[i] = values[i];
    setVentilText(table.names[i], std::to_string(i + 1));
  }
  VentilDaten r;
  r.presettings = &table;
  struct Case {
    float required;
    int index;
    const char* text;
  };
  // The first value not below the required one is taken: 0.25 is met exactly, 0.26 moves on to
  // 0.48. Above the largest value the text is emptied, while a required 0 leaves the caller's text
  // as it was; both return -1.
  for (const Case& c : {Case{0.25f, 1, "2"}, Case{0.26f, 2, "3"}, Case{0.05f, 0, "1"}, Case{0.6f, -1, ""},
                        Case{0.0f, -1, "unverändert"}, Case{0.1099f, 0, "1"}}) {
    std::string text = "unverändert";
    EXPECT_EQ(VentilDaten::GetVoreinstellung(&r, c.required, text), c.index) << c.required;
    EXPECT_EQ(text, c.text) << c.required;
  }
  std::string text = "x";
  // Without a record the text is emptied, unlike for a required 0.
  EXPECT_EQ(VentilDaten::GetVoreinstellung(nullptr, 0.2f, text), -1);
  EXPECT_EQ(text, "");
}

TEST_F(VentilAuswahl, NearestPresettingForAPressure) {
  VoreinstellTabelle table;
  table.count = 3;
  const float values[] = {0.05f, 0.10f, 0.15f};
  for (int i = 0; i < 3; ++i) {
    table.values[i] = values[i];
    setVentilText(table.names[i], "S" + std::to_string(i));
  }
  VentilDaten r;
  r.presettings = &table;
  struct Case {
    double required;
    int index;
    double used;
  };
  // The required value is in hundredths of the table's unit. 7.5 lies midway between 5 and 10 and
  // goes to the lower setting, 8 to the upper. Inside the table the value used is the required
  // one; outside it is limited to 5 or 15. A negative value finds nothing.
  for (const Case& c : {Case{7.5, 0, 7.5}, Case{8, 1, 8}, Case{20, 2, 15}, Case{2, 0, 5}, Case{-1, -1, -1}}) {
    std::string text;
    double used = 0;
    EXPECT_EQ(VentilDaten::GetNaechsteVoreinstellung(r, &c.required, text, &used), c.index) << c.required;
    EXPECT_EQ(used, c.used) << c.required;
    EXPECT_EQ(text, c.index < 0 ? "" : "S" + std::to_string(c.index)) << c.required;
  }
}

TEST_F(VentilAuswahl, TextsAreCutAtACharacterBoundary) {
  // Room for three units and the closing zero.
  char16_t field[4];
  // The text needs four units. A cut after three would leave half of the last character, so that
  // character is dropped whole.
  setVentilText(field, "ÄÖ\xf0\x9f\x94\xa5");  // two letters and one character of two units
  EXPECT_EQ(ventilText(field), "ÄÖ");
  setVentilText(field, "abcdef");
  EXPECT_EQ(ventilText(field), "abc");
}

}  // namespace
