/*
 * Checks how schemes are stored, both as text files and as nodes of a project tree, and how they
 * are read back. A shared helper fills a heating scheme with one of many kinds of record, and the
 * file tests write it, load it and compare text or fields. Further tests feed hand-written trees
 * to the readers to pin down older leaf names, the upgrade of files without a version, and damaged
 * input. Where a load meets a scheme that already has a provider, the tests also check which side
 * wins: refused files change nothing, accepted ones set the counts but keep project data.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "DataTree.h"
#include "FHManifoldRecord.h"
#include "RadiatorRecord.h"
#include "SchemeNodes.h"
#include "SchemeProvider.h"
#include "StrangSchemaIO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

std::string schemeFileText(const std::string& path) {
  // Binary mode keeps the CR LF pairs as they are on platforms that translate line ends in text
  // mode, so the format can be compared byte by byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::unique_ptr<CNode> schemeTreeOf(const std::string& text) {
  std::unique_ptr<CNode> tree;
  // EXPECT and not ASSERT, because gtest's fatal checks cannot be used in a function that returns
  // a value. After a failed parse the tree may be null.
  EXPECT_EQ(TreeItems::ReadFromString(text, tree, 1), 1) << text;
  return tree;
}

std::string schemeNodeText(const CNode& node) {
  std::string text;
  node.WriteToString(text, false, false, true, 0, ':');
  return text;
}

// Two storeys by two risers with a symbol of every kind of record.
void fillFileScheme(ProvidedScheme& p) {
  // The grid must exist before any cell is filled, since the positions below refer to its storeys
  // and risers.
  p.provider.Grid(p.scheme, 2, 2);
  p.scheme.GetStorey(0).Height = 2750;
  p.scheme.GetStorey(1).Abhangdecke = 200;
  p.scheme.GetStrangData(1).VLTemp = 70;
  p.scheme.GetStrangData(1).Section.Length = 2.5;
  p.scheme.GetStrangData(0).Valves[2] = 0;
  // The colon also separates key and value in the file, so this name, the room name and the
  // settings below show that only the first colon of a line splits it. The umlaut exercises the
  // UTF-8 output.
  p.scheme.GetStrangData(0).VentBlockName = "Entlüfter:A";
  // GetSymbol adds a symbol when the slot has none, so naming a position is enough to create it.
  tSymbol& radiator = p.scheme.GetSymbol(tSymbolPos(0, 0, kLeft, 0));
  radiator.SetBlockName("Radiator1");
  radiator.ConnMode = 1;
  radiator.Pin = 12;
  radiator.Hdl2d = "2F";
  RadiatorRecord record;
  schemerecord::setText(record.roomNumber, "1.02");
  schemerecord::setText(record.roomName, "Bad: oben");
  schemerecord::setText(record.connection, "VK");
  record.heatOutput = 950;
  record.massFlow = 40.5;
  radiator.Extra = record.ToBytes();
  radiator.Section0.Length = 1.25;
  radiator.Section1.Dim[0] = 3;
  radiator.xData = "[xData]\r\nKEY:1\r\n[ENDE_xData]\r\n";
  tSymbol pump;
  pump.Slot = 0;
  pump.SetBlockName("H_PUMPE");
  radiator.SetSubElement(pump);
  tSymbol& manifold = p.scheme.GetSymbol(tSymbolPos(1, 1, kRight, 3));
  manifold.SetBlockName("FHManifold");
  FHManifoldRecord m;
  schemerecord::setText(m.name, "Verteiler Süd");
  m.circuits = m.totalOutlets = 6;
  m.dataFlag = 1;
  manifold.Extra = m.ToBytes();
  p.scheme.GetSymbol(tSymbolPos(1, 1, kRight, 4)).SetBlockName("X_TE_SIB_V");
  p.scheme.GetSymbol(tSymbolPos(1, 1, kRight, 4)).HotWaterTank().Pump = 2;
  p.scheme.GetSymbol(tSymbolPos(1, 0, kLeft, 1)).SetBlockName("GasMeter");
  p.scheme.GetSymbol(tSymbolPos(1, 0, kLeft, 1)).GasMeterData().Form = 1;
  p.scheme.AddConsumUnit("Wohnung 1");
  p.scheme.Settings.ModuleConfig = "1:1:1:1:6:0:0:0:300";
  p.scheme.Settings.DeactivatedList = "K#M:1:0;";
  p.scheme.Settings.STRV = "[STRV1]\r\nA:1\r\n[ENDE_STRV1]\r\n";
  p.scheme.Settings.STRVText = "Ventil;DN15";
  p.scheme.Settings.LabelTextHeight = 3.5;
  p.scheme.Settings.MaterialList = "Cu";
  p.scheme.Settings.MatIndStarr = 2;
}

}  // namespace

TEST(SchemeFile, WritesUtf8WithMarkCrLfAndNoIndentAndReadsBackByteEqual) {
  ostest::TempDir dir("scheme");
  ProvidedScheme p(CStrangSchema::kHeating);
  fillFileScheme(p);
  const std::string path = dir / "Haus_HZ.scheme";
  ASSERT_TRUE(p.scheme.WriteToFile(path));
  const std::string first = schemeFileText(path);
  // The text must begin with the UTF-8 byte order mark, followed at once by the root and its
  // leaves.
  EXPECT_EQ(first.rfind("\xEF\xBB\xBF[Root]\r\nNetType:1\r\nVersion:1\r\n[Storey]\r\n", 0), 0u) << first;
  EXPECT_EQ(first.find('\t'), std::string::npos);
  EXPECT_NE(first.find("ModuleConfig:1:1:1:1:6:0:0:0:300\r\n"), std::string::npos);

  // Reading into the same scheme and writing again must give identical bytes, so nothing may be
  // lost, reordered or reformatted on the way in.
  ASSERT_EQ(p.scheme.ReadFromFile(path), CStrangSchema::kRead);
  ASSERT_TRUE(p.scheme.WriteToFile(path));
  EXPECT_EQ(schemeFileText(path), first);

  // Equal bytes alone would not reveal a field that neither write put out, so the values set by
  // fillFileScheme are also checked one by one.
  const tSymbol& radiator = p.scheme.GetSymbol(tSymbolPos(0, 0, kLeft, 0));
  RadiatorRecord record;
  ASSERT_TRUE(record.FromBytes(radiator.Extra));
  EXPECT_EQ(schemerecord::text(record.roomName), "Bad: oben");
  EXPECT_EQ(record.massFlow, 40.5);
  EXPECT_EQ(radiator.xData, "[xData]\r\nKEY:1\r\n[ENDE_xData]\r\n");
  ASSERT_TRUE(radiator.HasConnection());
  EXPECT_EQ(radiator.SubElements->Symbols[0].Type, Symbol::kPump);
  EXPECT_EQ(p.scheme.GetStrangData(0).VentBlockName, "Entlüfter:A");
  EXPECT_EQ(p.scheme.Settings.ModuleConfig, "1:1:1:1:6:0:0:0:300");
  EXPECT_EQ(p.scheme.Settings.DeactivatedList, "K#M:1:0;");
  EXPECT_EQ(p.scheme.Settings.STRVText, "Ventil;DN15");
  EXPECT_EQ(p.scheme.Settings.STRV, "[STRV1]\r\nA:1\r\n[ENDE_STRV1]\r\n");
}

TEST(SchemeFile, NodesWriteOnlyWhatDiffersFromTheDefaults) {
  // The lambdas capture nothing, which lets them convert to the plain function pointer in write.
  struct Case {
    void (*write)(CNode&);
    const char* text;
  } cases[] = {
      {[](CNode& n) { SchemeNodes::WriteSettings(n, tSchemeSettings()); },
       "[Settings]\r\nSymbolDist:0.6\r\n[ENDE_Settings]\r\n"},
      {[](CNode& n) {
         // The slot is not a leaf of its own but the name of the section, so an otherwise empty
         // symbol still writes [4].
         tSymbol empty;
         empty.Slot = 4;
         SchemeNodes::WriteSymbol(n, empty, SchemeNodes::Form::kFile);
       },
       "[4]\r\n[ENDE_4]\r\n"},
      {[](CNode& n) { SchemeNodes::WriteStrangData(n, tStrangData(), SchemeNodes::Form::kFile); },
       "[StrangData]\r\nMediumKeys:\r\n[ENDE_StrangData]\r\n"},
      {[](CNode& n) {
         // In the project form Name and Height are left out although they are set; only LayerKey
         // remains.
         tStorey storey;
         storey.Name = "Erdgeschoss";
         storey.Height = 2750;
         storey.LayerKey = "EG";
         SchemeNodes::WriteStorey(n, storey, SchemeNodes::Form::kProject);
       },
       "[Storey]\r\nLayerKey:EG\r\n[ENDE_Storey]\r\n"},
      {[](CNode& n) {
         // The zeros ahead of the 4 have to be written, because the place in the list decides
         // which Dim a value belongs to.
         tSection section;
         section.Dim[2] = 4;
         section.UseDefaultMat = 0;
         SchemeNodes::WriteSection(n, section, "Section");
       },
       "[Section]\r\nUseDefaultMat:0\r\nDim:0:0:4\r\n[ENDE_Section]\r\n"},
  };
  for (const Case& c : cases) {
    CNode root;
    c.write(root);
    ASSERT_EQ(root.NrOfChildren(), 1u);
    EXPECT_EQ(schemeNodeText(*root.GetChild(0)), c.text);
  }
}

TEST(SchemeFile, OlderSymbolLeavesAndShortLeavesRead) {
  // B, D and BogVer are accepted for the block name, the length of Section0 and the 90 degree bend
  // count of Section1. The type follows from the block name. The length stays 1500, since ReadSide
  // does not convert units.
  auto side = schemeTreeOf("[L]\r\n[3]\r\nB:TPeace_90\r\nD:1500\r\nBogVer:2\r\n[ENDE_3]\r\n[ENDE_L]\r\n");
  tStrangSide read(kLeft);
  SchemeNodes::ReadSide(*side, read);
  ASSERT_EQ(read.Symbols.GetSize(), 1);
  EXPECT_EQ(read.Symbols[0].Slot, 3);
  EXPECT_EQ(read.Symbols[0].BlockName, "TPeace_90");
  EXPECT_EQ(read.Symbols[0].Type, Symbol::kTPiece);
  EXPECT_EQ(read.Symbols[0].Section0.Length, 1500);
  EXPECT_EQ(read.Symbols[0].Section1.AddBend90Count, 2);

  auto section = schemeTreeOf("[Section]\r\nDim:5:6\r\n[ENDE_Section]\r\n");
  tSection dims;
  // The leaf holds two values only, so this 9 must survive while the first two are overwritten.
  dims.Dim[2] = 9;
  SchemeNodes::ReadSection(*section, dims);
  EXPECT_EQ(dims.Dim[0], 5);
  EXPECT_EQ(dims.Dim[1], 6);
  EXPECT_EQ(dims.Dim[2], 9);
}

TEST(SchemeFile, VersionZeroGetsMetresAndAHouseConnection) {
  // The text has no Version leaf, which makes it version 0. For net type 0 lengths are divided by
  // 1000, so 2000 becomes 2.0 and 3000 becomes 3.0. The riser data stands after the storeys here
  // and before them in the next text; both orders must read.
  const char* withHeater =
      "[Root]\r\nNetType:0\r\n[Storey]\r\n[Strang]\r\n[L]\r\n[0]\r\nBlockName:WWB_Direkt\r\nD:2000\r\n[ENDE_"
      "0]\r\n"
      "[1]\r\nBlockName:WZ\r\n[ENDE_1]\r\n[ENDE_L]\r\n[ENDE_Strang]\r\n[ENDE_Storey]\r\n"
      "[StrangData]\r\nD:3000\r\n[ENDE_StrangData]\r\n[ENDE_Root]\r\n";
  CStrangSchema scheme;
  ASSERT_EQ(scheme.ReadTree(schemeTreeOf(withHeater).get()), CStrangSchema::kRead);
  const tStrangSide& left = scheme.GetStrang(0, 0).GetSide(kLeft);
  ASSERT_EQ(left.Symbols.GetSize(), 3);
  // The house connection goes in right behind the heater WWB_Direkt in slot 0 and takes slot 1,
  // which pushes WZ from slot 1 to 2.
  EXPECT_EQ(left.Symbols[1].BlockName, "HouseConnection");
  EXPECT_EQ(left.Symbols[1].Slot, 1);
  EXPECT_EQ(left.Symbols[2].Slot, 2);
  EXPECT_DOUBLE_EQ(left.Symbols[0].Section0.Length, 2.0);
  EXPECT_DOUBLE_EQ(scheme.GetStrangData(0).Section.Length, 3.0);

  const char* withoutHeater =
      "[Root]\r\nNetType:0\r\n[StrangData]\r\n[ENDE_StrangData]\r\n[Storey]\r\n[Strang]\r\n[L]\r\n[0]\r\n"
      "BlockName:WZ\r\n[ENDE_0]\r\n[ENDE_L]\r\n[ENDE_Strang]\r\n[ENDE_Storey]\r\n[ENDE_Root]\r\n";
  // The second read replaces the content of the first, so the side is looked up afresh. Without a
  // heater the house connection takes slot 0 and WZ moves to 1.
  ASSERT_EQ(scheme.ReadTree(schemeTreeOf(withoutHeater).get()), CStrangSchema::kRead);
  const tStrangSide& first = scheme.GetStrang(0, 0).GetSide(kLeft);
  ASSERT_EQ(first.Symbols.GetSize(), 2);
  EXPECT_EQ(first.Symbols[0].BlockName, "HouseConnection");
  EXPECT_EQ(first.Symbols[1].Slot, 1);

  // Net type 1 is exempt from the upgrade: its length of 3000 stays as written even without a
  // version.
  const char* heating =
      "[Root]\r\nNetType:1\r\n[StrangData]\r\nD:3000\r\n[ENDE_StrangData]\r\n[ENDE_Root]\r\n";
  CStrangSchema heatingScheme;
  ASSERT_EQ(heatingScheme.ReadTree(schemeTreeOf(heating).get()), CStrangSchema::kRead);
  EXPECT_EQ(heatingScheme.GetStrangData(0).Section.Length, 3000);
}

TEST(SchemeFile, ALoadThatIsRefusedLeavesSchemeAndProviderAsTheyWere) {
  ostest::TempDir dir("scheme");
  ProvidedScheme p(CStrangSchema::kHeating);
  fillFileScheme(p);
  // Taken before any load, this text is what the scheme must still produce after each refused
  // file.
  std::string before;
  p.scheme.WriteToString(before, true);

  ProvidedScheme gas(CStrangSchema::kGas);
  gas.provider.Grid(gas.scheme, 5, 1);
  ASSERT_TRUE(gas.scheme.WriteToFile(dir / "gas.scheme"));
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(dir / "label.lbl") << "[ETIKETTEN]\r\nA:1\r\n[ENDE_ETIKETTEN]\r\n";
  std::ofstream(dir / "broken.scheme") << "[Root]\r\nNetType:1\r\n[Storey]\r\n";

  // One file for each way to fail: another net type, another root, a missing end mark and no file
  // at all.
  for (const char* name : {"gas.scheme", "label.lbl", "broken.scheme", "missing.scheme"}) {
    const int result = p.scheme.ReadFromFile(dir / name);
    EXPECT_NE(result, CStrangSchema::kRead) << name;
    std::string after;
    p.scheme.WriteToString(after, true);
    EXPECT_EQ(after, before) << name;
    // The gas scheme has a 5 by 1 grid, so a provider resized before the net type was checked
    // would show here.
    EXPECT_EQ(p.provider.storeys.GetSize(), 2);
  }
  EXPECT_EQ(p.scheme.ReadFromFile(dir / "gas.scheme"), CStrangSchema::kOtherNetType);
}

TEST(SchemeFile, AnAcceptedLoadBringsTheProviderToTheFilesCountsKeepingProjectNames) {
  ostest::TempDir dir("scheme");
  ProvidedScheme source(CStrangSchema::kHeating);
  fillFileScheme(source);
  source.scheme.InsertStorey(2);
  source.scheme.GetStorey(2).Bodenaufbau = 80;
  ASSERT_TRUE(source.scheme.WriteToFile(dir / "a.scheme"));

  ProvidedScheme target(CStrangSchema::kHeating);
  // Starting from 1 by 4, the provider has to grow in one direction and shrink in the other to
  // reach the file's three storeys and two risers.
  target.provider.Grid(target.scheme, 1, 4);
  target.scheme.GetStorey(0).Name = "Souterrain";
  ASSERT_EQ(target.scheme.ReadFromFile(dir / "a.scheme"), CStrangSchema::kRead);
  ASSERT_EQ(target.provider.storeys.GetSize(), 3);
  ASSERT_EQ(target.provider.risers.GetSize(), 2);
  EXPECT_EQ(target.scheme.GetStorey(0).Name, "Souterrain");
  EXPECT_EQ(target.scheme.GetStorey(2).Bodenaufbau, 80);
  EXPECT_EQ(target.scheme.GetStorey(1).Abhangdecke, 200);
  EXPECT_EQ(target.scheme.GetStrang(1, 1).GetSide(kRight).Symbols.GetSize(), 2);
  EXPECT_EQ(target.scheme.GetStrangData(1).Section.Length, 2.5);
  // The source scheme had 70 here. The target keeps its own 0, because the temperature belongs to
  // the project like the storey name, while the section length above comes from the file.
  EXPECT_EQ(target.scheme.GetStrangData(1).VLTemp, 0);
  EXPECT_EQ(target.scheme.ConsumUnits.GetSize(), 1);
}

TEST(SchemeProjectNodes, RecordsSurviveTheProjectNodeWithoutTheElementsData) {
  CProNodeBase parent("Project");
  tStorey storey;
  storey.Name = "Erdgeschoss";
  storey.Height = 2750;
  storey.LayerKey = "EG";
  storey.Cells.SetSize(1);
  storey.Cells[0].GetSide(kRight).GetSymbol(2).SetBlockName("WZ");
  CProNodeBase* node = StrangSchemaIO::AddStoreyNode(&parent, storey);
  ASSERT_EQ(parent.NrOfNodes(), 1);
  // Name and Height belong to the project's own element, so the node must not carry a second copy
  // that could contradict it.
  EXPECT_EQ(node->FindAtt("Name"), nullptr);
  EXPECT_EQ(node->FindAtt("Height"), nullptr);
  tStorey read;
  ASSERT_TRUE(StrangSchemaIO::ReadStoreyNode(node, read));
  EXPECT_EQ(read.LayerKey, "EG");
  // The symbol is the first in the list but keeps slot 2; the index in Symbols and the slot are
  // different things.
  EXPECT_EQ(read.Cells[0].GetSide(kRight).Symbols[0].Slot, 2);

  tSchemeSettings settings;
  settings.ModuleConfig = "1:1:1:1:6:0:0:0:300";
  settings.DeactivatedList = "K#M:1:0;";
  settings.STRVText = "a\tb";
  settings.CatId = "Zeile 1\r\nZeile 2";
  tSchemeSettings back;
  ASSERT_TRUE(StrangSchemaIO::ReadSettingsNode(StrangSchemaIO::AddSettingsNode(&parent, settings), back));
  EXPECT_EQ(back.ModuleConfig, settings.ModuleConfig);
  EXPECT_EQ(back.DeactivatedList, settings.DeactivatedList);
  // A tab does not survive the node and comes back as a semicolon, whereas the line break in CatId
  // is preserved.
  EXPECT_EQ(back.STRVText, "a;b");
  EXPECT_EQ(back.CatId, settings.CatId);

  tStrangData data;
  data.Name = "Nord";
  data.VLTemp = 55;
  data.MediumKeys.Add("VL");
  data.MediumKeys.Add("RL");
  data.Filter = 1;
  tStrangData dataBack;
  // Set before reading to show that the reader leaves fields alone which the node does not hold.
  // VLTemp was 55 in data but is not stored either, so it stays 0.
  dataBack.Name = "kept";
  ASSERT_TRUE(StrangSchemaIO::ReadStrangDataNode(StrangSchemaIO::AddStrangDataNode(&parent, data), dataBack));
  EXPECT_EQ(dataBack.Name, "kept");
  EXPECT_EQ(dataBack.VLTemp, 0);
  EXPECT_EQ(joinStrings(dataBack.MediumKeys, "+"), "VL+RL");
  EXPECT_EQ(dataBack.Filter, 1);

  tConsumUnit unit{4, "Bad", {}};
  tConsumUnit unitBack;
  ASSERT_TRUE(StrangSchemaIO::ReadConsumUnitNode(StrangSchemaIO::AddConsumUnitNode(&parent, unit), unitBack));
  EXPECT_EQ(unitBack.Id, 4);
  EXPECT_EQ(unitBack.Name, "Bad");

  // Null input is answered with null or false and must not crash, for the converters, the reader
  // and a missing parent alike.
  EXPECT_EQ(StrangSchemaIO::ConvertToProNode(nullptr), nullptr);
  EXPECT_EQ(StrangSchemaIO::ConvertToTreeItems(nullptr), nullptr);
  EXPECT_FALSE(StrangSchemaIO::ReadStoreyNode(nullptr, read));
  EXPECT_EQ(StrangSchemaIO::AddConsumUnitNode(nullptr, unit), nullptr);
}

TEST(SchemeProjectNodes, DamagedNodesGiveNoMoreRecordsThanTheyHold) {
  // The damage covers a slot name that is no number with an empty record, a word and blanks where
  // numbers belong, and a manifold record cut off after two values with empty sub-elements.
  const char* texts[] = {
      "[Storey]\r\n[Strang]\r\n[L]\r\n[x]\r\nBlockName:Radiator1\r\nRadiatorData:\r\n[ENDE_x]\r\n[ENDE_L]\r\n"
      "[ENDE_Strang]\r\n[ENDE_Storey]\r\n",
      "[Storey]\r\nBodenaufbau:abc\r\n[Strang]\r\nPipesPos:\r\n[Section]\r\nDim:::\r\n[ENDE_Section]\r\n"
      "[ENDE_Strang]\r\n[ENDE_Storey]\r\n",
      "[Storey]\r\n[Strang]\r\n[R]\r\n[1]\r\nBlockName:FHManifold\r\nFHManifoldData:1:2\r\n[SubElements]\r\n"
      "[ENDE_SubElements]\r\n[ENDE_1]\r\n[ENDE_R]\r\n[ENDE_Strang]\r\n[ENDE_Storey]\r\n",
  };
  for (const char* text : texts) {
    ProNodePtr node = ProNodeFromText(text);
    ASSERT_TRUE(node) << text;
    tStorey storey;
    // Damaged values do not make the read fail; the storey is still accepted.
    ASSERT_TRUE(StrangSchemaIO::ReadStoreyNode(node.get(), storey));
    // Each text holds one cell and at most one symbol. The upper bounds leave open whether a
    // damaged symbol is kept or dropped, but rule out extra ones.
    EXPECT_LE(storey.Cells.GetSize(), 1);
    int symbols = 0;
    for (const tStrang& cell : storey.Cells)
      for (const tStrangSide& side : cell.Sides) symbols += side.Symbols.GetSize();
    EXPECT_LE(symbols, 1);
  }
}
