/*
 * Drives the capture of a heating network from a drawing, its build and the calculation command,
 * with the user's answers and the build steps replaced by test doubles. Lines drawn on the network
 * layer are collected and linked as pipes, then passed to the build, which checks the geometry and
 * prepares the systems. The fixture's answers feed the question boxes, while its steps string
 * records which build callbacks ran and in what order. Configuration, capture, container and build
 * are shared through global accessors, so the fixture clears the last three after a test.
 */
#include "EntityUtil.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzCapture.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "ReportUtil.h"
#include "cad/Entities.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The recording user interface answering questions with the test's answers in turn (then "no").
class HzCaptureUi : public RecordingUi {
 public:
  // Keeps a reference to the fixture's queue, so answers assigned after SetUp still reach the
  // boxes.
  HzCaptureUi(Record& record, std::deque<int>& answers) : RecordingUi(record), answers_(answers) {}
  int message(const std::string& text, unsigned type) override {
    RecordingUi::message(text, type);
    // The low four bits hold the button set. A plain notice, even with an icon (0x40 & 0xF = 0),
    // returns at once and uses up no answer.
    if ((type & 0xF) == os::MB_OK) return os::IDOK;
    if (answers_.empty()) return os::IDNO;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

 private:
  std::deque<int>& answers_;
};

// The module on a drawing with the network layer "HZ"; the network build recorded.
class HzCaptureTest : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    setHzModuleUi(std::make_unique<HzCaptureUi>(ui, answers));
    ui.strings = {{kHzCaptureChooseAllQuestion, "Alle?"},
                  {kHzCaptureSelectionCancelledText, "Abgebrochen"},
                  {kHzCaptureSelectionEmptyText, "Nichts gewählt"}};
    layer("HZ");
    const std::string layers = "HZ";
    // Setting fails while the variable does not exist; only then is it added.
    if (!vars().setString("LAYER_HE_SYM", &layers, kVarsDrawing, 0))
      vars().addString("LAYER_HE_SYM", &layers, kVarsDrawing);
    config = getHeizungConfig();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use config
    // without checking it.
    ASSERT_NE(config, nullptr);
  }
  void TearDown() override {
    // The recorded build captures the fixture, so it must not stay registered after the test.
    setHzNetworkBuild({});
    setHzNetContainer(nullptr);
    setHzNetErfassung(nullptr);
    HeatingModuleTest::TearDown();
  }
  // A closed triangle of lines on the network layer: a complete network.
  void drawRing() {
    // The end points coincide exactly, so all three pipes find a neighbour at both ends.
    line("HZ", {0, 0, 0}, {1000, 0, 0});
    line("HZ", {1000, 0, 0}, {0, 1000, 0});
    line("HZ", {0, 1000, 0}, {0, 0, 0});
  }
  // The build recorded in steps; the geometry analysis answers geometryOk.
  void recordBuild(bool geometryOk) {
    // The first callback stands for the geometry analysis, the second for the preparation. A
    // successful pass over the ring leaves "geometry 3;prepare;"; the count is the number of
    // captured components.
    setHzNetworkBuild({[this, geometryOk](mvkNetContainer& network, mvkNetErfassung& capture) {
                         steps += "geometry " + std::to_string(capture.getCount()) + ";";
                         if (!geometryOk)
                           network.getReportList()->addError(1, "Fehler Netzgeometrie", "Kreis");
                         // The state is advanced by the build callback, so a replacement build has
                         // to set it itself.
                         if (geometryOk) config->calcState = CHeizungConfig::kCaptured;
                         return geometryOk;
                       },
                       [this](mvkNetContainer& network) {
                         steps += "prepare;";
                         network.anlagen.push_back(new heating::mvkNetAnlage());
                         return network.anlagen.back();
                       }});
  }

  std::deque<int> answers;
  CHeizungConfig* config = nullptr;
  std::string steps;
};

}  // namespace

TEST_F(HzCaptureTest, EachFailingStepEndsWithItsText) {
  struct Case {
    const char* what;
    int chooseAll;
    std::deque<int> answers;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"nothing on the layers", 1, {}, -5001, "Nichts gewählt"},
      {"no chosen handles, the question cancelled", 0, {os::IDCANCEL}, -5001, "Abgebrochen"},
      {"no chosen handles, no pick in the hosted drawing", 0, {os::IDNO}, -5001, "Nichts gewählt"},
  };
  for (const Case& c : cases) {
    config->chooseAllComponents = c.chooseAll;
    config->chosenHandles.clear();
    answers = c.answers;
    // Preset with a stale text to show that a failure overwrites it.
    std::string message = "alt";
    EXPECT_EQ(captureNetwork(message), c.status) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(config->calcState, CHeizungConfig::kNothing) << c.what;
  }

  // Entities, but none is a heating component.
  config->chooseAllComponents = 1;
  // The selection is no longer empty, so the run gets as far as the capture and fails there with a
  // different text.
  append(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), cad::Vector3d::kZAxis, 5), "HZ");
  std::string message;
  EXPECT_EQ(captureNetwork(message), -5001);
  EXPECT_EQ(message, "Erfassung wurde wegen Fehler abgebrochen.");

  // Pipes with open ends link into no complete network.
  line("HZ", {0, 0, 0}, {1000, 0, 0});
  EXPECT_EQ(captureNetwork(message), -5001);
  EXPECT_EQ(message, "Verbinden wurde wegen Fehler abgebrochen.");
}

// The text depends on phase, status and count together: 5100 is silent while capturing, but when
// linking it reports a missing network if nothing was captured.
TEST(HzCaptureStatus, EachStatusHasItsText) {
  const struct {
    bool linking;
    int status;
    size_t captured;
    const char* text;
  } cases[] = {
      {false, -5001, 0, "Erfassung wurde wegen Fehler abgebrochen."},
      {false, -5002, 4, "Erfassung abgebrochen."},
      {false, 5100, 4, ""},
      {true, -5001, 4, "Verbinden wurde wegen Fehler abgebrochen."},
      {true, -5002, 0, ""},  // the user broke off: nothing to tell
      {true, 5100, 0, "Kein Netz erfaßt."},
      {true, 7, 0, "Kein Netz erfaßt."},
      {true, 5100, 3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hzCaptureStatusText(c.linking, c.status, c.captured), c.text) << c.linking << " " << c.status;
}

TEST_F(HzCaptureTest, AYesToTheChoiceTakesEveryEntityOfTheLayersAndLinksThem) {
  drawRing();
  line("0", {0, 0, 0}, {500, 0, 0});  // not on a network layer
  config->chooseAllComponents = 0;
  config->chosenHandles.clear();
  answers = {os::IDYES};
  std::string message;
  ASSERT_EQ(captureNetwork(message), 5100) << message;
  EXPECT_TRUE(message.empty());
  // The yes is written back to the configuration as the new choice, along with the handles found:
  // three, without the line on layer "0".
  EXPECT_EQ(config->chooseAllComponents, 1);
  EXPECT_EQ(config->chosenHandles.size(), 3u);
  ASSERT_NE(getHzNetErfassung(), nullptr);
  ASSERT_EQ(getHzNetErfassung()->getCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto* pipe = static_cast<heating::mvkNetBauteil*>(getHzNetErfassung()->getAt(i));
    EXPECT_EQ(pipe->typeCode, heating::kHzRohr);
    EXPECT_TRUE(pipe->allNeighboursSet()) << i;
  }
  ASSERT_NE(getHzNetContainer(), nullptr);
  EXPECT_EQ(ui.messages.front().first, "Alle?");
}

TEST_F(HzCaptureTest, TheDriverCapturesAnalysesAndPreparesTheNetwork) {
  drawRing();
  recordBuild(true);
  // A dimensioned, saved network would otherwise count as valid; the request variable has to
  // override that without asking.
  config->calcState = CHeizungConfig::kDimensioned;
  config->saved = 1;
  const int renew = 1;
  vars().addInt("HZ_NEUERFASSEN", &renew, kVarsMemory);

  // The request for a new capture: no question, the state goes to 0 and the request is cleared.
  ASSERT_TRUE(captureAndBuildNetwork());
  EXPECT_EQ(steps, "geometry 3;prepare;");
  EXPECT_TRUE(ui.messages.empty());
  int left = -1;
  ASSERT_TRUE(vars().getInt("HZ_NEUERFASSEN", &left, kVarsMemory));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(config->calcState, CHeizungConfig::kCaptured);
  EXPECT_EQ(config->saved, 0);
  ASSERT_NE(getHzNetContainer(), nullptr);
  EXPECT_EQ(getHzNetContainer()->currentAnlage, getHzNetContainer()->anlagen.front());
  // However often the wait window was shown, it is hidden exactly once, and not at all if it never
  // appeared.
  EXPECT_EQ(ui.waitHidden, static_cast<int>(ui.waitShown > 0));
  EXPECT_EQ(ui.waitSteps.back(),
            (std::pair<std::string, int>{"Das Rohrnetz wird berechnet.\nBitte warten...", 100}));

  // A valid capture: the geometry question; "no" keeps the network, "yes" captures anew.
  steps.clear();
  // The request is used up and the state is captured, so this call has to ask. The unchanged
  // container pointer and the empty steps show that "no" rebuilds nothing.
  answers = {os::IDNO};
  mvkNetContainer* kept = getHzNetContainer();
  EXPECT_TRUE(captureAndBuildNetwork());
  EXPECT_EQ(steps, "");
  EXPECT_EQ(getHzNetContainer(), kept);
  EXPECT_EQ(ui.messages.back().first, "Wurde die Geometrie des Rohrnetzes\nzwischenzeitlich verändert ?");
  answers = {os::IDYES};
  EXPECT_TRUE(captureAndBuildNetwork());
  EXPECT_EQ(steps, "geometry 3;prepare;");
}

TEST_F(HzCaptureTest, AFaultyGeometryLeavesNoNetworkAndShowsItsMessages) {
  drawRing();
  recordBuild(false);
  EXPECT_FALSE(captureAndBuildNetwork());
  // A rejected geometry stops the build before the preparation; the container is dropped and the
  // state falls back to nothing.
  EXPECT_EQ(steps, "geometry 3;");
  EXPECT_EQ(getHzNetContainer(), nullptr);
  EXPECT_EQ(config->calcState, CHeizungConfig::kNothing);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().first, "Fehler Netzgeometrie:\nKreis");

  // The container's own build: a ring of pipes has no start component.
  setHzNetworkBuild({});
  steps.clear();
  ui.messages.clear();
  EXPECT_FALSE(captureAndBuildNetwork());
  EXPECT_EQ(steps, "");
  // The failed build leaves the capture itself in place with its three pipes.
  EXPECT_EQ(getHzNetErfassung()->getCount(), 3u);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_NE(ui.messages.back().first.find("Im erfassten Netz befindet sich kein gültiges Startbauteil!"),
            std::string::npos);
}

TEST_F(HzCaptureTest, AFailedCaptureShowsItsTextWithAnInformationIcon) {
  EXPECT_FALSE(captureAndBuildNetwork());
  // A single message also shows that no question came before it. The wait window is closed on this
  // path too.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].first, "Nichts gewählt");
  EXPECT_EQ(ui.messages[0].second, static_cast<unsigned>(os::MB_OK | os::MB_ICONINFORMATION));
  EXPECT_EQ(ui.waitHidden, 1);
}

namespace {

// The calculation run that files an error with every system but the first and shows its phase in the
// wait window, as the real run does.
class HzCaptureCalculation : public HzCalculationRun {
 public:
  // Both the list and the callback reach into the test's locals, so this run must be unregistered
  // before they go out of scope.
  HzCaptureCalculation(std::vector<heating::mvkNetAnlage*>& runs, std::function<void()> shown)
      : runs_(runs), shown_(std::move(shown)) {}
  void calculateNetwork(heating::mvkNetAnlage& system) override {
    hzUi().showWait("Material ermitteln...");
    shown_();
    // Checked before the system is added, so the list is empty only for the first one, which stays
    // without errors.
    if (!runs_.empty()) system.getReportList()->addError(1, "Fehler", "Anlage");
    runs_.push_back(&system);
  }

 private:
  std::vector<heating::mvkNetAnlage*>& runs_;
  std::function<void()> shown_;
};

}  // namespace

TEST_F(HzCaptureTest, TheCalculationCommandCalculatesEverySystemAndShowsTheFirstWithErrors) {
  drawRing();
  setHzNetworkBuild({[this](mvkNetContainer&, mvkNetErfassung&) {
                       config->calcState = CHeizungConfig::kCaptured;
                       return true;
                     },
                     [](mvkNetContainer& network) {
                       for (int i = 0; i < 3; ++i) network.anlagen.push_back(new heating::mvkNetAnlage());
                       return network.anlagen.front();
                     }});
  std::vector<heating::mvkNetAnlage*> runs;
  int hiddenAtLastRun = -1;
  // The callback overwrites the count in every run, leaving the value from the last. A higher
  // count afterwards proves a hide after the final calculation.
  auto saved = setHzCalculationRun(
      std::make_unique<HzCaptureCalculation>(runs, [&] { hiddenAtLastRun = ui.waitHidden; }));
  calculateHeatingNetwork();
  setHzCalculationRun(std::move(saved));
  // The wait window the runs showed does not outlive the command.
  EXPECT_GT(ui.waitHidden, hiddenAtLastRun);
  ASSERT_NE(getHzNetContainer(), nullptr);
  // Comparing the whole lists checks that no system is left out or repeated and that their order
  // is kept.
  EXPECT_EQ(runs, getHzNetContainer()->anlagen);
  // The build returned system 0 and both 1 and 2 have errors, so index 1 shows that the first
  // faulty system is chosen, not the last.
  EXPECT_EQ(getHzNetContainer()->currentAnlage, getHzNetContainer()->anlagen[1]);
}
