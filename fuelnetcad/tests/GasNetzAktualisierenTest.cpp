/*
 * Runs the whole recapture of a gas drawing, from drawn entities to installations, and the release
 * of the module's data. The fixture registers test classes, names them in the tec list and draws a
 * start, a pipe and an end; GasNetzAktualisieren then creates the components from these. Message
 * boxes are recorded instead of shown, so the tests can check which ones came and in what order.
 */
#include "GasModuleServices.h"
#include "GasTestDrawing.h"
#include "mvkGasNetContainer.h"
#include "mvkNetBauteilGasExt.h"

#include "ArticleDb.h"
#include "MatRecordList.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// A pipe with the gas extension (the gas component classes carry it as their second base).
class GasExtRohr : public mvkNetRohr, public mvkNetBauteilGasExt {
 public:
  static const mvkRuntimeClass& cls() {
    // The registry creates objects by this name through the factory, so it must match the text
    // that SetUp puts into the tec list.
    static const mvkRuntimeClass c = {"GasExtRohr", sizeof(GasExtRohr),
                                      [] { return std::unique_ptr<mvkNetObject>(new GasExtRohr); }};
    return c;
  }
  const mvkRuntimeClass& GetRuntimeClass() const override { return cls(); }
};

// The gas container whose layers are the test's.
class GasLinesContainer : public mvkGasNetContainer {
 public:
  static const mvkRuntimeClass& cls() {
    static const mvkRuntimeClass c = {"GasLinesContainer", sizeof(GasLinesContainer),
                                      [] { return std::unique_ptr<mvkNetObject>(new GasLinesContainer); }};
    return c;
  }
  // Limits the capture to the layer the fixture draws on; the old error marker lies on another
  // one.
  void collectLayerNames(std::list<std::string>& names) override { names = {"GAS"}; }
  bool checkLayersUnique() override { return true; }
};

// A start, a pipe and an end on the layer "GAS", the test's pipe tables, and an error marker of an earlier
// run.
class GasRecapture : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    writeGasPipeTables(common_.path());
    // Registration and the tec list texts come before openDrawing and getActiveGasContainer, so
    // that the test's classes are known when the container is made.
    registerClass(GasExtRohr::cls());
    registerClass(GasLinesContainer::cls());
    setTecListText(kTecPipeClass, "GasExtRohr");
    setTecListText(kTecContainerClass, "GasLinesContainer");
    loadTec(gasTecElement("1", "G_START", "mvkNetEingang", "Netzanfang") +
            gasTecElement("2", "G_END", "mvkNetEndbauteil", "Endstück"));
    insert(connectorBlock("G_START", {{0, 0, 0}}), {0, 0, 0}, "GAS");
    line("GAS", {0, 0, 0}, {100, 0, 0});
    insert(connectorBlock("G_END", {{0, 0, 0}}), {100, 0, 0}, "GAS");
    marker_ = line("REPORT_FEHLER", {5, 5, 0}, {6, 6, 0});
    mvkNetApplication::getInstance()->openDrawing(&db);
    net_ = getActiveGasContainer();
    ASSERT_NE(net_, nullptr);
  }

  ostest::TempDir common_{"fuelnetcad-recapture"};
  // Must be declared after common_, whose path it uses. Destruction runs in reverse, so the
  // variable is restored before the directory goes.
  ostest::EnvVar commonVar_{"MVK_PROGRAM_FILES_COMMON", common_.path().c_str()};
  os::RecordingMessageBoxHost boxes_;
  cad::ObjectId marker_;
  mvkGasNetContainer* net_ = nullptr;
};

TEST_F(GasRecapture, TheNetworkIsCapturedUpToItsInstallations) {
  EXPECT_FALSE(GasNetzErfasst());
  ASSERT_TRUE(GasNetzAktualisieren());
  EXPECT_EQ(net_->calcState, 6);
  EXPECT_TRUE(net_->getFlagB());
  EXPECT_TRUE(GasNetzErfasst());
  EXPECT_TRUE(marker_.isErased());
  ASSERT_EQ(net_->getBauteilCount(), 3u);
  ASSERT_NE(net_->getAnlage(0), nullptr);
  EXPECT_TRUE(boxes_.boxes.empty());
  for (size_t i = 0; i < net_->getBauteilCount(); ++i)
    if (auto* pipe = dynamic_cast<GasExtRohr*>(net_->getBauteil(i))) {
      ASSERT_NE(pipe->pipeSeries, nullptr);
      EXPECT_EQ(pipe->pipeSeries->seriesKey, "ST10255");
    }

  // Captured again: the old objects go, the network comes back.
  ASSERT_TRUE(GasNetzAktualisieren());
  // Still 3: a run that added to the old components would give 6.
  EXPECT_EQ(net_->getBauteilCount(), 3u);
  EXPECT_EQ(net_->calcState, 6);
}

TEST_F(GasRecapture, APipeWithoutSeriesStopsTheRunBeforeAnyLink) {
  net_->setRohrDefaultStarr("X#t#y#UNBEKANNT");
  // Set beforehand so that the check below proves the failed run cleared it.
  net_->setFlagB();
  // The wait message goes before the message is shown.
  std::vector<size_t> hiddenAt;
  // Notes how many boxes had been shown at each hide. The expected {0} means one hide, before the
  // first box.
  gasWait().hide = [&] { hiddenAt.push_back(boxes_.boxes.size()); };
  const bool captured = GasNetzAktualisieren();
  // The hook refers to locals of this test, so it must be removed before they go out of scope.
  gasWait().hide = nullptr;
  EXPECT_FALSE(captured);
  EXPECT_EQ(hiddenAt, std::vector<size_t>{0});
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Es wurde kein Rohrmaterial gewählt!");
  EXPECT_FALSE(net_->getFlagB());
  // The three components were created, but the run stopped before linking them.
  ASSERT_EQ(net_->getBauteilCount(), 3u);
  for (size_t i = 0; i < net_->getBauteilCount(); ++i) EXPECT_TRUE(net_->getBauteil(i)->isUnconnected()) << i;
  EXPECT_LT(net_->calcState, 6);
}

TEST_F(GasRecapture, ReleasingTheModuleAsksForChangedArticleFilesAndFreesItsData) {
  // Article records are kept globally; leftovers from another test could change the number of
  // questions.
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("GAS1", "Gas GmbH", nullptr), 0);
  MatCreateTable(nullptr, "Gas", MAT_VOID, 1);
  boxes_.Answer(os::IDNO);
  EXPECT_TRUE(GasModulDatenFreigeben());
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_TRUE(GetTecListe()->catalogs.empty());
  // The class registry is emptied too, so even a standard class can no longer be created by name.
  EXPECT_EQ(createObjectByName("mvkNetRohr"), nullptr);
  MatReleaseAll();
}

}  // namespace
}  // namespace fuelnet
