/*
 * Imports heating project files into a small scheme and checks what arrives there. The helpers
 * nest text sections: a surface goes into a dwelling's room, dwellings go into a storey, and the
 * building adds risers, a manifold and the valve list. The text is saved to a temporary directory
 * and read by ImportProFile, after which the tests inspect storeys, risers and symbols. One test
 * follows a complete building; the other feeds in files that must be refused and damaged ones that
 * must stay within bounds.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "FHManifoldRecord.h"
#include "HeatingProjectData.h"
#include "RadiatorRecord.h"
#include "SchemeProvider.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

// The "GD" leaf of a heating surface: riser element, count, height, length, depth, connection, output.
std::string surfaceGd(int riserId, int count) {
  std::string fields[33];
  fields[2] = std::to_string(riserId);
  fields[3] = std::to_string(count);
  fields[4] = "600";
  fields[5] = "1000";
  fields[6] = "100";
  fields[24] = "VK";
  fields[32] = "1500";
  std::string gd = "GD:";
  // Fields are found by position, so unset ones still get their colon. For riser 500 and count 2
  // the text starts GD:::500:2:600, with fields 0 and 1 empty.
  for (int i = 0; i < 33; ++i) gd += (i ? ":" : "") + fields[i];
  return gd;
}

std::string proSurface(int id, int riserId, int count) {
  return "[HEIZFLAECHE]\r\nProEl:1:" + std::to_string(id) + ":0:HK\r\n" + surfaceGd(riserId, count) +
         "\r\nAnbSet:Set A\r\n[ENDE_HEIZFLAECHE]\r\n";
}

std::string proDwelling(const std::string& surfaces) {
  return "[WOHNUNG]\r\n[RAUM]\r\n" + surfaces + "[ENDE_RAUM]\r\n[ENDE_WOHNUNG]\r\n";
}

// Two risers listed against their order, one storey with two dwellings, a manifold on riser B.
std::string proBuilding(const char* version) {
  // Ids tie the sections together: surfaces name risers 500 and 501, and the manifold names storey
  // 601. Surface 703 names 999, which no riser here has. Riser B's temperatures are 0:0, so the
  // 70:50 at the top has to stand in for them.
  return std::string("[PROJEKT]\r\n") + version +
         "[GEBAEUDE]\r\n[RootWarm]\r\nGD:70:50\r\n"
         "[STRANG]\r\nProEl:2:501:0:Strang B\r\nGD:0:0\r\n"
         "[FBHVERTEILER]\r\nProEl:7:801:0:Verteiler EG\r\nGD2:0:0:601\r\nExp:120.5:25:6:3000:0:0:0:4.5\r\n"
         "[ENDE_FBHVERTEILER]\r\n[ENDE_STRANG]\r\n"
         "[STRANG]\r\nProEl:1:500:0:Strang A\r\nGD:75:55\r\n[ENDE_STRANG]\r\n[ENDE_RootWarm]\r\n"
         "[BAUABSCHNITT]\r\n[GESCHOSS]\r\nProEl:1:601:0:EG\r\nGD:2.75\r\n" +
         proDwelling(proSurface(701, 500, 2)) +
         proDwelling(proSurface(702, 501, 1) + proSurface(703, 999, 1)) +
         "[ENDE_GESCHOSS]\r\n[ENDE_BAUABSCHNITT]\r\n[HKAUSLEGUNG]\r\nhkVentil:V1;V2\r\n[ENDE_HKAUSLEGUNG]\r\n"
         "[ENDE_GEBAEUDE]\r\n[ENDE_PROJEKT]\r\n";
}

std::string saveProFile(const ostest::TempDir& dir, const std::string& name, const std::string& text) {
  // Binary mode keeps the \r\n endings as written. The unnamed stream is closed at the end of the
  // statement, so the file is complete before its path is returned.
  std::ofstream(dir / name, std::ios::binary) << text;
  return dir / name;
}

}  // namespace

TEST(SchemeImportPro, ABuildingGivesRadiatorsManifoldsAndTheBoiler) {
  ostest::TempDir dir("pro");
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.Grid(p.scheme, 1, 2);
  // This symbol is there to be replaced: after a successful import the left side of riser 1 must
  // be empty.
  p.scheme.GetSymbol(tSymbolPos(0, 1, kLeft, 0)).SetBlockName("WZ");
  ASSERT_EQ(p.scheme.ImportProFile(saveProFile(dir, "haus.pro", proBuilding("VERSION:8\r\n"))), 1);

  EXPECT_EQ(p.scheme.GetStorey(0).Name, "EG");
  // The file gives the storey height in metres and the scheme holds millimetres: 2.75 becomes
  // 2750.
  EXPECT_EQ(p.scheme.GetStorey(0).Height, 2750);
  // Strang A comes second in the file but has order number 1, so it takes the first riser.
  EXPECT_EQ(p.scheme.GetStrangData(0).Name, "Strang A");
  EXPECT_EQ(p.scheme.GetStrangData(0).VLTemp, 75);
  EXPECT_EQ(p.scheme.GetStrangData(1).RLTemp, 50);

  const tStrangSide& left0 = p.scheme.GetStrang(0, 0).GetSide(kLeft);
  // One surface with count 2 gives two radiators sharing pin 701, and the boiler follows in slot
  // 2.
  ASSERT_EQ(left0.Symbols.GetSize(), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(left0.Symbols[i].BlockName, "Radiator1");
    EXPECT_EQ(left0.Symbols[i].Pin, 701);
    EXPECT_EQ(left0.Symbols[i].ConnSetName, "Set A");
    RadiatorRecord record;
    ASSERT_TRUE(record.FromBytes(left0.Symbols[i].Extra));
    EXPECT_EQ(record.heatOutput, 1500);
    EXPECT_EQ(schemerecord::text(record.connection), "VK");
  }
  EXPECT_EQ(left0.Symbols[2].BlockName, "X_KESSELKomponente_V");
  EXPECT_EQ(left0.Symbols[2].Slot, 2);
  EXPECT_EQ(p.scheme.Settings.ActualStrangInd, 0);

  EXPECT_TRUE(p.scheme.GetStrang(0, 1).GetSide(kLeft).Symbols.IsEmpty());
  const tStrangSide& right1 = p.scheme.GetStrang(0, 1).GetSide(kRight);
  // Surface 702 and the manifold make two; surface 703 adds nothing, as its riser is unknown.
  ASSERT_EQ(right1.Symbols.GetSize(), 2);
  EXPECT_EQ(right1.Symbols[0].Pin, 702);
  EXPECT_EQ(right1.Symbols[1].BlockName, "FHManifold");
  EXPECT_EQ(right1.Symbols[1].Pin, 801);
  FHManifoldRecord manifold;
  ASSERT_TRUE(manifold.FromBytes(right1.Symbols[1].Extra));
  EXPECT_EQ(manifold.totalOutlets, 6);
  EXPECT_EQ(manifold.dataFlag, 1);
  EXPECT_EQ(p.provider.modified, 1);
  EXPECT_EQ(ValveListDefault, "V1;V2");
  // The valve list is global and outlives this test, so it is emptied for the tests that run after
  // it.
  ValveListDefault.clear();
}

TEST(SchemeImportPro, OldUnreadableOrDamagedFilesChangeNothingOrNoMoreThanTheyHold) {
  ostest::TempDir dir("pro");
  const struct {
    const char* what;
    std::string text;
  } unfit[] = {{"too old", proBuilding("VERSION:7\r\n")},
               {"version no number", proBuilding("VERSION:x\r\n")},
               {"no building", "[PROJEKT]\r\nVERSION:8\r\n[ENDE_PROJEKT]\r\n"}};
  for (const auto& [what, text] : unfit) {
    SCOPED_TRACE(what);
    ProvidedScheme p(CStrangSchema::kHeating);
    p.provider.Grid(p.scheme, 1, 2);
    p.scheme.GetSymbol(tSymbolPos(0, 1, kLeft, 0)).SetBlockName("WZ");
    EXPECT_EQ(p.scheme.ImportProFile(saveProFile(dir, "alt.pro", text)), 0);
    // The symbol placed beforehand must survive, which shows that a refused file does not clear
    // the scheme first.
    EXPECT_EQ(p.scheme.GetStrang(0, 1).GetSide(kLeft).Symbols.GetSize(), 1);
    EXPECT_TRUE(p.scheme.GetStrang(0, 0).GetSide(kLeft).Symbols.IsEmpty());  // no boiler
    EXPECT_EQ(p.provider.modified, 0);
    EXPECT_EQ(p.scheme.ImportProFile(dir / "fehlt.pro"), 0);
  }

  // The first text breaks off just after the riser section, before any storey. The second has a
  // riser without numeric ids, an empty storey element and a count of two thousand million. The
  // third brings two storeys for a scheme that has one.
  const std::string damaged[] = {
      proBuilding("VERSION:8\r\n").substr(0, 300),
      "[P]\r\n[GEBAEUDE]\r\n[RootWarm]\r\n[STRANG]\r\nProEl:a:b\r\n[ENDE_STRANG]\r\n[ENDE_RootWarm]\r\n"
      "[BAUABSCHNITT]\r\n[GESCHOSS]\r\nProEl:\r\n" +
          proDwelling(proSurface(1, 0, 2000000000)) +
          "[ENDE_GESCHOSS]\r\n[ENDE_BAUABSCHNITT]\r\n[ENDE_GEBAEUDE]\r\n[ENDE_P]\r\n",
      "[P]\r\n[GEBAEUDE]\r\n[BAUABSCHNITT]\r\n[GESCHOSS]\r\n[ENDE_GESCHOSS]\r\n[GESCHOSS]\r\n[ENDE_GESCHOSS]"
      "\r\n"
      "[ENDE_BAUABSCHNITT]\r\n[ENDE_GEBAEUDE]\r\n[ENDE_P]\r\n",
  };
  for (const std::string& text : damaged) {
    ProvidedScheme p(CStrangSchema::kHeating);
    p.provider.Grid(p.scheme, 1, 1);
    // The return value is left open here; what counts is that the storey count stays at 1 and the
    // number of symbols stays bounded.
    p.scheme.ImportProFile(saveProFile(dir, "kaputt.pro", text));
    EXPECT_EQ(p.scheme.GetStoreyCount(), 1);
    EXPECT_LE(p.scheme.GetStrang(0, 0).GetSide(kLeft).Symbols.GetSize(), 1001);
  }
}
