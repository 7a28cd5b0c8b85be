/*
 * Runs the capture of a network from a drawing and checks what remains after each outcome. Each
 * test inserts blocks, puts their handles into the selection of the settings and sets the answer
 * for message boxes before it starts the run. The outcome shows in three shared places: the
 * capture with its components, the network built from them and the calculation level. A failed run
 * leaves the level at nothing, and a failed build keeps the capture but not the network.
 */
#include "CaptureTestSupport.h"
#include "Config1988.h"
#include "DllDialog.h"
#include "DrawingData.h"
#include "EntityUtil.h"
#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetConnections.h"
#include "NetContainer.h"
#include "PipeSystemRegistry.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A drawing, the module's master data (an end closure block "ENDE") and the module's state.
class NetCaptureRun : public CaptureTestDrawing {
 protected:
  // The two master data records make the blocks ENDE and EINGANG known as components. The settings
  // outlive a single test, so a selection left by an earlier one is cleared.
  void SetUp() override {
    setUpCapture(
        "#NUM 1\n#BLK ENDE\n#BEZ e\n#TYP Abschluss\n#END\n"
        "#NUM 2\n#BLK EINGANG\n#BEZ s\n#TYP Eingang\n#END\n");
    setBauteilStammdatenManager(&store_);
    getC1988Config().captureSelection.clear();
    getC1988Config().selectAllOnLayers = 0;
  }
  void TearDown() override {
    // The network goes first because its segments point to components that belong to the capture.
    setNetContainer(nullptr);
    setNetErfassung(nullptr);
    setBauteilStammdatenManager(nullptr);
    CaptureTestDrawing::TearDown();
  }
  // Two end closures joined at one point: linked, but no network start.
  void closuresWithoutStart() {
    // Both blocks sit at the origin on the same layer, so their P1 points coincide and the two are
    // linked.
    cad::ObjectId definition = block("ENDE", {"P1"});
    for (int i = 0; i < 2; ++i)
      getC1988Config().captureSelection.push_back(objectIdToHandle(insert(definition, {0, 0, 0}, "TW_K")));
  }
  // Compares just the beginning of each box text, so a question can be given by its first words.
  int questionsAsked(const std::string& start) const {
    int n = 0;
    for (const auto& box : boxes_.boxes)
      if (box.text.rfind(start, 0) == 0) ++n;
    return n;
  }

  os::RecordingMessageBoxHost boxes_;
};

constexpr const char* kGeometryQuestion = "Wurde die Geometrie des Trinkwassernetzes";

// An existing network beyond the capture stage makes the run ask first. Answering no counts as
// success: the network, compared by address, and the level stay as they were.
TEST_F(NetCaptureRun, AnsweringNoAtStageTwoKeepsEverything) {
  setNetErfassung(std::make_unique<mvkNetErfassung>());
  setNetContainer(std::make_unique<mvkNetContainer>());
  mvkNetContainer* before = getNetContainer();
  getC1988Config().calcLevel = C1988Config::kPeakFlows;
  boxes_.Answer(os::IDNO);
  EXPECT_TRUE(captureNetwork());
  EXPECT_EQ(questionsAsked(kGeometryQuestion), 1);
  EXPECT_EQ(getNetContainer(), before);
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kPeakFlows);
}

// Yes gives up the old state before the new capture has succeeded. The selected handle leads to
// nothing, so the run fails and the level drops from sized to nothing instead of returning to its
// old value.
TEST_F(NetCaptureRun, AnsweringYesCapturesAgain) {
  setNetErfassung(std::make_unique<mvkNetErfassung>());
  getNetErfassung()->captureMode = 7;  // marks the old capture (a new one may reuse its address)
  getC1988Config().calcLevel = C1988Config::kSized;
  getC1988Config().captureSelection = {"FFFFF"};  // nothing of the network
  boxes_.Answer(os::IDYES);
  EXPECT_FALSE(captureNetwork());
  ASSERT_NE(getNetErfassung(), nullptr);
  EXPECT_EQ(getNetErfassung()->captureMode, 0);
  EXPECT_EQ(questionsAsked(kGeometryQuestion), 1);
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kNothing);
}

// There is nothing to lose without a capture, so the question about the geometry is left out. The
// first box is then the one about the empty selection.
TEST_F(NetCaptureRun, WithoutCaptureNothingIsAskedAndAnEmptySelectionCanBeCancelled) {
  boxes_.Answer(os::IDCANCEL);
  EXPECT_FALSE(captureNetwork());
  EXPECT_EQ(questionsAsked(kGeometryQuestion), 0);
  ASSERT_GE(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes.front().Buttons(), static_cast<unsigned>(os::MB_YESNOCANCEL));
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kNothing);
  std::string message;
  getC1988Config().captureSelection.clear();
  boxes_.Answer(os::IDCANCEL);
  // Called directly because captureNetwork returns no text; this is how the message for the
  // cancelled selection can be compared.
  EXPECT_EQ(startCapture(message), kTwFailed);
  std::string cancelled;
  mvkLoadString(cancelled, 25045);
  EXPECT_EQ(message, cancelled);
}

// A circle is a valid entity but no component. The message differs from that of a cancelled
// selection, and the capture exists but is empty.
TEST_F(NetCaptureRun, ASelectionWithoutComponentsFails) {
  getC1988Config().captureSelection = {
      objectIdToHandle(append(std::make_unique<cad::Circle>(cad::Point3d{}, cad::Vector3d{0, 0, 1}, 2.0)))};
  std::string message;
  EXPECT_EQ(startCapture(message), kTwFailed);
  std::string expected;
  mvkLoadString(expected, 25046);
  EXPECT_EQ(message, expected);
  EXPECT_EQ(getNetErfassung()->getCount(), 0u);
}

// The closures are captured and linked, but without a start no flow path can be built. The network
// is removed again, while the capture keeps its two components.
TEST_F(NetCaptureRun, AFailedBuildLeavesNoCapturedNetwork) {
  closuresWithoutStart();
  EXPECT_FALSE(analyzeNetworkGeometry());
  EXPECT_EQ(getNetContainer(), nullptr);
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kNothing);
  ASSERT_NE(getNetErfassung(), nullptr);
  EXPECT_EQ(getNetErfassung()->getCount(), 2u);
}

// Of three selected components, the closure at x = 500 has no link to the start and is dropped,
// which leaves two. Messages about it must outlast it, so they may no longer point to it.
TEST_F(NetCaptureRun, TheHintsOfADroppedSubnetStayWithTheNewNetwork) {
  // A riser inlet with an end closure, and a closure alone further off.
  cad::ObjectId closure = block("ENDE", {"P1"});
  std::vector<std::string>& selection = getC1988Config().captureSelection;
  selection.push_back(objectIdToHandle(insert(block("EINGANG", {"P1"}), {0, 0, 0}, "TW_K")));
  selection.push_back(objectIdToHandle(insert(closure, {0, 0, 0}, "TW_K")));
  const std::string alone = objectIdToHandle(insert(closure, {500, 0, 0}, "TW_K"));
  selection.push_back(alone);

  ASSERT_TRUE(analyzeNetworkGeometry());
  ASSERT_NE(getNetContainer(), nullptr);
  EXPECT_EQ(getNetErfassung()->getCount(), 2u);
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kCaptured);
  mvkReportUtil* messages = getNetContainer()->getReportList();
  std::vector<int> hints;
  for (size_t i = 0; i < messages->getCount(); ++i) {
    const mvkReportUtil::report& entry = messages->getAt(i);
    // Hints carry their number on top of 1000 in the level: 1010 and 1011 give the expected 10 and
    // 11.
    if (entry.level > 1000) hints.push_back(entry.level - 1000);
    EXPECT_EQ(entry.object, nullptr);  // the component it named is gone
  }
  EXPECT_EQ(hints, (std::vector<int>{10, 11}));
  ASSERT_NE(getNetContainer()->firstFliessweg(), nullptr);
  EXPECT_EQ(getNetContainer()->firstFliessweg()->teilstrecken.size(), 1u);
}

// Layers and pipe systems are held in memory after the first read, so a change in the drawing's
// variables goes unnoticed until a capture reads them again.
TEST_F(NetCaptureRun, ACaptureReadsLayersAndPipeSystemsAgain) {
  getC1988Config().captureSelection = {objectIdToHandle(insert(block("EINGANG", {"P1"}), {0, 0, 0}, "TW_K")),
                                       objectIdToHandle(insert(block("ENDE", {"P1"}), {0, 0, 0}, "TW_K"))};
  getLayerMediumCode(nullptr, true);
  getPipeSystemRegistry().load();
  // Changed after the module read them.
  const std::string warm = "WARM_NEU";
  const std::string systems = "R#1#2#S1|R#1#2#S2";
  vars_.addString("LAYER_TW_TWW", &warm, kVarsDrawing);
  vars_.setString("HERSTELLER_SYSTEME_1988", &systems, kVarsDrawing, 0);
  // Proves that the old layers are still in use; without this the check after the capture would
  // say nothing about reading again.
  ASSERT_EQ(getLayerMediumCode("WARM_NEU", false), 0);

  ASSERT_TRUE(analyzeNetworkGeometry());
  EXPECT_EQ(getLayerMediumCode("WARM_NEU", false), 2);
  // The entries are separated by a bar and counted from 0, so index 1 is the second one.
  EXPECT_EQ(getPipeSystemRegistry().getAt(1), "R#1#2#S2");
}

}  // namespace
