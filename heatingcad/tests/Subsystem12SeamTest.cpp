/*
 * Pins down what other modules rely on at the border of the calculation subsystem: the memory
 * layout of the valve record and the run-time cast of the exports object. The first test compares
 * field offsets and clears a record. The others keep an object as its base class and cast it to
 * the heating desk, once with a class derived from it and once with a class of another module.
 */
#include "HzSubsystem12.h"
#include "VentilDaten.h"
#include "VxHeatingDesk.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Stored records are laid out by these offsets, so inserting, resizing or reordering a field would
// misread existing data. For example, type starts at 22 and articleNumber at 184, which leaves 162
// bytes for the type.
TEST(Subsystem12Seam, TheValveRecordKeepsItsStoredLayout) {
  EXPECT_EQ(offsetof(VentilDaten, manufacturer), 0u);
  EXPECT_EQ(offsetof(VentilDaten, type), 22u);
  EXPECT_EQ(offsetof(VentilDaten, articleNumber), 184u);
  EXPECT_EQ(offsetof(VentilDaten, version), 226u);
  EXPECT_EQ(offsetof(VentilDaten, nominalSize), 484u);
  EXPECT_EQ(kVentilDatenStoredSize, 492u);
  VoreinstellTabelle table;
  VentilDaten record;
  record.type[0] = u'X';
  record.nominalSize = 20;
  record.reserved = 7;
  // The table is a local variable, so Clear() may only drop the pointer and must not free it.
  record.presettings = &table;
  record.Clear();
  EXPECT_EQ(record.type[0], u'\0');
  EXPECT_EQ(record.nominalSize, 0);
  EXPECT_EQ(record.presettings, nullptr);
  EXPECT_EQ(record.reserved, 7) << "no operation reads it; it is carried along";
}

// What the riser-scheme module and the desktop module do with the exports object: keep it as the base
// and cast it at run time; a class of their own derived from the header needs nothing of the module.
class HeatingDeskDouble : public CVxHeatingDesk {
 public:
  bool EditComponent(cad::ObjectId, void**, int) override { return false; }
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  bool GetPipeSeriesDimensions(const std::string&, int, CArrayEx<std::string>&) override { return false; }
  bool ReloadSettings() override { return true; }
  void EditCalcSettings(std::string&) override {}
  // Writes to the same member as SetSystemLists(), so the later of the two calls is the one seen.
  void SetCalcSettings(const std::string& settings) override { lists = settings; }
  void Calculate() override {}
  bool EditLabelSettings() override { return false; }
  bool EditValvePreselection(std::string&, std::string&) override { return false; }
  void SetValvePreselection(const std::string&, const std::string&) override {}
  // The slash keeps the two lists apart, so a test also notices when the arguments are swapped.
  void SetSystemLists(const std::string& thkv, const std::string& rlv) override { lists = thkv + "/" + rlv; }
  int SaveKessel(cad::ObjectId, double, double) override { return 0; }
  int WriteComponentData(cad::ObjectId*, const std::string&, const std::string&) override { return 0; }
  std::string lists;
};

TEST(Subsystem12Seam, TheExportsObjectCastsFromItsBase) {
  HeatingDeskDouble desk;
  CVxRnModuleExports* kept = &desk;
  // The cast gives null for an object of another class; it is asserted below before the pointer is
  // used.
  CVxHeatingDesk* heating = dynamic_cast<CVxHeatingDesk*>(kept);
  ASSERT_EQ(heating, &desk);
  heating->SetSystemLists("a:b:c", "d:e:f");
  EXPECT_EQ(desk.lists, "a:b:c/d:e:f");
  // The test registers the object nowhere, so its construction alone must have made it the module
  // instance.
  EXPECT_EQ(CVxRnModuleExports::GetModuleInstance(), &desk);
}

// Another network module's exports object does not cast.
class OtherModuleExports : public CVxRnModuleExports {
 public:
  // This class implements the functions of the common base and has nothing of the heating desk,
  // such as EditComponent() or SetSystemLists().
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  bool ReloadSettings() override { return false; }
  void EditCalcSettings(std::string&) override {}
  void SetCalcSettings(const std::string&) override {}
  void Calculate() override {}
  bool EditLabelSettings() override { return false; }
};

// A null result is the regular answer for another network module, so callers have to check it
// before they use heating functions.
TEST(Subsystem12Seam, AnotherModulesObjectIsNoHeatingDesk) {
  OtherModuleExports other;
  CVxRnModuleExports* kept = &other;
  EXPECT_EQ(dynamic_cast<CVxHeatingDesk*>(kept), nullptr);
}

}  // namespace
