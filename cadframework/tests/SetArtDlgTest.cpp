#include "../../gridkit/tests/GridTyping.h"
#include "../../platform/os/tests/TestSupport.h"
#include "DialogDriving.h"
#include "GridCell.h"
#include "GridData.h"
#include "PipeSystemRecord.h"
#include "SetArtDlg.h"
#include "gfx/DC.h"
#include "os/ResourceState.h"
#include "ui/Dialog.h"
#include "ui/Paint.h"

#include <filesystem>
#include <functional>
#include <map>

using namespace dialogdriving;

namespace {

constexpr int kSupplyVariants = 1054, kInstallKinds = 1053, kSystems = 1052, kConsumerSets = 1049;

class SetArtDialog : public PipeSystemRecord {
 public:
  void SetUp() override {
    PipeSystemRecord::SetUp();
    LoadGermanResources();
    // Pictures lie in "BMP" beside the record's folder; their widths tell them apart.
    MatSetRecordPath(0, (folder_ / "db/ROHR.mmd").c_str());
    std::filesystem::create_directories(folder_ / "BMP");
    for (auto [name, width] :
         {std::pair{"default", 11}, {"SET-WT-K", 12}, {"WS20", 13}, {"ZUB", 14}, {"ROS", 15}})
      gfx::Bitmap(width, 5).SavePng(folder_ / ("BMP/" + std::string(name) + ".png"));
    // The article search finds ZUB in the only product group.
    CMatTableBody* groups = Table("HauptWarenGruppen");
    ASSERT_NE(groups, nullptr);
    MatAddKey(MatCreateTable(groups, "G1", MAT_STRING, 1), H("ZUB"));
    MatSetKurzText("Zubehör", H("ZUB"));
    MatSetKurzText("Wandscheibe 20", H("WS20"));
  }

  using Step = ui::ScriptedHost::Step;
  // Runs the component dialog on the caller's set; each step on an idle turn of the innermost dialog.
  intptr_t Edit(CMatArtikelSet& set, std::string& consumerSet, int& kind, int variant,
                std::vector<Step> steps, int mode = 0, bool lock = false, bool prefixFilter = false) {
    ui::ScriptedHost host;
    for (Step& step : steps) host.Then(step);
    return pipe->editComponentMaterials(&set, nullptr, consumerSet, kind, variant, mode, lock, prefixFilter);
  }
  // The definitions of the record's set table.
  intptr_t Define(std::vector<Step> steps, CSetArtDlg& dialog, std::vector<ui::UINT>* beeps = nullptr) {
    ui::ScriptedHost host;
    for (Step& step : steps) host.Then(step);
    dialog.name = "Rohrsys";
    intptr_t result = dialog.DoModal();
    if (beeps) *beeps = host.beeps;
    return result;
  }
  // WT installed in front of the wall, single cold supply, sized for P20 and Rp 1/2.
  CMatArtikelSet WashBasin() {
    CMatArtikelSet set;
    const MATHANDLE sizes[4] = {H("P20"), H("IG1/2"), 0, 0};
    EXPECT_TRUE(pipe->LoadVerbraucherSet(&set, sizes, nullptr, "WT", 0, 0, 0));
    return set;
  }

  // Every row of the grid as its owner answers it: "quantity|number|text|tick". The visible cells are
  // painted first, as the screen does.
  static std::vector<std::string> Rows(CMvkGridCtrl& grid) {
    grid.RedrawCells(-1, -1);
    ui::RECT r;
    grid.GetClientRect(&r);
    auto dc = gfx::DC::CreateImage(std::max(r.right, 1), std::max(r.bottom, 1));
    ui::PaintWindow(grid.m_hWnd, *dc);
    std::vector<std::string> rows;
    for (int row = 0;; ++row) {
      std::string line;
      for (int col = 0; col < 4; ++col) {
        CGrCell cell;
        cell.kind = col == 3 ? GK_CHECK : GK_TEXT;
        if (grid.GetGridData()->FetchValue(col, row, &cell) == 0) return rows;
        line += col == 3 ? std::to_string(cell.value.i)
                         : std::string(cell.value.text ? cell.value.text : "") + "|";
      }
      rows.push_back(line);
    }
  }
  static bool Bold(CMvkGridCtrl& grid, int col, int row) {
    CGrCell* cell = grid.GetGridData()->Column(col)->GetCell(row);
    return cell && (cell->flags & GF_BOLD);
  }
  static void Tick(CMvkGridCtrl& grid, int row) {
    grid.EditCell(3, row);
    grid.SendMessage(ui::WM_KEYDOWN, ui::VK_SPACE);
  }
  // Picks the first entry of the article search (ZUB) and takes it.
  static std::vector<Step> SearchAndTakeZub() {
    return {[](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 0); },
            [](ui::HWND modal) { ClickButton(modal, ui::IDOK); }};
  }
  static int PictureWidth(CSetArtDlg& dialog) { return dialog.picture.GetImage().Width(); }

  // Definitions of the set table: key -> "article quantity flags; ...".
  std::map<std::string, std::string> Definitions() {
    std::map<std::string, std::string> all;
    CMatTableBody* table = Table("Rohrsys.ArtikelSetGruppen");
    for (MATPOS pos = MatGetFirstKeyPos(table); pos;) {
      MATHANDLE key = MatGetNextKey(table, pos);
      std::string rows;
      float quantity = 0;
      for (int row = 0; MatGetValueFloat(quantity, table, key, row, 0) == MAT_OK; ++row) {
        uint32_t article = 0, flags = 0;
        MatGetValue(article, table, key, row, 1);
        MatGetValue(flags, table, key, row, 2);
        char text[96];
        std::snprintf(text, sizeof text, "%s %g %#x; ", Name(article).c_str(), static_cast<double>(quantity),
                      flags);
        rows += text;
      }
      all[Name(key)] = rows;
    }
    return all;
  }

  ostest::TempDir folder_{"setart"};
};

}  // namespace

TEST_F(SetArtDialog, OpensTheModulesOwnTemplate) {
  // ArticleDb's language module carries a 2112 of its own (its basket), without the systems' combo box.
  os::HMODULE articleDb = os::LoadLibrary(MVK_PROGRAM_DIR "/ArticleDb.de");
  ASSERT_NE(articleDb, nullptr);
  auto bytes = os::FindResource(articleDb, os::RT_DIALOG, CSetArtDlg::IDD);
  ui::DialogTemplate basket;
  ASSERT_TRUE(ui::ParseDialogTemplate(bytes, basket));
  for (const ui::DialogItemTemplate& item : basket.items) EXPECT_NE(item.id, kSystems);
  os::FreeLibrary(articleDb);
  CMatArtikelSet set = WashBasin();
  std::string consumerSet = "WT";
  int kind = 0;
  std::string caption;
  bool ownControls = false;
  ui::DWORD gridHelp = 0;
  std::vector<std::string> systemsShown, consumerSetsShown, kindsShown, variantsShown, selected;
  intptr_t result = Edit(set, consumerSet, kind, 2, {[&](ui::HWND modal) {
                           caption = ui::GetWindowText(modal);
                           ownControls = ui::GetDlgItem(modal, kSystems) && !ui::GetDlgItem(modal, 2010);
                           gridHelp = ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 1050));
                           systemsShown = Entries(ui::GetDlgItem(modal, kSystems), true);
                           consumerSetsShown = Entries(ui::GetDlgItem(modal, kConsumerSets), false);
                           kindsShown = Entries(ui::GetDlgItem(modal, kInstallKinds), true);
                           variantsShown = Entries(ui::GetDlgItem(modal, kSupplyVariants), true);
                           for (auto [id, combo] : {std::pair{kSystems, true},
                                                    {kConsumerSets, false},
                                                    {kInstallKinds, true},
                                                    {kSupplyVariants, true}})
                             selected.push_back(Selected(ui::GetDlgItem(modal, id), combo));
                           ClickButton(modal, ui::IDCANCEL);
                         }});
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(caption, "Materialien am Bauteil editieren");
  EXPECT_TRUE(ownControls);
  EXPECT_EQ(gridHelp, 0x8400000u + 1050u);
  EXPECT_EQ(systemsShown, (std::vector<std::string>{"PE-Xc", "Kupfer"}));
  EXPECT_EQ(consumerSetsShown,
            (std::vector<std::string>{"Waschtisch", "Klosett", "Eckwaschtisch", "Wandwaschtisch", "Dusche"}));
  // Aufputz has no set for any supply variant, Trockenbau no row at all.
  EXPECT_EQ(kindsShown, (std::vector<std::string>{"Vorwand", "Unterputz"}));
  EXPECT_EQ(variantsShown, (std::vector<std::string>{"Einzelzuleitung kalt", "Einzelzuleitung warm",
                                                     "Einzelzuleitung kalt + warm"}));
  EXPECT_EQ(selected, (std::vector<std::string>{"PE-Xc", "Waschtisch", "Vorwand", "Einzelzuleitung warm"}));
}

TEST_F(SetArtDialog, AnotherKindReselectsTheInitialSupplyVariant) {
  CMatArtikelSet set = WashBasin();
  std::string consumerSet = "WT";
  int kind = 0;
  std::vector<std::string> seen;
  auto variant = [&](ui::HWND modal) {
    seen.push_back(Selected(ui::GetDlgItem(modal, kSupplyVariants), true));
  };
  intptr_t result = Edit(set, consumerSet, kind, 0,
                         {[&](ui::HWND modal) {
                            variant(modal);
                            ChooseInCombo(modal, kSupplyVariants, 2, ui::CBN_SELENDOK);  // kalt + warm
                          },
                          [&](ui::HWND modal) {
                            CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                            variant(modal);
                            seen.push_back(Name(dialog.currentSetKey));
                            ChooseInCombo(modal, kInstallKinds, 1, ui::CBN_SELENDOK);  // Unterputz
                          },
                          [&](ui::HWND modal) {
                            CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                            variant(modal);
                            seen.push_back(Name(dialog.currentSetKey));
                            ClickButton(modal, ui::IDOK);
                          }});
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"Einzelzuleitung kalt", "Einzelzuleitung kalt + warm",
                                            "SET-WT-KW", "Einzelzuleitung kalt", "SET-WT-UK"}));
  // The kind goes back; a changed kind counts as a change, saved on the default answer.
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(consumerSet, "WT");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Änderungen speichern?");
}

TEST_F(SetArtDialog, TheLockLeavesOnlyTheInstallationKind) {
  struct Case {
    bool lock;
    bool prefixFilter;
    std::vector<bool> enabled;  // systems, consumer sets, installation kinds, supply variants
  };
  const Case cases[] = {
      {false, false, {true, true, true, true}},
      {true, false, {false, false, true, false}},
      {true, true, {false, true, true, false}},
  };
  for (const Case& c : cases) {
    CMatArtikelSet set = WashBasin();
    std::string consumerSet = "WT";
    int kind = 0;
    std::vector<bool> enabled;
    Edit(set, consumerSet, kind, 0, {[&](ui::HWND modal) {
           for (int id : {kSystems, kConsumerSets, kInstallKinds, kSupplyVariants})
             enabled.push_back(Enabled(modal, id));
           ClickButton(modal, ui::IDCANCEL);
         }},
         0, c.lock, c.prefixFilter);
    EXPECT_EQ(enabled, c.enabled) << c.lock << c.prefixFilter;
  }
}

TEST_F(SetArtDialog, ThePrefixFilterListsTheNamesOfTheSamePrefix) {
  struct Case {
    const char* name;
    std::vector<std::string> listed;
    const char* selected;
  };
  const Case cases[] = {
      {"WT!Eck", {"Eckwaschtisch", "Wandwaschtisch"}, "Eckwaschtisch"},
      {"WT", {"Waschtisch", "Klosett"}, "Waschtisch"},
      {"", {"Waschtisch", "Klosett", "Eckwaschtisch", "Wandwaschtisch", "Dusche"}, "Waschtisch"},
  };
  for (const Case& c : cases) {
    CMatArtikelSet set;
    std::string consumerSet = c.name;
    int kind = 0;
    std::vector<std::string> listed;
    std::string selected;
    Edit(set, consumerSet, kind, 0, {[&](ui::HWND modal) {
           listed = Entries(ui::GetDlgItem(modal, kConsumerSets), false);
           selected = Selected(ui::GetDlgItem(modal, kConsumerSets), false);
           ClickButton(modal, ui::IDCANCEL);
         }},
         0, false, true);
    EXPECT_EQ(listed, c.listed) << c.name;
    EXPECT_EQ(selected, c.selected) << c.name;
  }
}

TEST_F(SetArtDialog, RowsShowTheApplicableItemsAndTheirPictures) {
  struct Case {
    int mode;
    std::vector<std::string> rows;
  };
  // Hidden items have no row: STOP3 (only at amount 3) and the item of the other mode.
  const Case cases[] = {
      {0, {"1|WS20|Wandscheibe 20|0", "2|ROS||0", "1|KAPPE3||0", "1|M0||0"}},
      {2, {"1|WS20|Wandscheibe 20|0", "2|ROS||0", "1|KAPPE3||0", "1|M2||0"}},
  };
  for (const Case& c : cases) {
    CMatArtikelSet set = WashBasin();
    std::string consumerSet = "WT";
    int kind = 0;
    std::vector<std::string> rows;
    int setPicture = 0, rowPicture = 0;
    Edit(set, consumerSet, kind, 0,
         {[&](ui::HWND modal) {
            CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
            rows = Rows(dialog.grid);
            setPicture = PictureWidth(dialog);
            dialog.grid.SetCurCell(0, 1);
          },
          [&](ui::HWND modal) {
            CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
            rowPicture = PictureWidth(dialog);
            ClickButton(modal, ui::IDCANCEL);
          }},
         c.mode);
    EXPECT_EQ(rows, c.rows) << c.mode;
    EXPECT_EQ(setPicture, 12);  // SET-WT-K
    EXPECT_EQ(rowPicture, 15);  // ROS
  }
}

TEST_F(SetArtDialog, AnAddedArticleIsBoldAndRemovableADefinedOneIsNot) {
  CMatArtikelSet set = WashBasin();
  std::string consumerSet = "WT";
  int kind = 0;
  std::vector<std::string> rows;
  std::vector<bool> bold, removable;
  std::vector<Step> steps = {[](ui::HWND modal) { ClickButton(modal, 3); }};
  for (Step& step : SearchAndTakeZub()) steps.push_back(step);
  steps.push_back([&](ui::HWND modal) {
    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
    rows = Rows(dialog.grid);
    bold = {Bold(dialog.grid, 0, 4), Bold(dialog.grid, 2, 4), Bold(dialog.grid, 0, 0)};
    removable.push_back(Enabled(modal, 4));
    dialog.grid.SetCurCell(1, 4);
  });
  steps.push_back([&](ui::HWND modal) {
    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
    removable.push_back(Enabled(modal, 4));
    dialog.grid.SetCurCell(1, 0);
  });
  steps.push_back([&](ui::HWND modal) {
    removable.push_back(Enabled(modal, 4));
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(Edit(set, consumerSet, kind, 0, steps), ui::IDOK);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4], "1|ZUB|Zubehör|0");
  EXPECT_EQ(bold, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(removable, (std::vector<bool>{false, true, false}));
  // Saved on the default answer: the set with the article added by hand, compared with its definition.
  EXPECT_EQ(Describe(set),
            "WS20 1 0x18; ROS 2 0; KAPPE3 1 0x40; STOP3 1 0x1080; M2 1 0x1400; M0 1 0xc00; ZUB 1 0x20000; ");
  EXPECT_EQ(set.unchanged, 0);
  EXPECT_EQ(Name(set.setKey), "SET-WT-K");
}

TEST_F(SetArtDialog, RemovingTheAddedArticleAndResettingTheSet) {
  CMatArtikelSet set = WashBasin();
  set.AddArticle(1, H("ZUB"), 0)->flags = kSetItemByHand;
  std::string consumerSet = "WT";
  int kind = 0;
  std::vector<std::vector<std::string>> seen;
  EXPECT_EQ(Edit(set, consumerSet, kind, 0,
                 {[&](ui::HWND modal) {
                    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                    seen.push_back(Rows(dialog.grid));
                    dialog.grid.SetCurCell(1, 4);
                    ClickButton(modal, 4);
                  },
                  [&](ui::HWND modal) {
                    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                    seen.push_back(Rows(dialog.grid));
                    gridtest::TypeIntoCell(dialog.grid, 0, 1, "5");
                  },
                  [&](ui::HWND modal) {
                    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                    seen.push_back(Rows(dialog.grid));
                    ClickButton(modal, 21233);
                  },
                  [&](ui::HWND modal) {
                    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                    seen.push_back(Rows(dialog.grid));
                    ClickButton(modal, ui::IDOK);
                  }}),
            ui::IDOK);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].size(), 5u);
  EXPECT_EQ(seen[1].size(), 4u);
  // A new quantity normalises the set against its definition: the sized article goes back to it.
  EXPECT_EQ(seen[2], (std::vector<std::string>{"1|WS16||0", "5|ROS||0", "1|KAPPE3||0", "1|M0||0"}));
  // The reset goes back to the definition: the sized article too.
  EXPECT_EQ(seen[3][0], "1|WS16||0");
  EXPECT_EQ(seen[3][1], "2|ROS||0");
  EXPECT_EQ(set.unchanged, 1);
}

TEST_F(SetArtDialog, NoToTheQuestionKeepsTheSetAndCancelKeepsTheDialog) {
  CMatArtikelSet set = WashBasin();
  const std::string before = Describe(set);
  std::string consumerSet = "WT";
  int kind = 0;
  boxes.Answer(ui::IDCANCEL);
  boxes.Answer(ui::IDNO);
  int stillOpen = 0;
  intptr_t result = Edit(set, consumerSet, kind, 0,
                         {[](ui::HWND modal) {
                            CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                            Tick(dialog.grid, 1);
                          },
                          [](ui::HWND modal) { ClickButton(modal, ui::IDOK); },
                          [&](ui::HWND modal) {
                            CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                            stillOpen = dialog.modified;
                            ClickButton(modal, ui::IDOK);
                          }});
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(stillOpen, 1);
  EXPECT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(Describe(set), before);
}

TEST_F(SetArtDialog, OutsideAModalRunOkAndCancelLeaveTheDialogOpen) {
  CLangResourceScope resources;
  CSetArtDlg dialog;
  dialog.name = "Rohrsys";
  ASSERT_TRUE(dialog.Create(CSetArtDlg::IDD));
  dialog.SendMessage(ui::WM_COMMAND, ui::IDOK);
  dialog.SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  EXPECT_FALSE(dialog.IsEnded());
  EXPECT_TRUE(ui::IsWindow(dialog.m_hWnd));
  dialog.DestroyWindow();
}

TEST_F(SetArtDialog, DefinitionModeMakesASetOfItsOwnForTheCombination) {
  const auto before = Definitions();
  CSetArtDlg dialog;
  std::vector<std::string> rows;
  bool resetShown = true;
  // Klosett (second consumer set), Trockenbau (kind 3), the one supply variant there (2).
  intptr_t result = Define({[](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, kConsumerSets), 1); },
                            [](ui::HWND modal) { ChooseInCombo(modal, kInstallKinds, 2, ui::CBN_SELENDOK); },
                            [&](ui::HWND modal) {
                              CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                              rows = Rows(dialog.grid);
                              resetShown = ui::IsWindowVisible(ui::GetDlgItem(modal, 21233));
                              gridtest::TypeIntoCell(dialog.grid, 0, 0, "3");
                            },
                            [](ui::HWND modal) { ClickButton(modal, ui::IDOK); }},
                           dialog);
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(rows, std::vector<std::string>{"1|TB||0"});
  ASSERT_EQ(dialog.newSets.size(), 1u);
  EXPECT_EQ(Name((*dialog.newSets[0]->set)->setKey), "ARTS00010203");
  // Its key went into the consumer-set cell, its items under the key; the definition it came from stays.
  uint32_t cell = 0;
  MatGetValue(cell, Table("VerbraucherSets", pex), H("WC"), 3, 2);
  EXPECT_EQ(Name(cell), "ARTS00010203");
  auto after = Definitions();
  EXPECT_EQ(after["ARTS00010203"], "TB 3 0; ");
  after.erase("ARTS00010203");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(resetShown);
}

TEST_F(SetArtDialog, DefinitionModeAddsAndBeepsIntoTheNewSetOnly) {
  const auto before = Definitions();
  CSetArtDlg dialog;
  std::vector<std::string> rows;
  std::vector<Step> steps = {[](ui::HWND modal) { ClickButton(modal, 3); }};
  for (Step& step : SearchAndTakeZub()) steps.push_back(step);
  steps.push_back([](ui::HWND modal) {
    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
    dialog.grid.SetCurCell(1, 0);  // WS16 gives the connections: it stays
    ClickButton(modal, 4);
  });
  steps.push_back([&](ui::HWND modal) {
    CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
    rows = Rows(dialog.grid);
    ClickButton(modal, ui::IDOK);
  });
  std::vector<ui::UINT> beeps;
  EXPECT_EQ(Define(steps, dialog, &beeps), ui::IDOK);
  EXPECT_EQ(beeps, std::vector<ui::UINT>{0x30});
  EXPECT_EQ(rows,
            (std::vector<std::string>{"1|WS16||0", "2|ROS||0", "1|KAPPE3||0", "1|M0||0", "1|ZUB|Zubehör|0"}));
  uint32_t cell = 0;
  MatGetValue(cell, Table("VerbraucherSets", pex), H("WT"), 0, 0);
  EXPECT_EQ(Name(cell), "ARTS00000000");
  auto after = Definitions();
  EXPECT_EQ(after["ARTS00000000"], before.at("SET-WT-K") + "ZUB 1 0; ");
  after.erase("ARTS00000000");
  EXPECT_EQ(after, before);
}

TEST_F(SetArtDialog, DefinitionsGoBackUnderTheKeysTheyWereLoadedFrom) {
  auto before = Definitions();
  CMatTableBody* table = Table("Rohrsys.ArtikelSetGruppen");
  std::vector<std::string> orderBefore, orderAfter;
  for (MATPOS pos = MatGetFirstKeyPos(table); pos;) orderBefore.push_back(Name(MatGetNextKey(table, pos)));
  CSetArtDlg dialog;
  // The alternative mark of ROS in the definition shown (SET-WT-K) changes the definition itself.
  EXPECT_EQ(Define({[](ui::HWND modal) {
                      CSetArtDlg& dialog = DialogOf<CSetArtDlg>(modal);
                      Tick(dialog.grid, 1);
                    },
                    [](ui::HWND modal) { ClickButton(modal, ui::IDOK); }},
                   dialog),
            ui::IDOK);
  before["SET-WT-K"] = "WS16 1 0x18; ROS 2 0x1; KAPPE3 1 0x40; STOP3 1 0x80; M2 1 0x400; M0 1 0xc00; ";
  EXPECT_EQ(Definitions(), before);
  // Every key was rewritten, each moving to the end of the table in turn.
  for (MATPOS pos = MatGetFirstKeyPos(table); pos;) orderAfter.push_back(Name(MatGetNextKey(table, pos)));
  EXPECT_EQ(orderAfter, orderBefore);
  EXPECT_TRUE(dialog.newSets.empty());
}
