/*
 * Calls chooseManifoldSet on taps, manifolds and water heaters and checks what the user sees and
 * what the part keeps. A test joins parts and pipes into a small network and, for taps and
 * heaters, names the standard set in a master-data record. The handler is queued on the
 * ScriptedHost before the call, because the dialog is modal and the call returns once it has
 * closed. Afterwards the result code, the message boxes, the captions of the modal windows and the
 * article set are compared.
 */
#include "../../../cadframework/tests/DialogDriving.h"
#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "DrawingData.h"
#include "Druckminderer.h"
#include "Formstueck.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "MaterialDeterminationTestSupport.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "PipeSystemRegistry.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "Rueckflussverhinderer.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "Ventil.h"
#include "VenturiDuese.h"
#include "Verbraucher.h"
#include "Verteiler.h"
#include "Wassererwaermer.h"
#include "Zaehler.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

TEST_F(MaterialDetermination, ATapsConnectionSetChoiceRefusesOrOpensTheMaterialDialog) {
  initLanguage(0, "de");
  struct Case {
    bool atOutlet;
    bool system;
    bool outletPipe;  // a pipe leaves the outlet
    const char* standardSet;
    int result;
    const char* message;  // empty: the material dialog opens
  };
  // The rows for a tap at an outlet fail one condition after another: a pipe without a system, no
  // pipe at the outlet, a set name that is not found. The last row meets them all and opens the
  // dialog. A tap with its own pipe and no outlet is refused in both forms, with a text that
  // depends on whether it has a system.
  const Case cases[] = {
      {false, true, true, "WT", 2, "Verbraucher hat keine Anschlussdose!"},
      {false, false, true, "WT", 2, "Die Einbauart wurde an diesem Bauteil nicht zugewiesen!"},
      {true, false, true, "WT", 2,
       "Anschlußdaten können erst dann bearbeitet werden,\nwenn vorher einmal Material ermittelt wurde (s. "
       "Konfiguration)\nund auch Hersteller-Material gewählt wurde."},
      {true, true, false, "WT", 2, "Dose hat kein Anschluss an ein Rohr gefunden!"},
      {true, true, true, "XX", 2, "Für diese Einbauart wurden keine Anschluss-Materialien gefunden."},
      {true, true, true, "WT", 1, ""},
  };
  for (const Case& c : cases) {
    BauteilStammdatensatz record;
    record.addAttribute("#STD", c.standardSet);
    auto tap = make<Verbraucher>(kTwVerbraucher, 2);
    tap->stammdaten = &record;
    // Cleared first, so that a tap at an outlet can find a system through the outlet's pipe alone.
    tap->pipeSystem = nullptr;
    auto outlet = make<Dose>(kTwDose, 2);
    if (c.atOutlet) {
      NetTestParts::link(tap.get(), 0, outlet.get(), 0);
      // With a pipe at the outlet the system belongs to that pipe. Without one it is set on the
      // tap itself, so the fourth row is refused for the pipe and not for a lack of system.
      if (c.outletPipe)
        pipeAt(*outlet, 1, "D20")->pipeSystem = c.system ? system_.get() : nullptr;
      else if (c.system)
        tap->pipeSystem = system_.get();
    } else {
      pipeAt(*tap, 0, "D20");
      if (c.system) tap->pipeSystem = system_.get();
    }
    os::RecordingMessageBoxHost messageBoxes;
    ui::ScriptedHost host;
    // Queued for the refused rows as well; there it stays unused, which the empty modalCaptions
    // confirm.
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
    EXPECT_EQ(tap->chooseManifoldSet(nullptr), c.result) << c.message;
    if (*c.message) {
      ASSERT_EQ(messageBoxes.boxes.size(), 1u) << c.message;
      EXPECT_EQ(messageBoxes.boxes[0].text, c.message);
      EXPECT_TRUE(host.modalCaptions.empty()) << c.message;
    } else {
      EXPECT_TRUE(messageBoxes.boxes.empty());
      EXPECT_EQ(host.modalCaptions.size(), 1u);
      // The dialog was cancelled, yet the result is 1 and the tap holds the three articles of set
      // WT, one of each.
      EXPECT_EQ(matDescribe(tap->getArticleSet()), "WS20 1; ROS 1; KAP 1; ");
    }
  }
}

TEST_F(MaterialDetermination, AnInstallationKindChosenWithTheSetGoesToBothBoxes) {
  initLanguage(0, "de");
  // Two installation kinds, for the boxes' block texts and the set dialog, and the washbasin's set
  // offered for both.
  CMatTableBody* din = MatCreateTable(nullptr, "DIN1988", MAT_VOID, 1);
  CMatTableBody* boxTexts = MatCreateTable(din, "Texte", MAT_STRING, 2);
  CMatTableBody* system = nullptr;
  ASSERT_EQ(MatGetTable(system, nullptr, "Mat"), MAT_OK);
  CMatTableBody* setTexts = MatCreateTable(system, "Texte", MAT_STRING, 1);
  // The keys are Einbauart0 and Einbauart1. The DIN1988 texts hold the name in column 0 and the
  // block text in column 1; the texts under Mat hold the name alone.
  for (auto [n, name, text] : {std::tuple{0, "Vorwand", "VW"}, {1, "Unterputz", "UP"}}) {
    const MATHANDLE key = matH(("Einbauart" + std::to_string(n)).c_str());
    MatSetValue(name, boxTexts, key, 0, 0);
    MatSetValue(text, boxTexts, key, 1, 0);
    MatSetValue(name, setTexts, key, 0, 0);
  }
  // Has to follow the filling of the tables, from which the two kinds are read.
  loadInstallationKinds("QUIL");
  ASSERT_EQ(getEinbauarten().size(), 2u);
  CMatTableBody* consumerSets = nullptr;
  ASSERT_EQ(MatGetTable(consumerSets, px_, "VerbraucherSets"), MAT_OK);
  uint32_t washbasin = 0;
  ASSERT_EQ(MatGetValue(washbasin, consumerSets, matH("WT"), 0, 0), MAT_OK);
  // The column is the index of the installation kind. Copying the set's value from column 0 to
  // column 1 offers the same set under the second kind too.
  ASSERT_EQ(MatSetValue(washbasin, consumerSets, matH("WT"), 1, 0), MAT_OK);

  BauteilStammdatensatz record;
  record.addAttribute("#STD", "WT");
  auto tap = make<Verbraucher>(kTwVerbraucher, 2);
  tap->stammdaten = &record;
  std::vector<std::unique_ptr<Dose>> boxes;
  std::vector<std::string> handles;
  for (int i = 0; i < 2; ++i) {
    handles.push_back(objectIdToHandle(insert(block("DOSE" + std::to_string(i), {"TYP"}))));
    // Both boxes start with kind 0, as attribute VW and as kindIndex 0, so UP and 1 at the end can
    // come from the dialog alone.
    setBlockAttribute(handles.back(), "TYP", "VW");
    boxes.push_back(makeComponent<Dose>(kTwDose, handles.back()));
    addComponentConnection(*boxes.back(), 0, 0, 0);
    addComponentConnection(*boxes.back(), 1, 0, 0);
    boxes.back()->kindIndex = 0;
    NetTestParts::link(tap.get(), i, boxes.back().get(), 0);
  }
  pipeAt(*boxes[0], 1, "D20");  // one cold pipe at box A: layout 0

  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) {
    ui::HWND kinds = ui::GetDlgItem(modal, 1053);
    ASSERT_EQ(ui::SendMessage(kinds, ui::CB_GETCOUNT, 0, 0), 2);
    // CB_SETCURSEL does not notify the parent window. The WM_COMMAND with CBN_SELENDOK is
    // therefore sent by hand, as if the user had picked the entry.
    ui::SendMessage(kinds, ui::CB_SETCURSEL, 1, 0);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(1053, ui::CBN_SELENDOK),
                    reinterpret_cast<ui::LPARAM>(kinds));
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(tap->chooseManifoldSet(nullptr), 1);
  EXPECT_EQ(host.modalCaptions.size(), 1u);
  // The chosen kind is kept at the tap and passed on to both boxes, although just the first has a
  // pipe. In the drawing it is the block text UP that is written, not the name Unterputz.
  EXPECT_EQ(tap->installationKind, 1);
  for (size_t i = 0; i < 2; ++i) {
    std::string typ;
    EXPECT_TRUE(getBlockAttribute(handles[i], "TYP", typ)) << i;
    EXPECT_EQ(typ, "UP") << i;
    EXPECT_EQ(boxes[i]->kindIndex, 1) << i;
  }
  // Loaded again under another name, so that the two kinds made here do not stay in force for
  // later tests.
  loadInstallationKinds("NONE");
}

TEST_F(MaterialDetermination, AManifoldsSetChoiceOpensTheSetDialogOnTheCabinetSets) {
  dialogdriving::LoadGermanResources();
  CMatTableBody* vs1 = nullptr;
  MatGetTable(vs1, px_, "VerteilerSchrankSets.VS1");
  // The drawing names the standard set by its full path; its end is the path under which vs1 was
  // looked up above.
  const std::string standard = "QUIL\\Mat.Systeme.PX.VerteilerSchrankSets.VS1";
  vars_->setString("STDVERTEILER_1988", &standard, kVarsDrawing, 0);
  struct Case {
    const char* typeName;
    bool warmPartner;  // asked at the warm manifold of a pair
    int result;
  };
  for (const Case& c :
       {Case{"Kreuzung", false, 2}, Case{"Verteiler", false, 2}, Case{"Verteiler", true, 2}}) {
    // Set again for each row, because taking over a set lowers the stage to kSized and the next
    // row must start from kMaterials.
    getC1988Config().calcLevel = C1988Config::kMaterials;
    auto cold = make<Verteiler>(kTwVerteiler, 3);
    auto warm = make<Verteiler>(kTwVerteiler, 3, kTwWarm);
    cold->setTypeName(c.typeName);
    warm->setTypeName(c.typeName);
    if (c.warmPartner) {
      cold->partner = warm.get();
      warm->partner = cold.get();
    }
    ui::ScriptedHost host;
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
    // In the last row the warm manifold is asked, but the set is expected at its cold partner.
    Verteiler& asked = c.warmPartner ? *warm : *cold;
    EXPECT_EQ(asked.chooseManifoldSet(nullptr), c.result) << c.typeName;
    EXPECT_EQ(host.modalCaptions.size(), 1u) << c.typeName;
    const bool crossing = std::string(c.typeName) == "Kreuzung";
    // The result is 2 and the dialog is cancelled in all rows, yet the cold manifold has taken
    // over the standard set. A Kreuzung gets no set and keeps the stage.
    EXPECT_EQ(cold->getArticleSet()->table, crossing ? nullptr : vs1) << c.typeName;
    EXPECT_EQ(warm->getArticleSet()->table, nullptr) << c.typeName;
    EXPECT_EQ(getC1988Config().calcLevel, crossing ? C1988Config::kMaterials : C1988Config::kSized);
  }
}

TEST_F(MaterialDetermination, AWaterHeatersSetChoiceNeedsAPipeSystem) {
  initLanguage(0, "de");
  BauteilStammdatensatz record;
  record.addAttribute("#STD", "WT");
  for (bool system : {false, true}) {
    auto heater = make<Wassererwaermer>(kTwWassererwaermer, 2);
    heater->stammdaten = &record;
    // The number counts from 0 and the message from 1: number 2 is reported as "Bauteil 3".
    heater->setNumber(2);
    heater->pipeSystem = system ? system_.get() : nullptr;
    auto outlet = make<Dose>(kTwDose, 2);
    NetTestParts::link(heater.get(), 0, outlet.get(), 0);
    pipeAt(*outlet, 1, "D20");
    os::RecordingMessageBoxHost messageBoxes;
    ui::ScriptedHost host;
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
    EXPECT_EQ(heater->chooseManifoldSet(nullptr), system ? 1 : 2);
    if (!system) {
      ASSERT_EQ(messageBoxes.boxes.size(), 1u);
      EXPECT_EQ(messageBoxes.boxes[0].text, "Bauteil 3: Kein Rohrsystem gefunden.");
      // No dialog opened in this round, so the handler was not used and there is no article set to
      // compare.
      continue;
    }
    EXPECT_EQ(host.modalCaptions.size(), 1u);
    EXPECT_EQ(matDescribe(heater->getArticleSet()), "WS20 1; ROS 1; KAP 1; ");
  }
}
