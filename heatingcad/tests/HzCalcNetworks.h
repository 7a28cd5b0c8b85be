#pragma once
// Small heating networks built directly in the network model, as the network build leaves them before
// the flow paths are formed: systems with their source, segments of components whose neighbours are
// linked, each component knowing its segment. For the tests of the calculation.
//
//   twoRadiators     boiler, pump, tee, two radiators, return tee
//   branch           the above and a riser with balancing valve and differential-pressure controller
//   terminalLine     the above and a return line ending at an expansion vessel (terminal component)
//   decentral        boiler, mixing valve, two radiators with decentral pumps
//   twoSystems       two boilers, each with one radiator

#include "HzComponentTestSupport.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzTestBauteil.h"
#include "HzWaermeverbraucher.h"
#include "PumpenKatalog.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The messages' texts without their title line ("<title>:\n").
inline std::vector<std::string> hzMessageBodies(mvkReportUtil& list) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.getCount(); ++i) {
    const std::string& text = list.getAt(i).text;
    const size_t at = text.find(":\n");
    out.push_back(at == std::string::npos ? text : text.substr(at + 2));
  }
  return out;
}

// A component of any kind; its counterpart and its dimension reset are set by the test.
class HzCalcPart : public HzTestBauteil {
 public:
  HzCalcPart(uint16_t code, int32_t side, const std::string& handle)
      : HzTestBauteil(code, handle, nullptr, "Teil" + handle) {
    supplySide = side;
  }
  heating::mvkNetBauteil* getLinkedComponent() const override { return linked; }
  int setStartDimension() override { return resetResult; }
  int adoptDimension() override { return heating::kHzOk; }
  std::string getDisplayName() const override { return typeName; }
  // Values by code: 106, 146 and 151 written, the others read; 47, 103 and 125 single precision.
  int accessValue(int code, void* value, int) override {
    if (code == 106 || code == 146 || code == 151) {
      values[code] = *static_cast<double*>(value);
      return 1;
    }
    auto at = values.find(code);
    if (at == values.end()) return 0;
    if (code == 47 || code == 103 || code == 125)
      *static_cast<float*>(value) = static_cast<float>(at->second);
    else if (code == 160 || code == 161)  // 32-bit integers
      *static_cast<int32_t*>(value) = static_cast<int32_t>(at->second);
    else
      *static_cast<double*>(value) = at->second;
    return 1;
  }
  heating::mvkNetBauteil* linked = nullptr;
  int resetResult = heating::kHzOk;
  std::map<int, double> values;
};

// A pump of the model with its head.
class HzCalcPumpe : public heating::Pumpe {
 public:
  HzCalcPumpe(int32_t side, const std::string& handle)
      : Pumpe("Pumpe", "Hersteller", "", handle, hzPipeList({}, "INSERT", handle)) {
    initValues();
    supplySide = side;
  }
};

// A radiator of the model; with a decentral pump when the catalogue pump is given.
class HzCalcRadiator : public heating::Waermeverbraucher {
 public:
  HzCalcRadiator(int32_t side, const std::string& handle)
      : Waermeverbraucher("Heizkörper", "", "", handle, hzPipeList({}, "INSERT", handle)) {
    initValues();
    supplySide = side;
  }
  void fitPump(const mvkPumpe* pump) {
    pumpData.assignPump(pump);
    fittingFlags |= kHasPump;
  }
};

class HzCalcNet {
 public:
  explicit HzCalcNet(mvkNetContainer& network) : network_(network) {}

  heating::mvkNetAnlage& system(heating::mvkNetBauteil& source) {
    auto* made = new heating::mvkNetAnlage();
    made->quelle = &source;
    network_.anlagen.push_back(made);
    return *made;
  }
  HzCalcPart& part(uint16_t code, int32_t side) {
    return keep(std::make_unique<HzCalcPart>(code, side, nextHandle()));
  }
  HzCalcPumpe& pump(int32_t side) { return keep(std::make_unique<HzCalcPumpe>(side, nextHandle())); }
  HzCalcRadiator& radiator(int32_t side = 1) {
    return keep(std::make_unique<HzCalcRadiator>(side, nextHandle()));
  }
  HzCalcPart& pipe(int32_t side) { return part(heating::kHzRohr, side); }

  // The components in a segment of the system, neighbours in a row.
  heating::mvkNetTeilstrecke* segment(heating::mvkNetAnlage& system,
                                      std::initializer_list<heating::mvkNetBauteil*> components) {
    heating::mvkNetTeilstrecke* made = system.createTeilstrecke(components);
    heating::mvkNetBauteil* before = nullptr;
    for (heating::mvkNetBauteil* c : components) {
      c->segment = made;
      if (before) link(*before, *c);
      before = c;
    }
    return made;
  }
  static void link(heating::mvkNetBauteil& a, heating::mvkNetBauteil& b) {
    place(a, b);
    place(b, a);
  }
  // Hands the systems' segments and flow paths to the container.
  void adopt() {
    for (heating::mvkNetAnlage* s : network_.anlagen) {
      network_.adoptSegments(*s);
      network_.adoptFliesswege(*s);
    }
  }

 private:
  template <class T>
  T& keep(std::unique_ptr<T> component) {
    T& made = *component;
    components_.push_back(std::move(component));
    return made;
  }
  std::string nextHandle() { return std::to_string(0x100 + components_.size()); }
  static void place(heating::mvkNetBauteil& at, heating::mvkNetBauteil& neighbour) {
    for (heating::mvkNetBauteil*& slot : at.neighbours)
      if (!slot || slot == &neighbour) {
        slot = &neighbour;
        return;
      }
  }

  mvkNetContainer& network_;
  std::vector<std::unique_ptr<heating::mvkNetBauteil>> components_;
};

// Boiler → supply pipe, pump, tee → two radiator segments (supply pipe, radiator, return pipe) →
// return tee, return pipe → boiler.
struct HzTwoRadiators {
  explicit HzTwoRadiators(HzCalcNet& net)
      : boiler(net.part(heating::kHzKessel, 1)),
        system(net.system(boiler)),
        vl(net.pipe(1)),
        pump(net.pump(1)),
        tee(net.part(heating::kHzTStueck, 1)),
        rl(net.pipe(0)),
        returnTee(net.part(heating::kHzTStueck, 0)),
        one(net.radiator()),
        two(net.radiator()) {
    supply = net.segment(system, {&vl, &pump, &tee});
    HzCalcNet::link(boiler, vl);
    back = net.segment(system, {&rl, &returnTee});
    HzCalcNet::link(boiler, rl);
    for (HzCalcRadiator* r : {&one, &two}) {
      HzCalcPart& in = net.pipe(1);
      HzCalcPart& out = net.pipe(0);
      radiators.push_back(net.segment(system, {&in, r, &out}));
      HzCalcNet::link(tee, in);
      HzCalcNet::link(out, returnTee);
    }
  }
  HzCalcPart& boiler;
  heating::mvkNetAnlage& system;
  HzCalcPart& vl;
  HzCalcPumpe& pump;
  HzCalcPart& tee;
  HzCalcPart& rl;
  HzCalcPart& returnTee;
  HzCalcRadiator& one;
  HzCalcRadiator& two;
  heating::mvkNetTeilstrecke* supply = nullptr;
  heating::mvkNetTeilstrecke* back = nullptr;
  std::vector<heating::mvkNetTeilstrecke*> radiators;
};

// Two radiators and a riser behind the supply tee: balancing valve and differential-pressure controller
// in its supply, the controller's counterpart in its return, a radiator at its top.
struct HzBranch : HzTwoRadiators {
  explicit HzBranch(HzCalcNet& net)
      : HzTwoRadiators(net),
        valve(net.part(heating::kHzStrangventil, 1)),
        controller(net.part(heating::kHzDifferenzdruckregler, 1)),
        counterpart(net.part(heating::kHzDifferenzdruckregler, 0)),
        top(net.radiator()) {
    HzCalcPart& in = net.pipe(1);
    riserSupply = net.segment(system, {&in, &valve, &controller});
    HzCalcNet::link(tee, in);
    HzCalcPart& up = net.pipe(1);
    HzCalcPart& down = net.pipe(0);
    riserTop = net.segment(system, {&up, &top, &down});
    HzCalcNet::link(controller, up);
    HzCalcPart& out = net.pipe(0);
    // Segments run away from the source, the return's too.
    riserReturn = net.segment(system, {&counterpart, &out});
    HzCalcNet::link(down, out);
    HzCalcNet::link(counterpart, returnTee);
    controller.linked = &counterpart;
  }
  HzCalcPart& valve;
  HzCalcPart& controller;
  HzCalcPart& counterpart;
  HzCalcRadiator& top;
  heating::mvkNetTeilstrecke* riserSupply = nullptr;
  heating::mvkNetTeilstrecke* riserTop = nullptr;
  heating::mvkNetTeilstrecke* riserReturn = nullptr;
};

// Two radiators and, at the return tee, a line to an expansion vessel (a terminal component).
struct HzTerminalLine : HzTwoRadiators {
  explicit HzTerminalLine(HzCalcNet& net) : HzTwoRadiators(net), vessel(net.part(heating::kHzEndbauteil, 0)) {
    HzCalcPart& line = net.pipe(0);
    terminal = net.segment(system, {&line, &vessel});
    HzCalcNet::link(boiler, line);
  }
  HzCalcPart& vessel;
  heating::mvkNetTeilstrecke* terminal = nullptr;
};

// A catalogue with one decentral pump of the type text (its "ART").
struct HzCalcPumpCatalogue {
  explicit HzCalcPumpCatalogue(const std::string& typeText) {
    auto& maker = catalogue.manufacturers.emplace_back(std::make_unique<mvkPumpenHersteller>());
    maker->name = "Hz";
    pump = maker->addSerie("Mini")->addPump();
    pump->name = "P1";
    pump->orderNumber = typeText;
    pump->addCurve()->flows = "0;100";
    pump->curves.back()->heads = "3;1";
  }
  mvkPumpenKatalog catalogue;
  mvkPumpe* pump = nullptr;
};

// Boiler → supply pipe, mixing valve, tee → radiators with decentral pumps → return tee → boiler; the
// mixing valve heads every path's mixing controls.
struct HzDecentral : HzTwoRadiators {
  HzDecentral(HzCalcNet& net, const mvkPumpe* decentralPump)
      : HzTwoRadiators(net), mixer(net.part(heating::kHzMischventil, 1)) {
    one.fitPump(decentralPump);
    two.fitPump(decentralPump);
    supply->bauteile.insert(supply->bauteile.begin() + 1, &mixer);
    mixer.segment = supply;
  }
  HzCalcPart& mixer;
};

// Two boilers each feeding one radiator.
struct HzTwoSystems {
  explicit HzTwoSystems(HzCalcNet& net) {
    for (int i = 0; i < 2; ++i) {
      HzCalcPart& boiler = net.part(heating::kHzKessel, 1);
      heating::mvkNetAnlage& system = net.system(boiler);
      HzCalcPart& vl = net.pipe(1);
      HzCalcRadiator& r = net.radiator();
      HzCalcPart& rl = net.pipe(0);
      net.segment(system, {&vl, &r, &rl});
      HzCalcNet::link(boiler, vl);
      HzCalcNet::link(boiler, rl);
      systems.push_back(&system);
    }
  }
  std::vector<heating::mvkNetAnlage*> systems;
};

// The suites of the calculation: the module's services with water, a network world made once per
// suite; each test a container of its own and a builder over it.
class HzCalcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { world = new HzComponentWorld(); }
  static void TearDownTestSuite() {
    delete world;
    world = nullptr;
  }
  void SetUp() override {
    saved_ = setHzNetContainer(std::make_unique<mvkNetContainer>());
    world->network.config.calcState = CHeizungConfig::kCaptured;
    net.emplace(*getHzNetContainer());
  }
  void TearDown() override {
    setHzNetContainer(std::move(saved_));
    net.reset();
  }
  static std::vector<std::string> texts(heating::mvkNetAnlage& system) {
    return hzMessageBodies(*system.getReportList());
  }

  inline static HzComponentWorld* world = nullptr;
  std::optional<HzCalcNet> net;

 private:
  std::unique_ptr<mvkNetContainer> saved_;
};
