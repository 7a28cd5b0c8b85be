/*
 * Exercises the operations the desktop offers to the CAD side: flags and trees of project
 * elements, the print layout folder and the creation of default radiators. Most tests build a
 * small project with the fixture, call an exports object made with a null CAD pointer, and read
 * the result back from the project's elements. Trees come back through an out parameter and belong
 * to the caller, so each is put into a unique_ptr.
 */
#include "DataTree.h"
#include "DeskExports.h"
#include "DeskFixture.h"
#include "StrangSchemaIO.h"
#include "groundwork/Services.h"

using desktest::DeskTest;

namespace {
// The four letters are packed with the first in the lowest byte: G, E, B, D are 0x47, 0x45, 0x42,
// 0x44, which gives 0x44424547. The static_assert in the first test pins this order.
constexpr uint32_t kGebd = gw::AttributeKey("GEBD");
constexpr uint32_t kSplt = gw::AttributeKey("SPLT");
}  // namespace

TEST_F(DeskTest, BuildingFlagMarksSplitSurfaces) {
  Start(1);
  static_assert(kGebd == 0x44424547 && kSplt == 0x544C5053);
  gw::CElement* building = Building(1, 1);
  gw::CElement* room = Room(building->children[0]->children[0].get(), "W1", "Bad");
  gw::CElement* twoParts = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, "HK 1"));
  gw::CElement* onePart = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, "HK 2"));
  // The value under this key decides about the split mark: with 2 SetBuildingFlag also writes SPLT
  // as -1, with 1 it leaves SPLT out. GEBD is set in both cases.
  gw::SetAttribute(*twoParts, 0x7A7A7A94, 2);
  gw::SetAttribute(*onePart, 0x7A7A7A94, 1);
  desknet::CBqHeatingDeskImpl exports(nullptr);
  exports.SetBuildingFlag(twoParts->id, 1);
  exports.SetBuildingFlag(onePart->id, 1);
  // An id without an element must simply be passed over.
  exports.SetBuildingFlag(123456, 1);
  EXPECT_EQ(gw::GetAttribute(*twoParts, kSplt), -1);
  EXPECT_EQ(gw::GetAttribute(*twoParts, kGebd), 1);
  // Asks the attribute map itself, since the entry must be missing and not merely hold some
  // default.
  EXPECT_FALSE(onePart->attributes.count(kSplt));
  EXPECT_EQ(exports.GetBuildingFlag(onePart), 1);
  EXPECT_EQ(exports.GetBuildingFlag(room), 0);
}

TEST_F(DeskTest, ElementTreeOfASurfaceNamesItsRoom) {
  Start(1);
  gw::CElement* building = Building(1, 1);
  gw::CElement* room = Room(building->children[0]->children[0].get(), "W1", "Bad");
  room->number = 3;
  CProNodeBase roomData("Raum");
  // Stored with six decimals; the leaf expected below has the trailing zeros cut, "21.500000"
  // becoming "21.5" behind the room's number and name.
  roomData.AddAtt("Wert", "21.500000");
  gw::SetElementData(*room, &roomData);
  gw::CElement* surface = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, "HK 1"));
  desknet::CBqHeatingDeskImpl exports(nullptr);
  CNode* tree = nullptr;
  // A room is not a surface: the call fails and must leave the out parameter null.
  EXPECT_FALSE(exports.GetElementTree(room, tree));
  EXPECT_EQ(tree, nullptr);
  ASSERT_TRUE(exports.GetElementTree(surface, tree));
  std::unique_ptr<CNode> owned(tree);
  CLeaf* leaf = owned->FindLeaf("Room");
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf->GetRawData(), "3:Bad:21.5");
  // Not in a room: no leaf.
  gw::CElement* loose = gw::InsertChildAt(*building, gw::NewElement(gw::kProHeizflaeche, "HK 9"));
  ASSERT_TRUE(exports.GetElementTree(loose, tree));
  // The second call has overwritten tree while owned still held the first one; reset frees the
  // first and takes the second, after which leaf is no longer valid.
  owned.reset(tree);
  EXPECT_FALSE(owned->FindLeaf("Room"));
}

// The project's root, which keeps no data of its own, hands the scheme its building as a building file
// holds it: the scheme built from it has the room's radiator beside its riser on its storey, linked to
// its element, the storey's own height and the riser's temperatures.
TEST_F(DeskTest, PlainTreeOfTheProjectBuildsTheSchemeOfItsBuilding) {
  Start(1);
  gw::CElement* building = Building(2, 1);
  gw::CElement* storey = building->children[0]->children[1].get();
  // The storey below ends at 3.0 m, so 5.8 - 3.0 = 2.8 m gives the height of 2800 mm expected at
  // the end. The fixture's own level of 6.0 would give 3000.
  storey->upperLevel = 5.8;
  gw::CElement* riser = desknet::GetRiserElement(0);
  riser->supplyTemp = 70;
  riser->returnTemp = 55;
  gw::CElement* surface =
      gw::InsertChildAt(*Room(storey, "W1", "Bad"), gw::NewElement(gw::kProHeizflaeche, "HK 1"));
  CProNodeBase data("HEIZFLAECHE");
  // Two links by id: ProEl names the surface the symbol is pinned to, GD the riser it hangs on.
  data.AddAtt("ProEl", ("1:" + std::to_string(surface->id) + ":0:HK 1").c_str());
  data.AddAtt("GD", ("::" + std::to_string(riser->id) + ":1:600:800:100").c_str());
  gw::SetElementData(*surface, &data);
  desknet::CBqHeatingDeskImpl exports(nullptr);
  CNode* tree = nullptr;
  ASSERT_TRUE(exports.GetPlainElementTree(&gw::ProjectElement(), tree));
  std::unique_ptr<CNode> owned(tree);
  CStrangSchema scheme;
  scheme.New(CStrangSchema::kHeating);
  // The scheme needs its riser and both storeys before the import, as the test fills an existing
  // grid. GetStrang takes the storey first, so (1, 0) is the upper storey at the only riser.
  scheme.InsertStrang(0);
  scheme.InsertStorey(0);
  scheme.InsertStorey(1);
  ASSERT_TRUE(scheme.ImportProTree(*owned));
  const auto& side = scheme.GetStrang(1, 0).GetSide(SchemaData::kLeft);
  ASSERT_EQ(side.Symbols.GetSize(), 1);
  EXPECT_EQ(side.Symbols[0].Pin, surface->id);
  EXPECT_TRUE(scheme.GetStrang(0, 0).GetSide(SchemaData::kRight).Symbols.IsEmpty());
  EXPECT_EQ(scheme.GetStorey(1).Height, 2800);
  EXPECT_EQ(scheme.GetStrangData(0).VLTemp, 70);
  EXPECT_EQ(scheme.GetStrangData(0).RLTemp, 55);
}

TEST_F(DeskTest, PrintLayoutFolder) {
  Start(0);
  // The data folder is a global setting. It is put back at the end, and the checks between are
  // EXPECTs so that a mismatch does not skip that.
  const std::string data = gw::GetDataFolder();
  gw::SetDataFolder("/data/");
  const struct {
    // A path with a drive or a server name is taken as it stands. Anything else is put below
    // PrintLayouts in the data folder, and an empty setting gives that folder with its closing
    // backslash.
    std::string setting, folder;
  } cases[] = {{"D:\\x\\y.bmp", "D:\\x\\y.bmp"},
               {"\\\\srv\\x\\y.bmp", "\\\\srv\\x\\y.bmp"},
               {"y.bmp", "/data/PrintLayouts\\y.bmp"},
               {"", "/data/PrintLayouts\\"}};
  for (const auto& c : cases) {
    gw::SetPrintLayoutSetting(c.setting);
    EXPECT_EQ(desknet::DeskBaseOperations::GetPrintLayoutFolder(), c.folder) << c.setting;
  }
  gw::SetDataFolder(data);
}

TEST_F(DeskTest, DefaultRadiatorOnAStoreyWithoutFlats) {
  Start(1);
  gw::CElement* building = Building(2, 2);
  gw::CElement* storey = building->children[0]->children[1].get();
  desknet::CBqHeatingDeskImpl exports(nullptr);
  const std::string id = exports.CreateDefaultRadiator(1, 1, 11, 22, 33, 44, 1.25);
  // The storey had no flat, so the call must have made one flat with one room to hold the
  // radiator.
  ASSERT_EQ(storey->children.size(), 1u);
  gw::CElement* flat = storey->children[0].get();
  ASSERT_EQ(flat->kind, gw::kProWohnung);
  ASSERT_EQ(flat->children.size(), 1u);
  gw::CElement* room = flat->children[0].get();
  gw::CElement* riser = desknet::GetRiserElement(1);
  ASSERT_EQ(gw::CreateDefHkRequests().size(), 1u);
  // The request carries the arguments in another order than the call: 11, 22, 33, 44 come out as
  // 44, 22, 11, 33, behind the ids of room and riser.
  EXPECT_EQ(gw::CreateDefHkRequests()[0],
            std::to_string(room->id) + ":" + std::to_string(riser->id) + ":44:22:11:33:1.25");
  ASSERT_EQ(room->children.size(), 1u);
  EXPECT_EQ(id, std::to_string(room->children[0]->id));
  EXPECT_EQ(room->children[0]->children[0]->linkedId, riser->id);
  // Index 5 lies beyond the two storeys and two risers, and the answer is an empty id.
  EXPECT_EQ(exports.CreateDefaultRadiator(5, 0, 1, 2, 3, 4, 0), "");
}

// Without building, section, storeys or risers, and for ids no element has, every operation leaves
// the project as it is and answers its default.
TEST_F(DeskTest, MissingElementsChangeNothingAndGiveDefaults) {
  Start(1);
  // The project's whole text is taken before and after; comparing the two catches a change
  // anywhere in it, not just in the elements a call names.
  std::string before;
  ASSERT_TRUE(gw::GetProjekt().StoreToText(before));
  desknet::CStrangSchemaBqImpl& provider = desknet::SchemeProvider();
  EXPECT_EQ(provider.GetStoreyCount(), 0);
  EXPECT_EQ(provider.GetStrangCount(), 0);
  // Compares addresses: a missing storey is answered with the one shared default record.
  EXPECT_EQ(&provider.GetStoreyData(0), &desknet::CStrangSchemaBqImpl::DefaultStorey());
  provider.RemoveStorey(0);
  provider.DeleteElement(0);
  provider.SetElementName(0, "x");
  EXPECT_EQ(provider.ConnectSymbols({0, 0, 0, 0}, {1, 0, 0, 0}), 0);
  desknet::CBqHeatingDeskImpl exports(nullptr);
  exports.LinkElementToRiser(4711, 0);
  exports.SetElementText(4711, "x");
  exports.SetBuildingFlag(4711, 1);
  EXPECT_TRUE(exports.QueryElementState(4711));
  CArrayEx<CNode*> trees;
  exports.GetVerteilerTrees(3, trees);
  EXPECT_EQ(trees.GetSize(), 0);
  // An unlikely start value, to show that a failed call does not write the index.
  int index = -7;
  EXPECT_FALSE(exports.GetStoreyIndex(nullptr, index));
  EXPECT_EQ(index, -7);
  CNode* tree = nullptr;
  EXPECT_FALSE(exports.GetPlainElementTree(nullptr, tree));
  EXPECT_FALSE(exports.GetElementTree(nullptr, tree));
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(exports.CreateDefaultRadiator(0, 0, 1, 2, 3, 4, 0.5), "");
  EXPECT_TRUE(gw::CreateDefHkRequests().empty());
  desknet::SyncProjectElements(0);
  desknet::SyncProjectElements(1);
  app->OnProjectLoaded();
  std::string after;
  ASSERT_TRUE(gw::GetProjekt().StoreToText(after));
  EXPECT_EQ(after, before);
}
