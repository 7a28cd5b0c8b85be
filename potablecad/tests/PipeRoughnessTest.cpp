#include "CaptureModuleSetup.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "EntityUtil.h"
#include "Hausanschluss.h"
#include "NetAnlage.h"
#include "NetBuildTestSupport.h"
#include "NetFactory.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "Verbraucher.h"
#include "WaterProperties.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Threaded steel sizes (DN, outer diameter, wall in mm) as the series below give them.
const std::map<int, std::pair<double, double>> kRoughnessSteelSizes = {
    {15, {21.3, 2.65}}, {20, {26.9, 2.65}}, {25, {33.7, 3.25}}, {32, {42.4, 3.25}}, {40, {48.3, 3.25}}};

std::string roughnessSeries(const std::string& key, const std::string& name, const std::string& roughness,
                            const std::string& rowRoughness) {
  std::string text = "[REIHE]\nWERKSTOFF:ST\nREIHE:" + key + "\nNAME:" + name + "\n";
  if (!roughness.empty()) text += "RAUHIGKEIT:" + roughness + "\n";
  for (const auto& [dn, size] : kRoughnessSteelSizes) {
    char row[96];
    std::snprintf(row, sizeof row, "DIM:DN %d:%d:%.1f:%.2f%s\n", dn, dn, size.first, size.second,
                  rowRoughness.empty() ? "" : (":" + rowRoughness).c_str());
    text += row;
  }
  return text + "[ENDE_REIHE]\n";
}

// The series as a pipe-table file gives them: galvanised steel with the series' roughness only, a series
// whose rows give their own, and two without any.
const std::string kRoughnessTables = "[ROHRTABELLE]\nVERSION:1\n" +
                                     roughnessSeries("VERZINKT", "Stahlrohr verzinkt", "0.15", "") +
                                     roughnessSeries("ZEILEN", "Stahlrohr Zeilen", "0.01", "0.5") +
                                     roughnessSeries("ALT1", "Altrohr A", "", "") +
                                     roughnessSeries("ALT2", "Altrohr B", "", "") + "[ENDE_ROHRTABELLE]\n";

// Colebrook-White solved to convergence: the friction gradient (Pa/m) of a flow (m³/s) in a round pipe
// of inner diameter d and roughness k (m) with the module's water at the temperature (K).
double roughnessHandGradient(double flow, double d, double k, double temperature) {
  const double velocity = flow / (M_PI * d * d / 4);
  const double density = waterDensity(temperature);
  const double reynolds = velocity * d / waterViscosity(temperature);
  double lambda = 0.02, before = 0;
  for (int i = 0; i < 200 && std::fabs(lambda - before) > 1e-14; ++i) {
    before = lambda;
    lambda = std::pow(-2 * std::log10(2.51 / (reynolds * std::sqrt(lambda)) + k / (3.71 * d)), -2);
  }
  return lambda / d * density * velocity * velocity / 2;
}

// A house connection feeding two taps through a main and two branches of drawn lines, each line with the
// pipe series the scheme gives it (its series index in the pipe systems), captured as the drawing
// capture takes a line; calculated and sized.
class PipeRoughness : public NetBuildTest, protected CaptureModuleSetup {
 protected:
  void SetUp() override {
    NetBuildTest::SetUp();
    startCaptureModule("");
    setBauteilStammdatenManager(&store_);
    const std::string file = dir_.path() + "/Rohrtabellen.rtb";
    ostest::Touch(file, kRoughnessTables);
    std::string error;
    ASSERT_TRUE(tables_.LoadFile(file, &error)) << error;
    setPipeSeriesTable(&tables_);
    getPipeSystemRegistry().clear();
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.buildingType = 1;
    config.useHeights = 0;
    config.surcharge = 30;
    config.pMinTol = 100;
    config.usageUnits.removeAll();
  }
  void TearDown() override {
    getPipeSystemRegistry().clear();
    setPipeSeriesTable(nullptr);
    setBauteilStammdatenManager(nullptr);
    stopCaptureModule();
    NetBuildTest::TearDown();
  }

  // A drawn line of the length (m) carrying the series, captured.
  mvkNetBauteil* pipe(const std::string& seriesKey, double length) {
    const pt::CPipeSeries* series = tables_.FindSeries("ST", seriesKey);
    EXPECT_NE(series, nullptr) << seriesKey;
    const int index = series ? getPipeSystemRegistry().findOrAdd(tables_.GetSeriesKeyText(*series)) : -1;
    const cad::ObjectId drawn = line("S_ZEICHNEN_TWK", {x_, 0, 0}, {x_ + 1000 * length, 0, 0});
    x_ += 1000 * length + 500;
    cad::ObjectPointer<cad::Entity>(drawn, cad::OpenMode::kForWrite)
        ->setXData(cad::chainFromItems({{1001, std::string("MVK_TW_MAT")},
                                        {1071, int32_t{2}},
                                        {1071, int32_t{0}},
                                        {1071, int32_t{-1}},
                                        {1071, int32_t{-1}},
                                        {1071, int32_t{index}}})
                       .get());
    std::unique_ptr<mvkNetBauteil> captured =
        store_.recognizeDrawingBlock(objectIdToHandle(drawn), getRohrCreateFunction());
    EXPECT_NE(dynamic_cast<Rohr*>(captured.get()), nullptr);
    return captured ? add(std::move(captured), 2, kTwKalt) : nullptr;
  }
  Verbraucher* tap(float coldLs) {
    auto made = makeComponent<Verbraucher>(kTwVerbraucher);
    made->fixture.qkw = coldLs * 0.001f;
    made->fixture.minFlowPressure = 100000;
    made->own.peakFlowMode = 1;
    return add(std::move(made), 1, kTwKalt);
  }

  // The net on the series of the main and of the two branches; calculated.
  void calculate(const std::string& main, const std::string& first, const std::string& second) {
    auto house = makeComponent<Hausanschluss>(kTwHausanschluss);
    house->supplyPressure = 400000;
    Hausanschluss* start = add(std::move(house), 1, kTwKalt);
    mvkNetBauteil* mainPipe = pipe(main, 12);
    mvkNetBauteil* tee = part(kTwTstueck, 3);
    chain({start, mainPipe, tee});
    chain({tee, pipe(first, 4), tap(0.6f)});
    chain({tee, pipe(second, 7), tap(0.9f)});
    linkConnectionRecords();
    std::string message;
    ASSERT_EQ(network_->buildNetwork(message), kTwOk) << message;
    getC1988Config().calcLevel = C1988Config::kCaptured;
    network_->runCalculation();
    ASSERT_EQ(getC1988Config().calcLevel, C1988Config::kSized);
  }

  // The texts of the network's hints.
  std::vector<std::string> hints() const {
    std::vector<std::string> texts;
    const mvkReportUtil& messages = *network_->getReportList();
    for (size_t i = 0; i < messages.getCount(); ++i)
      if (messages.getAt(i).level > 1000) texts.push_back(messages.getAt(i).text);
    return texts;
  }

  pt::CPipeTables tables_;
  double x_ = 0;
};

struct RoughnessCase {
  const char* series;
  double roughness;  // m
};

class PipeRoughnessGradient : public PipeRoughness, public ::testing::WithParamInterface<RoughnessCase> {};

// Each pipe segment's friction gradient is Colebrook-White with the roughness its series' table gives:
// the series' own (galvanised steel, 0.15 mm, well above the smooth pipe at these flows), a row's own
// where the rows give one, 0 (smooth) for a table without any.
TEST_P(PipeRoughnessGradient, EqualsColebrookWithTheTablesRoughness) {
  const RoughnessCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(calculate(c.series, c.series, c.series));
  const double temperature = getC1988Config().tempColdWater;
  int pipes = 0;
  for (mvkNetTeilstrecke* segment : network_->getSupplyList().head->path->teilstrecken) {
    if (!segment || !segment->firstPipe()) continue;
    ++pipes;
    const auto size = kRoughnessSteelSizes.find(segment->dimension.dn);
    ASSERT_NE(size, kRoughnessSteelSizes.end()) << segment->dimension.dn;
    const double d = (size->second.first - 2 * size->second.second) * 0.001;
    const double flow = segment->calcRecord.peakFlow;
    ASSERT_GT(flow, 0);
    const double hand = roughnessHandGradient(flow, d, c.roughness, temperature);
    const double gradient = segment->calcRecord.frictionLoss / segment->getLength();
    EXPECT_NEAR(gradient, hand, hand * 0.005)
        << "segment " << segment->number + 1 << ", DN " << segment->dimension.dn;
    if (c.roughness > 0) {
      EXPECT_GT(hand, 1.1 * roughnessHandGradient(flow, d, 0, temperature));
    }
  }
  EXPECT_EQ(pipes, 3);
}

INSTANTIATE_TEST_SUITE_P(Tables, PipeRoughnessGradient,
                         ::testing::Values(RoughnessCase{"VERZINKT", 0.15e-3},
                                           RoughnessCase{"ZEILEN", 0.5e-3}, RoughnessCase{"ALT1", 0.0}),
                         [](const ::testing::TestParamInfo<RoughnessCase>& info) {
                           return std::string(info.param.series);
                         });

// A table without roughness is calculated smooth and said once per series, however many pipes take it;
// a series with one is not named.
TEST_F(PipeRoughness, ATableWithoutRoughnessIsHintedOncePerSeries) {
  ASSERT_NO_FATAL_FAILURE(calculate("ALT1", "ALT1", "ALT2"));
  const std::vector<std::string> texts = hints();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Altrohr A"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("Altrohr B"), std::string::npos) << texts[1];
  for (const std::string& text : texts) EXPECT_NE(text.find("keine Rauhigkeit"), std::string::npos) << text;
}

TEST_F(PipeRoughness, ATableWithRoughnessIsNotHinted) {
  ASSERT_NO_FATAL_FAILURE(calculate("VERZINKT", "ZEILEN", "VERZINKT"));
  EXPECT_TRUE(hints().empty());
}

}  // namespace
