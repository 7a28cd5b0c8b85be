/*
 * Runs the dialog of a box against a real block in a test drawing and checks what reaches the box,
 * the block attribute and the stored entity. The fixture fills a material record with two
 * installation kinds, loads them and inserts the block; each test then makes a box on that block's
 * handle, calls initType and edits it. One test follows the kind from the attribute into the list
 * and back, the other the rule by which a typed coefficient counts as a user value.
 */
#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "DoseTestSupport.h"
#include "DrawingData.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "NetTestSupport.h"
#include "ZetaReferenz.h"

#include <gtest/gtest.h>

namespace {

// A box drawn as a block with the attribute "TYP", and two installation kinds.
class DoseDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    // Clears the records left from before, so that "EINB" is created in an empty list.
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("EINB", "Einbau GmbH", nullptr), 0);
    CMatTableBody* din = MatCreateTable(nullptr, "DIN1988", MAT_VOID, 1);
    CMatTableBody* texte = MatCreateTable(din, "Texte", MAT_STRING, 2);
    for (auto [n, name, text] : {std::tuple{0, "Vorwand", "VW"}, {1, "Unterputz", "UP"}}) {
      // One key per kind, with the name at index 0 and the short text at index 1: n = 1 gives
      // "Einbauart1" with "Unterputz" and "UP".
      const MATHANDLE key = MatAddString(("Einbauart" + std::to_string(n)).c_str());
      MatSetValue(name, texte, key, 0, 0);
      MatSetValue(text, texte, key, 1, 0);
    }
    // Has to follow the filling of the table, since the kinds are taken from the record as it
    // stands at this call.
    loadInstallationKinds("EINB");
    boxHandle_ = objectIdToHandle(insert(block("DOSE", {"TYP"})));
    // Lower case on purpose of the check: the box must still find the kind "UP" at index 1.
    setBlockAttribute(boxHandle_, "TYP", "up");
  }
  void TearDown() override {
    MatReleaseAll();
    // The kinds are kept outside the fixture, so they are loaded again under another name once the
    // records are gone.
    loadInstallationKinds("NONE");
    ComponentRecords::TearDown();
  }
  std::string boxHandle_;
};

}  // namespace

TEST_F(DoseDialog, KindFromTheBlockAndCancelRestoresIt) {
  ASSERT_EQ(getEinbauarten().size(), 2u);
  auto box = makeDose(boxHandle_);
  box->initType();
  EXPECT_EQ(box->readTypeXData(), 0);
  EXPECT_EQ(box->kindIndex, 1);
  EXPECT_EQ(box->kind, "UP");
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *box,
                             {[&](ui::HWND d) {
                                ui::HWND list = ui::GetDlgItem(d, 25220);
                                EXPECT_EQ(ui::SendMessage(list, ui::CB_GETCURSEL, 0, 0), 1);
                                ui::SendMessage(list, ui::CB_SETCURSEL, 0, 0);
                                // CB_SETCURSEL does not notify the parent, so the step sends
                                // CBN_SELCHANGE itself, as a choice by the user would.
                                ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(25220, ui::CBN_SELCHANGE),
                                                reinterpret_cast<ui::LPARAM>(list));
                              },
                              [&](ui::HWND) {
                                // The dialog is still open here: the choice is in the drawing at
                                // once, before OK, which is why Cancel has something to take back.
                                std::string typ;
                                EXPECT_TRUE(getBlockAttribute(boxHandle_, "TYP", typ));
                                EXPECT_EQ(typ, "VW");
                              }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  std::string typ;
  EXPECT_TRUE(getBlockAttribute(boxHandle_, "TYP", typ));
  // The attribute holds the short text of the kind, "UP", and not the "up" the fixture wrote.
  EXPECT_EQ(typ, "UP");
  EXPECT_EQ(box->kindIndex, 1);
}

TEST_F(DoseDialog, ValuesNearTheEffectiveOneAreNoUserValues) {
  auto box = makeDose(boxHandle_);
  box->initType();
  box->zetaA.determined = 4.5;
  box->zetaA.source = 0;
  // With source 1 the field shows the determined 0.7 although user holds 3.
  box->zetaD.determined = 0.7;
  box->zetaD.source = 1;
  box->zetaD.user = 3;  // a value of the pipe system cannot be overridden
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *box,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 30162), "4.5");
                                EXPECT_EQ(componentDlgText(d, 21186), "0.7");
                                // 4.5009 is only 0.0009 away from the effective 4.5 and makes no
                                // user value. Moving the focus makes the dialog evaluate the
                                // field; the result is checked in the next step.
                                componentDlgType(d, 30162, "4.5009");
                                ui::SetFocus(ui::GetDlgItem(d, 21186));
                              },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                componentDlgType(d, 30162, "6");
                                ui::SetFocus(ui::GetDlgItem(d, 21186));
                              },
                              [&](ui::HWND d) {
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                // Zero takes the user value back: the field returns to the
                                // determined 4.5.
                                componentDlgType(d, 30162, "0");
                                ui::SetFocus(ui::GetDlgItem(d, 21186));
                              },
                              [&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 30162), "4.5");
                                componentDlgType(d, 30162, "5");
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(box->zetaA.user, 5);
  // A second box on the same handle reads the entity, which shows that OK stored the values in the
  // drawing and left zetaD.user at 3.
  auto read = makeDose(boxHandle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_DOUBLE_EQ(read->zetaA.user, 5);
  EXPECT_DOUBLE_EQ(read->zetaD.user, 3);
}
