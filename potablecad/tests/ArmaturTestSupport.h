#pragma once
// Valve-series components in the tests: a neighbour that offers a connection record, a series from
// master-data lines and the messages of a current installation.

#include "ArmaturListe.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A pipe end that offers the component a connection record of a size.
class ArmaturTestNeighbour : public NetTestBauteil {
 public:
  explicit ArmaturTestNeighbour(int dn) : NetTestBauteil(kTwRohr) {
    record.dn = static_cast<int16_t>(dn);
    record.filledDn = static_cast<int16_t>(dn);
    record.innerDiameter = static_cast<float>(dn);
  }
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return &record; }
  AnschlussDaten record;
};

// Connection records of both connections filled for the sizes.
inline void setArmaturConnections(AnschlussDaten (&anschluss)[2], int dn0, int dn1) {
  anschluss[0].dn = anschluss[0].filledDn = static_cast<int16_t>(dn0);
  anschluss[1].dn = anschluss[1].filledDn = static_cast<int16_t>(dn1);
}

// A series of "dn:kvs" lines from a catalogue ("KAT").
inline void fillArmaturKvs(CArmaturListe& series, const std::vector<std::string>& lines,
                           const std::string& shortKey = "KAT") {
  series.RemoveAll();
  for (const std::string& line : lines) series.SetKvs(line);
  series.shortKey = shortKey;
  series.manufacturer = "Hersteller";
}

// Keeps the settings and the module-wide network as the test found them; a captured network whose
// current installation takes the hints.
class ArmaturComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getC1988Config();
    getC1988Config().pressureUnit = 1;
    setNetContainer(std::make_unique<mvkNetContainer>());
    mvkNetContainer* network = getNetContainer();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    network->currentAnlage = network->anlagen.back().get();
  }
  void TearDown() override {
    getC1988Config() = saved_;
    setNetContainer(nullptr);
    ZirkModus = ZirkModusBeide;
  }
  mvkReportUtil& hints() { return *getNetContainer()->currentAnlage->getReportList(); }
  std::vector<std::string> hintTexts() {
    std::vector<std::string> texts;
    for (size_t i = 0; i < hints().getCount(); ++i) texts.push_back(hints().getAt(i).text);
    return texts;
  }
  C1988Config saved_;
};
