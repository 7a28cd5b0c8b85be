#include "AnschlussDialog.h"
#include "DialogDriving.h"
#include "PipeSystemRecord.h"

using namespace dialogdriving;

namespace {

class ConnectionDialogs : public PipeSystemRecord {
 public:
  void SetUp() override {
    PipeSystemRecord::SetUp();
    LoadGermanResources();
  }
  // What the single-connection dialog shows when it opens for the key.
  struct Shown {
    std::string kind;
    std::vector<std::string> variants;
    std::string variant;
    bool ok = false;
  };
  static Shown ShownIn(ui::HWND modal) {
    Shown shown;
    shown.kind = Selected(ui::GetDlgItem(modal, 3), false);
    shown.variants = Entries(ui::GetDlgItem(modal, 1413), false);
    shown.variant = Selected(ui::GetDlgItem(modal, 1413), false);
    shown.ok = Enabled(modal, ui::IDOK);
    return shown;
  }
  std::vector<AnschlussAuswahl> records_;
  void Fill(CMAnschlussDialog& dialog, std::vector<std::string> keys, bool all) {
    records_.clear();
    for (size_t i = 0; i < keys.size(); ++i)
      records_.push_back(AnschlussAuswahl{std::to_string(i + 1) + ". Anschluß", keys[i], "Zeile"});
    for (AnschlussAuswahl& record : records_) dialog.records.push_back(&record);
    dialog.componentName = "Verteiler";
    dialog.allConnections = all;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const AnschlussAuswahl& record : records_) keys.push_back(record.key);
    return keys;
  }
};

}  // namespace

TEST_F(ConnectionDialogs, TheKeySelectsItsKindAndVariant) {
  struct Case {
    const char* key;
    const char* kind;
    std::vector<std::string> variants;
    const char* variant;
  };
  const Case cases[] = {
      {"IG3/4", "Innengewinde", {"Rp ½", "Rp ¾", "Rp 1"}, "Rp ¾"},      // a ring of three from the kind's own
      {"IG-AG", "Innengewinde", {"Rp ½", "Rp ¾", "Rp 1"}, "-"},         // "IG" before "AG"; no such variant
      {"Press!20;R ¾", "Pressanschluss", {"16 mm", "20 mm"}, "20 mm"},  // the part before "!", one field
      {"AG3/4", "Außengewinde", {"R ½", "R ¾"}, "R ¾"},                 // a broken ring ends there
      {"Lc", "Schleife", {"a", "b", "c"}, "c"},                         // found in a ring that loops back
      {"Unbekannt", "-", {}, "-"},
      {"", "-", {}, "-"},
  };
  for (const Case& c : cases) {
    ui::ScriptedHost host;
    Shown shown;
    std::string title, description;
    host.Then([&](ui::HWND modal) {
      shown = ShownIn(modal);
      title = ui::GetWindowText(modal);
      description = ui::GetWindowText(ui::GetDlgItem(modal, 1417));
      ClickButton(modal, ui::IDCANCEL);
    });
    CAnschlussDialog dialog;
    dialog.anschluss = {"1. Anschluß", c.key, "Kaltwasser DN 15"};
    dialog.componentName = "Waschtisch";
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL) << c.key;
    EXPECT_EQ(shown.kind, c.kind) << c.key;
    EXPECT_EQ(shown.variants, c.variants) << c.key;
    EXPECT_EQ(shown.variant, c.variant) << c.key;
    EXPECT_EQ(shown.ok, std::string(c.variant) != "-") << c.key;
    EXPECT_EQ(title, "Anschlüsse für Waschtisch");
    EXPECT_EQ(description, "Kaltwasser DN 15");
  }
}

TEST_F(ConnectionDialogs, OkWaitsForAVariantAndTakesIt) {
  ui::ScriptedHost host;
  std::vector<Shown> seen;
  host.Then([&](ui::HWND modal) {
    seen.push_back(ShownIn(modal));
    ClickEntry(ui::GetDlgItem(modal, 3), 1);  // "Außengewinde"
  });
  host.Then([&](ui::HWND modal) {
    seen.push_back(ShownIn(modal));
    ClickButton(modal, ui::IDOK);  // disabled: nothing happens
  });
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 1413), 1); });
  host.Then([&](ui::HWND modal) {
    seen.push_back(ShownIn(modal));
    ClickButton(modal, ui::IDOK);
  });
  CAnschlussDialog dialog;
  dialog.anschluss.key = "IG-AG";
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].ok);
  EXPECT_EQ(seen[1].variants, (std::vector<std::string>{"R ½", "R ¾"}));
  EXPECT_FALSE(seen[1].ok);
  EXPECT_EQ(seen[2].variant, "R ¾");
  EXPECT_TRUE(seen[2].ok);
  EXPECT_EQ(dialog.anschluss.key, "AG3/4");
  EXPECT_EQ(dialog.handle, H("AG3/4"));
}

TEST_F(ConnectionDialogs, AMissingTableCancels) {
  for (const char* name : {"Anschlussvarianten", "NextAnschluss", "Dimensionkurzel"}) {
    CMatTableBody* table = Table(name);
    ASSERT_EQ(MatRenameTable(table, "weg"), MAT_OK);
    ui::ScriptedHost host;
    CAnschlussDialog dialog;
    dialog.anschluss.key = "IG3/4";
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL) << name;
    EXPECT_TRUE(host.modalCaptions.empty()) << name;
    EXPECT_EQ(dialog.anschluss.key, "IG3/4");
    MatRenameTable(table, name);
  }
}

TEST_F(ConnectionDialogs, NoRecordsShowTheMessageAndCancel) {
  ui::ScriptedHost host;
  ui::LONG shownTemplate = 0;
  host.Then([&](ui::HWND modal) {
    shownTemplate = ui::GetWindowLong(modal, ui::GWL_USERDATA);
    ClickButton(modal, ui::IDOK);
  });
  CMAnschlussDialog dialog;
  Fill(dialog, {}, false);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(shownTemplate, 14117);
}

TEST_F(ConnectionDialogs, OneEditUnderAllConnectionsSetsEveryRecord) {
  ui::ScriptedHost host;
  std::vector<std::string> listed, relisted;
  bool comboEnabled = true, comboEnabledAfter = false;
  host.Then([&](ui::HWND modal) {
    listed = Entries(ui::GetDlgItem(modal, 21070), true);
    comboEnabled = Enabled(modal, 21070);
    ClickButton(modal, 21071);
  });
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 1413), 2); });  // "Rp 1"
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, 21052); });  // all connections off
  host.Then([&](ui::HWND modal) {
    relisted = Entries(ui::GetDlgItem(modal, 21070), true);
    comboEnabledAfter = Enabled(modal, 21070);
    ClickButton(modal, ui::IDOK);
  });
  CMAnschlussDialog dialog;
  Fill(dialog, {"IG1/2", "", "AG1/2"}, true);
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(listed, std::vector<std::string>{"Alle Anschlüsse"});
  EXPECT_FALSE(comboEnabled);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"IG1", "IG1", "IG1"}));
  EXPECT_EQ(relisted, (std::vector<std::string>{"1. Anschluß", "2. Anschluß", "3. Anschluß"}));
  EXPECT_TRUE(comboEnabledAfter);
  EXPECT_FALSE(dialog.allConnections);
}

TEST_F(ConnectionDialogs, SwitchingAllConnectionsSharesTheFirstKey) {
  struct Case {
    bool startAll;
    std::vector<std::string> keys;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {false, {"", "AG3/4", "IG1"}, {"AG3/4", "AG3/4", "AG3/4"}},  // on: every record
      {true, {"", "AG3/4", ""}, {"AG3/4", "AG3/4", "AG3/4"}},      // off: those without a key
      {true, {"", "AG3/4", "IG1"}, {"AG3/4", "AG3/4", "IG1"}},
  };
  for (const Case& c : cases) {
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) { ClickButton(modal, 21052); });
    host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
    CMAnschlussDialog dialog;
    Fill(dialog, c.keys, c.startAll);
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(Keys(), c.after);
    EXPECT_EQ(dialog.allConnections, !c.startAll);
  }
}

TEST_F(ConnectionDialogs, EditingOneConnectionAndCancellingChangesNothing) {
  ui::ScriptedHost host;
  std::string innerKind;
  // The second connection, edited and cancelled, then the third, edited.
  host.Then([&](ui::HWND modal) { ChooseInCombo(modal, 21070, 1, ui::CBN_SELCHANGE); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, 21071); });
  host.Then([&](ui::HWND modal) {
    innerKind = Selected(ui::GetDlgItem(modal, 3), false);
    ClickEntry(ui::GetDlgItem(modal, 1413), 0);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDCANCEL); });
  host.Then([&](ui::HWND modal) { ChooseInCombo(modal, 21070, 2, ui::CBN_SELCHANGE); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, 21071); });
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 1413), 0); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDCANCEL); });
  CMAnschlussDialog dialog;
  Fill(dialog, {"IG1/2", "Press!20;x", "AG3/4"}, false);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(innerKind, "Pressanschluss");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"IG1/2", "Press!20;x", "AG1/2"}));
  EXPECT_EQ(records_[2].name, "3. Anschluß");
}

TEST(ConnectionKind, KeysName) {
  struct Case {
    const char* key;
    const char* kind;
  };
  for (const Case& c : {Case{"Press!16", "Press"}, Case{"IG!AG", "IG"}, Case{"AG-IG", "IG"},
                        Case{"R AG 1/2", "AG"}, Case{"!x", ""}, Case{"ig 1/2", "ig 1/2"}, Case{"", ""}})
    EXPECT_EQ(anschlussKind(c.key), c.kind) << c.key;
}
