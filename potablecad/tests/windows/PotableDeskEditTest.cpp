/*
 * Edits components through the desk's exports object and checks what ends up in the drawing, in
 * the returned data tree and in a captured network. The fixture inserts a house connection and an
 * end closure, each described in the master data. edit() plays the dialog, and storedPressure()
 * reads the entity again with a new object, so that the value comes from the drawing's records.
 */
#include "CaptureTestSupport.h"
#include "ComponentDialogTestSupport.h"
#include "DataTree.h"
#include "EntityUtil.h"
#include "Hausanschluss.h"
#include "MarvekLib.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "PotableDesk.h"
#include "os/MessageBox.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A house connection "HA" and an end closure "ENDE" in the drawing's master data; the desk's exports
// object reached as the desktop reaches it.
class PotableDeskEdit : public CaptureTestDrawing {
 protected:
  void SetUp() override {
    setUpCapture(
        "#NUM 1\n#BLK HA\n#BEZ h\n#TYP Hausanschluss\n#END\n"
        "#NUM 2\n#BLK ENDE\n#BEZ e\n#TYP Abschluss\n#END\n");
    setBauteilStammdatenManager(&store_);
    initLanguage(0, "de");
    // A typed 4000 therefore means 4000 mbar, stored as 400000 Pa.
    getC1988Config().pressureUnit = 1;  // mbar
    connection_ = insert(block("HA", {"P1"}), {0, 0, 0}, "TW_K");
    closure_ = insert(block("ENDE", {"P1"}), {10, 0, 0}, "TW_K");
  }
  // The network and the master-data manager are reached through global pointers; they are reset
  // before the base class takes the drawing down.
  void TearDown() override {
    setNetErfassung(nullptr);
    setBauteilStammdatenManager(nullptr);
    CaptureTestDrawing::TearDown();
  }
  // The supply pressure the entity's records hold (Pa); -1 without records.
  float storedPressure(cad::ObjectId id) {
    auto read = std::make_unique<Hausanschluss>("Hausanschluss", "1988", "1", objectIdToHandle(id), nullptr);
    return read->readFromEntity(&db, {2}) == 0 ? read->supplyPressure : -1;
  }
  // EditComponent with the dialog's pressure typed and the button clicked; its result and tree.
  bool edit(cad::ObjectId id, const std::string& pressure, int button, std::unique_ptr<CNode>& tree) {
    // The first script entry types the pressure, the second clicks the button. An empty pressure
    // leaves the field alone.
    host_.Then([pressure](ui::HWND d) {
      if (!pressure.empty()) componentDlgType(d, 21103, pressure);
    });
    host_.Then([button](ui::HWND d) { ui::Click(ui::GetDlgItem(d, button)); });
    void* out = reinterpret_cast<void*>(1);  // must be cleared
    const bool result = desk_->EditComponent(id, &out, 0);
    // The caller takes ownership of the returned tree. The bogus start value 1 must be gone by
    // now, because reset would later delete whatever pointer it is given.
    tree.reset(static_cast<CNode*>(out));
    return result;
  }

  CVxRnModuleExports* desk_ = GetImplPtr();
  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;
  cad::ObjectId connection_;
  cad::ObjectId closure_;
};

TEST_F(PotableDeskEdit, ConfirmedEditWritesTheEntityAndHandsBackItsData) {
  std::unique_ptr<CNode> tree;
  ASSERT_TRUE(edit(connection_, "4000", ui::IDOK, tree));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetName(), "xData");
  EXPECT_FLOAT_EQ(storedPressure(connection_), 400000);
}

TEST_F(PotableDeskEdit, CancelNullIdsAndForeignEntitiesGiveNoTree) {
  std::unique_ptr<CNode> tree;
  EXPECT_FALSE(edit(connection_, "4000", ui::IDCANCEL, tree));
  EXPECT_EQ(tree, nullptr);
  // Cancel has written no records, so reading fails and the helper answers -1.
  EXPECT_FLOAT_EQ(storedPressure(connection_), -1);

  void* out = nullptr;
  EXPECT_FALSE(desk_->EditComponent(cad::ObjectId(), &out, 0));
  // A plain line is no component, so it is refused just as the null id is.
  EXPECT_FALSE(desk_->EditComponent(line("0"), &out, 0));
  EXPECT_EQ(out, nullptr);
}

TEST_F(PotableDeskEdit, TheCapturedComponentIsTheOneEdited) {
  setNetErfassung(std::make_unique<mvkNetErfassung>());
  ASSERT_EQ(getNetErfassung()->erfasseBauteile({objectIdToHandle(connection_)}, {}), kTwOk);
  auto* captured = dynamic_cast<Hausanschluss*>(getNetErfassung()->getAt(0));
  ASSERT_NE(captured, nullptr);
  std::unique_ptr<CNode> tree;
  ASSERT_TRUE(edit(connection_, "3000", ui::IDOK, tree));
  // The edit changed the very object held by the network, not just a new one read from the entity.
  EXPECT_FLOAT_EQ(captured->supplyPressure, 300000);
}

TEST_F(PotableDeskEdit, SaveHausanschlussStoresThePressureOfHouseConnectionsOnly) {
  auto* desk = static_cast<CVxPotableDesk*>(desk_);
  desk->SaveHausanschluss(connection_, 4000.0f);
  EXPECT_FLOAT_EQ(storedPressure(connection_), 400000);
  // The end closure is a component too, but not a house connection, so it gets no records.
  desk->SaveHausanschluss(closure_, 4000.0f);
  EXPECT_FLOAT_EQ(storedPressure(closure_), -1);
  desk->SaveHausanschluss(cad::ObjectId(), 4000.0f);  // nothing to save
}

}  // namespace
