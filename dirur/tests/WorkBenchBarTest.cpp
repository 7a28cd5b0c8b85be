#include "Fixture.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/Clipboard.h"

#include <gtest/gtest.h>

namespace dirur::test {
namespace {

struct RecordingModule : gw::CZyExtensionModule {
  void OnActivation(uint32_t id, bool on) override { notices.push_back({id, on}); }
  std::vector<std::pair<uint32_t, bool>> notices;
};

class WorkBenchBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetWorkBench().Reset();
    gw::GetCentralObject().NewProject();
    gw::GetProjekt().Empty();
    gw::ClearViewParams();
    gw::CProject& building = gw::GetCentralObject().Project();
    building.AddElement(0, 1, 4500, "Haus");
    building.AddElement(1, 2, 4501, "EG");
    building.AddElement(2, 3, 4502, "Küche");
  }
  void TearDown() override {
    GetWorkBench().Reset();
    gw::ClearViewParams();
    gw::GetProjekt().Empty();
  }
  CWorkBenchTabInfo* Tab(const std::string& caption, uint32_t key, int32_t visibility,
                         gw::CElement* root = nullptr) {
    auto info = std::make_unique<CWorkBenchTabInfo>();
    info->caption = caption;
    info->key = key;
    info->visibility = visibility;
    info->root = root;
    CWorkBenchTabInfo* raw = info.get();
    bench.AddTab(std::move(info));
    return raw;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (auto& t : bench.Tabs()) out.push_back(t->caption);
    return out;
  }
  gw::CElement& Building() { return gw::GetProjekt().Root(gw::CProjekt::kBuilding); }
  CWorkBenchBar& bench = GetWorkBench();
};

TEST_F(WorkBenchBarTest, TabsSortByKeyAndCountTheirVisibility) {
  Tab("a", 8, 1);
  Tab("b", 8, 1);
  Tab("c", 4, 1);
  Tab("d", 0, -1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"d", "c", "a", "b"}));
  EXPECT_EQ(bench.FindTab(8), 2);
  // Count 0 arrives hidden; -1 never hides.
  Tab("e", 8192, 0);
  EXPECT_FALSE(bench.IsTabVisible(8192));
  EXPECT_EQ(bench.ChangeTabVisibility(8192, true), 1);
  EXPECT_TRUE(bench.IsTabVisible(8192));
  bench.ShowTabs(8192, false);
  bench.ShowTabs(8192, false);
  EXPECT_EQ(bench.Tabs()[static_cast<std::size_t>(bench.FindTab(8192))]->visibility, 0);
  EXPECT_FALSE(bench.IsTabVisible(8192));
  bench.ShowTabs(0xFFFFFFFF, false);
  EXPECT_TRUE(bench.IsTabVisible(0));
  // Requests reach the first tab of a key: the second tab of key 8 stays with the -1 tab.
  EXPECT_EQ(bench.UpdateVisibleTabCount(), 2u);
  EXPECT_EQ(bench.Tabs()[3]->caption, "b");
  EXPECT_EQ(bench.Tabs()[3]->visibility, 1);
  EXPECT_EQ(bench.ChangeTabVisibility(77, true), 1);  // no such tab
  EXPECT_FALSE(bench.IsTabVisible(77));
}

TEST_F(WorkBenchBarTest, ModulesAddedTwiceGiveOneButtonAndSwitchOnce) {
  RecordingModule module;
  module.flags = 4 | 4096;
  Tab("Gebäude", 4, 0, &Building());
  CWbModuleItem first{"Heizlast\nBerechnung", 0x120, &Building(), 0, "Heizlast", &module};
  CWbModuleItem again{"Heizlast\nBerechnung", 0x12F, &Building(), 0, "Heizlast", &module};
  CWbModuleItem low{"Lüftung\nBerechnung", 0x100, &Building(), 0, "Lüftung", nullptr};
  CWbModuleItem fixed{"Stammdaten\nBaustoffe", 65696, &Building(), 0, "Stammdaten", nullptr};
  bench.AddModuleItem(&first);
  bench.AddModuleItem(&again);
  bench.AddModuleItem(&low);
  bench.AddModuleItem(&fixed);
  ASSERT_EQ(bench.Buttons().size(), 3u);
  EXPECT_EQ(bench.Buttons()[0]->item, &low);
  EXPECT_EQ(bench.Buttons()[1]->item, &first);
  EXPECT_TRUE(fixed.flags & 1);
  EXPECT_FALSE(bench.Buttons()[2]->visible);
  EXPECT_EQ(bench.SetModuleActive(0x120, true), 1);
  EXPECT_EQ(bench.SetModuleActive(0x120, true), 0);
  EXPECT_EQ(bench.SetModuleActive(0x999, true), 0);
  EXPECT_TRUE(bench.IsTabVisible(4));  // the module's tab came with it
  EXPECT_EQ(module.notices, (std::vector<std::pair<uint32_t, bool>>{{0x120, true}}));
  EXPECT_TRUE(gw::IsModuleOnForProject(0x120));
  bench.ResetModules();
  EXPECT_FALSE(first.flags & 1);
  EXPECT_TRUE(fixed.flags & 1);  // fixed entries stay on
  EXPECT_FALSE(bench.IsTabVisible(4));
  gw::SwitchModuleForProject(0x120, false);
}

TEST_F(WorkBenchBarTest, ChoosingAModuleSelectsWhatItHandlesElseItsRoot) {
  Tab("Start", 0, -1);
  Tab("Gebäude", 4, 1, &Building());
  CWbModuleItem item{"Heizlast\nBerechnung", 0x120, &Building(), 0, "Heizlast", nullptr};
  bench.AddModuleItem(&item);
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x120, {}, true, false});
  gw::CElementTreeCtrl* tree = bench.GetTreeForRoot(&Building());
  ASSERT_NE(tree, nullptr);
  bench.FillTree(tree, &Building(), -1, false);
  gw::CElement* kitchen = gw::GetCentralObject().Project().Find(3);
  tree->SelectItemOf(kitchen);  // type 4502: not the module's
  bench.SelectModule(bench.Buttons()[0].get());
  EXPECT_EQ(bench.CurrentModule(), &item);
  EXPECT_EQ(tree->GetSelectedElement(), &Building());
  // An element it handles stays selected.
  CWbModuleItem other{"Lüftung\nBerechnung", 0x100, &Building(), 0, "Lüftung", nullptr};
  bench.AddModuleItem(&other);
  gw::AddViewParam(gw::CViewParam{4502, 0, 0x100, {}, true, false});
  tree->SelectItemOf(kitchen);
  bench.SelectModule(bench.Buttons()[0].get());
  EXPECT_EQ(tree->GetSelectedElement(), kitchen);
  // Selecting an element goes up to the first one with a view parameter.
  bench.SelectElement(kitchen, 7);
  EXPECT_EQ(tree->GetSelectedElement(), kitchen);
  gw::AddViewParam(gw::CViewParam{4501, 7, 0x120, {}, true, false});
  bench.SelectElement(kitchen, 7);
  EXPECT_EQ(tree->GetSelectedElement(), gw::GetCentralObject().Project().Find(2));
}

TEST_F(WorkBenchBarTest, ItemTextsAndProjectCaptions) {
  gw::CElement* house = gw::GetCentralObject().Project().Find(1);
  EXPECT_EQ(CWorkBenchBar::ItemText(house), "Haus");
  gw::SetTypeLabelPrefix(4500, "G1");
  EXPECT_EQ(CWorkBenchBar::ItemText(house), "G1 - Haus");
  gw::SetTypeLabelPrefix(4500, "");
  Tab("Projektdaten", 1, 1, &Building());
  gw::SetProjectName("Villa");
  bench.UpdateProjectCaptions();
  gw::CElementTreeCtrl* tree = bench.GetTreeForRoot(&Building());
  ASSERT_NE(tree, nullptr);
  ASSERT_FALSE(tree->TreeItems().empty());
  EXPECT_EQ(tree->TreeItems()[static_cast<std::size_t>(tree->FindItem(&Building()))].text, "Projekt (Villa)");
  // Items below their parent in the project's order.
  std::vector<std::string> order;
  for (int i : tree->DisplayOrder()) order.push_back(tree->TreeItems()[static_cast<std::size_t>(i)].text);
  EXPECT_EQ(order, (std::vector<std::string>{"Projekt (Villa)", "Haus", "EG", "Küche"}));
  gw::SetProjectName("");
}

TEST_F(WorkBenchBarTest, CopyAndPasteRoundTripAnElement) {
  Tab("Projektdaten", 1, 1, &Building());
  gw::CElementTreeCtrl* tree = bench.GetTreeForRoot(&Building());
  bench.ActivateTab(0);
  bench.FillTree(tree, &Building(), -1, false);
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  tree->SelectItemOf(floor);
  ASSERT_TRUE(bench.CopyElement());
  // Pasted into an element of the parent's type: a copy with new ids.
  gw::CElement* house = gw::GetCentralObject().Project().Find(1);
  tree->SelectItemOf(house);
  EXPECT_TRUE(bench.IsPasteEnabled());
  ASSERT_TRUE(bench.PasteElement());
  ASSERT_EQ(house->children.size(), 2u);
  gw::CElement* copy = house->children[1].get();
  EXPECT_EQ(copy->name, "EG");
  EXPECT_EQ(copy->kind, 4501);
  EXPECT_EQ(copy->parent, house);
  ASSERT_EQ(copy->children.size(), 1u);
  EXPECT_EQ(copy->children[0]->name, "Küche");
  EXPECT_GT(copy->id, 3);
  EXPECT_NE(copy->children[0]->id, copy->id);
  // Another type of target: no data, nothing pasted.
  tree->SelectItemOf(copy);
  EXPECT_FALSE(bench.IsPasteEnabled());
  EXPECT_FALSE(bench.PasteElement());
  // Clipboard text that builds no node changes nothing.
  for (const std::string& bad :
       std::vector<std::string>{"", "kein Knoten", "[T4500\n[Element\nId:x\n]\n]\n", "[T4500\n]\n",
                                std::string("[T4500\n[Element\0", 16)}) {
    ASSERT_TRUE(gw::PutNodeOnClipboard("T4500", bad));
    tree->SelectItemOf(house);
    EXPECT_FALSE(bench.PasteElement()) << bad;
    EXPECT_EQ(house->children.size(), 2u);
  }
}

// A module's record of a storey: one value.
class ValueElex : public gw::CProElex {
 public:
  ValueElex() : gw::CProElex("WERT", 0x120) {}
  bool ReadData(ProNodePtr node) override {
    const CProAttBase* att = node ? node->FindAtt("Wert") : nullptr;
    if (att) value = att->value;
    return att != nullptr;
  }
  ProNodePtr WriteData() override {
    auto node = std::make_unique<CProNodeBase>("WERT");
    node->AddAtt("Wert", value);
    return node;
  }
  std::string value;
};

// A pasted storey carries the module's record as the module's extension at once, the copied one's
// record unchanged.
TEST_F(WorkBenchBarTest, PastedElementsKeepTheModulesRecordsAsExtensions) {
  gw::RegisterElexClass(4501, "WERT", 0x120, [] { return std::make_unique<ValueElex>(); });
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  gw::AttachExtensions(*floor, false);
  auto* original = dynamic_cast<ValueElex*>(gw::GetElex(*floor, "WERT"));
  ASSERT_NE(original, nullptr);
  original->value = "7";
  Tab("Projektdaten", 1, 1, &Building());
  gw::CElementTreeCtrl* tree = bench.GetTreeForRoot(&Building());
  bench.ActivateTab(0);
  bench.FillTree(tree, &Building(), -1, false);
  tree->SelectItemOf(floor);
  ASSERT_TRUE(bench.CopyElement());
  gw::CElement* house = gw::GetCentralObject().Project().Find(1);
  tree->SelectItemOf(house);
  ASSERT_TRUE(bench.PasteElement());
  ASSERT_EQ(house->children.size(), 2u);
  gw::CElement* copy = house->children[1].get();
  auto* pasted = dynamic_cast<ValueElex*>(gw::GetElex(*copy, "WERT"));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->element, copy);
  EXPECT_EQ(pasted->value, "7");
  EXPECT_TRUE(copy->storedElex.empty());
  pasted->value = "8";
  EXPECT_EQ(original->value, "7");
  gw::UnregisterElexClasses(0x120);
}

}  // namespace
}  // namespace dirur::test
