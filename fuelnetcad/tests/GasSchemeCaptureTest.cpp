// The capture of the gas scheme the scheme module drew (tests/data/SchemeGas.dxf: a house entry and a
// meter, two risers, five appliances on two storeys behind thermal shut-offs, a flow monitor, with its
// fittings): the drawn pipes carry the planned lengths, bends and materials, and the installation is
// one linked network from the house entry to every appliance.
#include "EntityUtil.h"
#include "GasSchemeLabels.h"
#include "GasTestDrawing.h"
#include "mvkGasBauteile.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class GasSchemeCapture : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    fuelnet::setTecListText(fuelnet::kTecContainerClass, "GasLayeredContainer");
    // The module's master data as the build installs them.
    ASSERT_TRUE(fuelnet::loadFile(*fuelnet::GetTecListe(),
                                  std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Gas/Support/Gas.tec"));
    ASSERT_EQ(db.readDxfFile(std::string(MVK_TEST_DATA_DIR) + "/SchemeGas.dxf"), cad::eOk);
    fuelnet::mvkNetApplication* application = fuelnet::mvkNetApplication::getInstance();
    ASSERT_NE(application, nullptr);
    application->openDrawing(&db);
    container_ = dynamic_cast<GasLayeredContainer*>(getNetContainer());
    ASSERT_NE(container_, nullptr);
    container_->layers = {"G_ZEICHNEN_GAS", "G_SYMBOLE"};
    container_->searchRadius = 1.0;
  }
  GasLayeredContainer* container_ = nullptr;
};

// The module's own registration: connections "P1"... and the appliances' "G_1", pipes of the gas class.
TEST_F(GasSchemeCapture, TheSchemeIsOneNetworkFromTheHouseEntryToEveryAppliance) {
  ASSERT_TRUE(container_->collectEntities());
  container_->createComponents();
  container_->linkComponents();
  EXPECT_EQ(fuelnet::getModuleReportList().getCount(), 0u);
  EXPECT_EQ(container_->calcState, 3);

  std::map<std::string, int> kinds;
  std::multiset<double> lengths;
  std::multiset<std::pair<int, int>>
      sections;  // 90° bends, series index of pipes with a fixed DN or own series
  const fuelnet::mvkNetBauteil* entry = nullptr;
  for (size_t i = 0; i < container_->getBauteilCount(); ++i) {
    fuelnet::mvkNetBauteil* component = container_->getBauteil(i);
    const std::string name = component->GetRuntimeClass().className;
    ++kinds[name];
    if (name == "mvkGasHAE") entry = component;
    if (auto* pipe = dynamic_cast<fuelnet::mvkGasRohr*>(component)) {
      if (pipe->fixedLength > 0) lengths.insert(pipe->fixedLength);
      if (pipe->mvkNetBauteilGasExt::fixedNominalSize > 0 || pipe->pipeSeriesIndex >= 0)
        sections.insert({pipe->bends90, pipe->pipeSeriesIndex});
    }
  }
  const std::map<std::string, int> drawn{{"mvkGasHAE", 1},
                                         {"mvkGasZaehler", 1},
                                         {"mvkGasGS", 1},
                                         {"mvkGasTAE", 5},
                                         {"mvkGasVerbraucher", 5},
                                         {"mvkGasAbzweig", 4},
                                         {"mvkGasRichtungsaenderung", 11},
                                         {"mvkGasRohr", 29}};  // 28 lines and the wall sleeve
  EXPECT_EQ(kinds, drawn);
  // As planned: house entry 2.5 m, meter 1.25 m, riser 6 m, the appliances' pipes, the monitor's 0.75 m.
  EXPECT_EQ(lengths,
            (std::multiset<double>{2.5, 1.25, 6.0, 0.5, 1.0, 1.5, 2.0, 0.75, 0.25, 0.25, 0.25, 0.25}));
  EXPECT_EQ(sections.count({2, -1}), 1u);  // the entry's DN 4 with two bends on its line to the meter
  EXPECT_EQ(sections.count({0, 3}), 12u);  // the appliances' own material on their three lines each

  // Every component reached from the house entry over the linked neighbours.
  ASSERT_NE(entry, nullptr);
  // The shipped master data give the captured house entry the usual low-pressure supply.
  EXPECT_DOUBLE_EQ(entry->getAnschlussdruck(1), 23.0);
  std::set<const fuelnet::mvkNetBauteil*> reached{entry};
  std::vector<const fuelnet::mvkNetBauteil*> open{entry};
  while (!open.empty()) {
    const fuelnet::mvkNetBauteil* at = open.back();
    open.pop_back();
    for (int c = 0; c < at->getAnschlussAnzahl(); ++c)
      if (const fuelnet::mvkNetBauteil* next = at->getNachbar(c); next && reached.insert(next).second)
        open.push_back(next);
  }
  EXPECT_EQ(reached.size(), container_->getBauteilCount());
}

// The scheme's symbol labels, each linked to its symbol by the scheme's record ("MVK_GAS_BT" with the
// symbol's handle): the captured components fill what they know. The appliances' nominal loads are the
// shipped master data's (Gas.tec: "X_UWH_V" 24 kW, "X_KWH_V" 28 kW); the meter has no size before the
// calculation, and the names the scheme gave stay.
TEST_F(GasSchemeCapture, TheSchemeLabelsShowTheirAppliancesNominalLoads) {
  const cad::ObjectId craftsman = block("Gas_Verbraucher_Handwerker", {"BEZEICHNUNG", "WERT"});
  const cad::ObjectId meter = block("mvkGasZaehler", {"TYP", "GROESSE"});
  std::vector<std::pair<std::string, cad::ObjectId>> labels;  // the symbol's block, its label
  std::vector<cad::ObjectId> symbols;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    symbols = space->entityIds();
  }
  for (cad::ObjectId id : symbols) {
    std::string name;
    if (cad::ObjectPointer<cad::BlockReference> symbol(id, cad::OpenMode::kForRead); symbol)
      name = symbol->blockName();
    if (name != "X_UWH_V" && name != "X_KWH_V" && name != "G_GZE") continue;
    const cad::ObjectId label = insert(name == "G_GZE" ? meter : craftsman);
    RESBUFCLASS link;
    link.Add(1001, "MVK_GAS_BT");
    for (int value : {3, 0, -1}) link.Add(1071, value);
    link.Add(1000, "");
    link.Add(1000, "");
    link.Add(1070, 0);
    link.Add(1005, objectIdToHandle(id));
    cad::ObjectPointer<cad::BlockReference>(label, cad::OpenMode::kForWrite)->setXData(link.Get());
    labels.emplace_back(name, label);
  }
  ASSERT_EQ(labels.size(), 6u);

  ASSERT_TRUE(container_->collectEntities());
  container_->createComponents();
  container_->linkComponents();
  EXPECT_EQ(fuelnet::GasSchemeLabelsFuellen(*container_), 5);

  const std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected{
      {"X_UWH_V", {{"BEZEICHNUNG", "vBEZEICHNUNG"}, {"WERT", "24.0 kW"}}},
      {"X_KWH_V", {{"BEZEICHNUNG", "vBEZEICHNUNG"}, {"WERT", "28.0 kW"}}},
      {"G_GZE", {{"TYP", "vTYP"}, {"GROESSE", "vGROESSE"}}}};
  for (const auto& [name, label] : labels) {
    std::vector<std::pair<std::string, std::string>> texts;
    cad::ObjectPointer<cad::BlockReference> reference(label, cad::OpenMode::kForRead);
    for (cad::ObjectId id : reference->attributeIds()) {
      cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
      texts.emplace_back(attribute->tag(), attribute->textString());
    }
    EXPECT_EQ(texts, expected.at(name)) << name;
  }
}

}  // namespace
