/*
 * Checks how project files, drawing variables and block data reach the heating globals and
 * records. Each test writes a small project file, sets variables through vars_ or attaches binary
 * data to a block, calls the reading function and compares what arrived. The results of reading a
 * project or the catalogue settings are globals, so the fixture empties them after each test. A
 * RecordingHeatingDesk that is alive during a read shows what is handed on to the heating module,
 * and boxes_ shows what the user is told.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "DrawingFiles.h"
#include "HeatingExportsDouble.h"
#include "HeatingProjectData.h"
#include "MarvekVars.h"
#include "RegisteredSettings.h"
#include "SchemeFixture.h"
#include "VxHeatingDesk.h"
#include "XDataBinary.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using RecordingHeatingDesk = schemetest::HeatingExportsDouble;

// The %d takes the version, so one text serves both accepted and refused files. The Kessel-V
// manifold stands first in the text but carries number 3, and the empty second [STRANG] under
// [RootWarm] must add no manifold.
const char* const kProject =
    "[Marvek-Projekt]\nVERSION:%d\n"
    "[KESSEL]\n[STRANG]\n[FBHVERTEILER]\nProEl:3:303::Kessel-V\n[ENDE_FBHVERTEILER]\n[ENDE_STRANG]\n[ENDE_"
    "KESSEL]\n"
    "[GEBAEUDE]\n[HKAUSLEGUNG]\nhkVentil:A:1:2\nhkRlv:R:3\n[ENDE_HKAUSLEGUNG]\n"
    "[RootWarm]\n[STRANG]\n[FBHVERTEILER]\nProEl:1:101::EG\nExp:310.5:125:6:7200::::4.25\n[ENDE_FBHVERTEILER]"
    "\n"
    "[FBHVERTEILER]\nProEl:2:102::OG\n[ENDE_FBHVERTEILER]\n[ENDE_STRANG]\n"
    "[STRANG]\n[ENDE_STRANG]\n[ENDE_RootWarm]\n[ENDE_GEBAEUDE]\n[ENDE_Marvek-Projekt]\n";

class HeatingProjectData : public schemetest::SchemeSettingsTest {
 protected:
  // The valve lists and catalogue names outlive the fixture object. Left filled, they would let a
  // later test pass or fail on values it never read.
  void TearDown() override {
    clearProjectHeatingData();
    ValveListDefault.clear();
    ReturnValveListDefault.clear();
    HeatingPartsCatalog.clear();
    HeatingCatalogName.clear();
    SchemeSettingsTest::TearDown();
  }
  // Writing again under the same name replaces the earlier file. The text buffer holds 2047
  // characters, and snprintf cuts off whatever goes beyond, which matters if kProject grows.
  std::string WriteProject(int version, const char* name = "Projekt.pro") {
    char text[2048];
    std::snprintf(text, sizeof text, kProject, version);
    std::string path = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  std::vector<std::string> ManifoldNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < ProjectManifolds.GetSize(); ++i) names.push_back(ProjectManifolds[i].name);
    return names;
  }

  // Collects the message boxes raised during a test, so that their number, text and icon can be
  // compared.
  os::RecordingMessageBoxHost boxes_;
};

}  // namespace

TEST_F(HeatingProjectData, ReadsTheManifoldsOfAProjectInFileOrderAndHandsTheValveListsOn) {
  RecordingHeatingDesk desk;
  // Alive at the same time as desk, so the reader has to pick the heating module out of several.
  ExportsTestModule other;  // another network module
  ASSERT_TRUE(readProjectFile(WriteProject(5)));
  // Kessel-V is expected last although its block comes first in the text.
  EXPECT_EQ(ManifoldNames(), (std::vector<std::string>{"EG", "OG", "Kessel-V"}));
  // The Exp line of EG holds 125 and 6: the pressure loss arrives multiplied by 100, the number of
  // circuits unchanged.
  EXPECT_EQ(ProjectManifolds[0].pressureLoss, 12500);
  EXPECT_EQ(ProjectManifolds[0].circuits, 6);
  EXPECT_EQ(ValveListDefault, "A:1:2");
  EXPECT_EQ(ReturnValveListDefault, "R:3");
  // The order counts: the module reloads its settings first and gets the two valve lists
  // afterwards.
  EXPECT_EQ(desk.calls, (std::vector<std::string>{"reload", "A:1:2|R:3"}));
  EXPECT_TRUE(boxes_.boxes.empty());
  // A second file replaces the list.
  ASSERT_TRUE(readProjectFile(WriteProject(6)));
  // Three and not six, so the second read did not append to the first.
  EXPECT_EQ(ProjectManifolds.GetSize(), 3);
}

TEST_F(HeatingProjectData, RefusesOlderProjectsAndDamagedFiles) {
  // An entry put in beforehand makes the zero below meaningful: a refused file also empties what
  // was there.
  ProjectManifolds.Add(CFBHVerteiler{});
  EXPECT_FALSE(readProjectFile(WriteProject(4)));
  EXPECT_EQ(ProjectManifolds.GetSize(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Unbekanntes Dateiformat!\nPRO-Dateien werden ab Version 4.0 erkannt.");
  EXPECT_EQ(boxes_.boxes[0].Icon(), static_cast<unsigned>(os::MB_ICONERROR));

  // In turn: a version that is no number, no version at all, an acceptable version in a file that
  // breaks off inside a tag, and bytes that are no project text.
  const std::string damaged[] = {"[Marvek-Projekt]\nVERSION:abc\n[ENDE_Marvek-Projekt]\n",
                                 "[Marvek-Projekt]\n[ENDE_Marvek-Projekt]\n",
                                 "[Marvek-Projekt]\nVERSION:9\n[GEB", "\x01\x02\x03"};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    std::string path = dir_ / "Kaputt.pro";
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_FALSE(readProjectFile(path));
    EXPECT_EQ(ProjectManifolds.GetSize(), 0);
  }
  EXPECT_FALSE(readProjectFile(dir_ / "fehlt.pro"));
}

TEST_F(HeatingProjectData, TheHeatingModuleIsOnlyEverTheLiveObject) {
  ExportsTestModule other;  // another network module
  // Text that merely looks like an address must not be turned into an object, even under the
  // variable name the module uses.
  std::string pointer = "7fffdeadbeef";
  vars_->addString("VXHEATINGDESK_PTR", &pointer, kVarsMemory);
  EXPECT_EQ(getHeatingDesk(), nullptr);
  ASSERT_TRUE(readProjectFile(WriteProject(5)));  // nothing to hand the lists to
  EXPECT_EQ(ValveListDefault, "A:1:2");
  {
    // The double is found as long as it exists. Once the inner scope ends and destroys it, the
    // lookup must give null again and not a dangling pointer.
    RecordingHeatingDesk desk;
    EXPECT_EQ(getHeatingDesk(), &desk);
  }
  EXPECT_EQ(getHeatingDesk(), nullptr);
}

TEST_F(HeatingProjectData, RadiatorDefaultsComeFromTheDrawingSettings) {
  registerDrawingVariables(vars_.get());
  RadiatorRecord record;
  // The old text here and the "x" in system show that the read overwrites both with empty text and
  // does not skip fields without a setting.
  schemerecord::setText(record.further, "alt");
  std::string system = "x";
  readRadiatorDefaults(record, system);
  EXPECT_EQ(record.height, 500);
  EXPECT_EQ(record.depth, 100);
  EXPECT_EQ(record.length, 1000);
  EXPECT_EQ(record.heatOutput, 1000);  // "HK_QHK" 0
  EXPECT_EQ(schemerecord::text(record.connection), "HGU");
  EXPECT_EQ(schemerecord::text(record.further), "");
  EXPECT_EQ(schemerecord::text(record.roomNumber), "");
  EXPECT_EQ(system, "");

  const struct {
    int output;
    // Zero and negative outputs fall back to 1000, while 1 is the smallest value in the table that
    // is kept as it is.
    int expected;
  } outputs[] = {{-5, 1000}, {0, 1000}, {1, 1}, {1750, 1750}};
  for (const auto& c : outputs) {
    vars_->setInt("HK_QHK", &c.output, kVarsDrawing);
    readRadiatorDefaults(record, system);
    EXPECT_EQ(record.heatOutput, c.expected) << c.output;
  }
  // Room number and connection are longer than their record fields: 20 characters are cut to 15,
  // and "VKUL2" becomes "VKUL". The set name goes to a std::string and stays whole.
  std::string room = "12345678901234567890", connection = "VKUL2", set = "Set 1";
  vars_->setString("HK_RAUMNR", &room, kVarsDrawing, 0);
  vars_->setString("HK_ANSCHLUSS", &connection, kVarsDrawing, 0);
  vars_->addString("ACT_ANBINDESYSTEM", &set, kVarsConfig);
  readRadiatorDefaults(record, system);
  EXPECT_EQ(schemerecord::text(record.roomNumber), "123456789012345");
  EXPECT_EQ(schemerecord::text(record.connection), "VKUL");
  EXPECT_EQ(system, "Set 1");
}

TEST_F(HeatingProjectData, HeatingCatalogSettingsGetTheInstallationsCatalogue) {
  // The first call finds no settings, so it leaves the globals empty and only stores the defaults
  // in the drawing variables. The second call reads those back, which is why it takes two.
  readHeatingCatalogSettings();
  EXPECT_EQ(HeatingPartsCatalog, "");
  EXPECT_EQ(vars_->getStringValue("MMDCATALOGS_STLHEIZUNG", kVarsDrawing), kDefaultHeatingPartsCatalog);
  EXPECT_EQ(vars_->getStringValue("MMDCATALOGS_KATALOGNAME", kVarsDrawing), kDefaultHeatingCatalogName);
  readHeatingCatalogSettings();
  EXPECT_EQ(HeatingPartsCatalog, kDefaultHeatingPartsCatalog);
  EXPECT_EQ(HeatingCatalogName, kDefaultHeatingCatalogName);
}

TEST_F(HeatingProjectData, ManifoldDataOfADrawnBlock) {
  FHManifoldRecord stored;
  stored.circuits = 8;
  schemerecord::setText(stored.name, "Verteiler 1");
  // Extended data is filed under an application name, which must be registered in the drawing
  // before setXData can accept it.
  addRegApp("MARVEK");
  // Makes a block whose binary data has exactly the given length, by cutting the stored record
  // short or filling it up with 0x11. Length 0 attaches no data at all.
  auto blockWith = [&](size_t length) {
    cad::ObjectId id = AddToModelSpace(std::make_unique<cad::BlockReference>());
    if (length > 0) {
      cad::ResBufPtr data = cad::chainFromItems({{1001, std::string("MARVEK")}, {1070, int16_t{0}}});
      std::vector<uint8_t> bytes = stored.ToBytes();
      bytes.resize(length, 0x11);
      setXDataBinary(data.get(), static_cast<int16_t>(length), bytes.data());
      // The write access ends with this block, before readManifoldXData opens the same entity.
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
      EXPECT_EQ(entity->setXData(data.get()), cad::eOk);
    }
    return id;
  };
  FHManifoldRecord record;
  record.circuits = 3;
  // The copy holds 3 circuits, a value that differs from the stored 8, so a partly applied read
  // would show.
  const FHManifoldRecord untouched = record;
  // No data, one byte too few and 76 bytes too many: each must leave the record exactly as it was,
  // because only the full 224 bytes below are taken over.
  for (size_t length : {size_t{0}, size_t{223}, size_t{300}}) {
    readManifoldXData(blockWith(length), record);
    EXPECT_EQ(record, untouched) << length;
  }
  readManifoldXData(cad::ObjectId(), record);
  EXPECT_EQ(record, untouched);
  readManifoldXData(blockWith(224), record);
  EXPECT_EQ(record, stored);
}
