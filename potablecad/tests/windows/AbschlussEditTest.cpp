/*
 * Edits a closure whose height comes from its master data and checks that the dialog locks the two
 * other height choices, takes a typed height and stores it with the drawing entity. The stored
 * result is read back into a second object.
 */
#include "Abschluss.h"
#include "AbschlussTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "StLList.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

TEST_F(AbschlussDrawing, DialogLocksTheHeightRadiosForAnOwnHeight) {
  getC1988Config().drawingType = 1;
  BauteilStammdatensatz record;
  record.addAttribute("#HOE", "1.75");
  auto closure = makeAbschluss(handle_);
  closure->applyStammdaten(&record);
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *closure, {[&](ui::HWND d) {
                               // The alternatives are disabled, but the height field itself still
                               // takes input: 1.75 from the record becomes 2.5.
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21101)));
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21100)));
                               EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, 21099), ui::BM_GETCHECK, 0, 0),
                                         ui::BST_CHECKED);
                               EXPECT_EQ(componentDlgText(d, 21098), "1.75");
                               componentDlgType(d, 21098, "2.5");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(closure->heightMode, 1);
  EXPECT_FLOAT_EQ(closure->givenHeight, 2.5f);
  // A fresh object can hold these values only if the dialog's OK wrote them to the entity.
  auto read = makeAbschluss(handle_);
  ASSERT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_EQ(read->heightMode, 1);
  EXPECT_FLOAT_EQ(read->givenHeight, 2.5f);
}
