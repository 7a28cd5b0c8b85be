// The hydraulic balancing of a system, level by level from the deepest: each section's critical path
// gets its next-level valve pre-set to the pressure the section leaves over, fixed pump heads are
// checked against it, and the section's other circuits are throttled to match.
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzWaermeverbraucher.h"
#include "MvkSubStr.h"
#include "PipeMedium.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace heating {

double hzThrottlePressure(double circuitLoss, int32_t mode, double authority, int32_t minimum) {
  double d = minimum;
  // The valve's share of the total loss shall reach the authority: a loss of 7000 at 0.3 gives
  // 7000 / 0.7 * 0.3 = 3000, which is 0.3 of 10000. At an authority of 1 the divisor would be
  // zero, so the minimum alone applies.
  if (mode == 0 && authority < 1) d = std::max(circuitLoss / (1 - authority) * authority, d);
  return d;
}

double hzThrottleKv(double massFlow, double pressure, double density) {
  // Written as negations so that NaN ends here as well, not only zero and negative values.
  if (!(pressure > 0) || !(density > 0)) return 0;
  // Mass flow per second becomes volume per hour, and Pa become bar. 0.5 kg/s at 10000 Pa and a
  // density of 1000 gives 1800 / (0.316 * 1000), about 5.7.
  return massFlow * 3600 / (std::sqrt(pressure * 1e-05) * density);
}

namespace {

bool balancingIsController(const mvkNetBauteil* component) {
  return component && component->typeCode == kHzDifferenzdruckregler;
}

bool balancingIsDecentralConsumer(const mvkNetBauteil* component) {
  const auto* consumer = dynamic_cast<const Waermeverbraucher*>(component);
  return consumer && consumer->hasDecentralPump();
}

double balancingCircuitLoss(const mvkNetAnlage& system, mvkNetFliessweg& path, int32_t level) {
  double loss = 0, required = 0, massFlow = 0;
  system.sumSectionLoss(path, level, loss, required, massFlow);
  return loss;
}

// One pre-setting of the valve of a section's critical path: what it throttles (d, carried on to the
// next section) and the values it and the section's control component receive.
class BalancingPreset {
 public:
  BalancingPreset(mvkNetAnlage& system, mvkNetBauteil& valve, mvkNetBauteil* control, double circuitLoss)
      : system_(system), valve_(valve), control_(control), p_(circuitLoss) {
    valve_.getCalcValues(values_);
    const CPipeMedium* medium = getHzPipeMedium();
    // Taken at the valve's temperature. Without a medium it is 0, which makes every kv 0 and skips
    // the check of the pump head.
    density_ = medium ? medium->GetDensity(values_.temperature) : 0.0;
  }

  // The kind of valve gives a first d, which the loss already present, a pump's surplus and a
  // controller's demand can only raise. On entry d is the value of the section before, and kinds
  // not listed below go on with it.
  void run(mvkNetBauteil* pump, mvkNetFliessweg& critical, double& d) {
    static const CHeizungConfigFields kBalancingDefaults;
    const CHeizungConfig* config = getHeizungConfig();
    const CHeizungConfigFields& settings = config ? *config : kBalancingDefaults;
    switch (valve_.typeCode) {
      case kHzStrangventil:
        takeSetPressure();
        d = hzThrottlePressure(p_ - valve_.valueOf<double>(101), settings.strvMode, settings.strvAuthorityMin,
                               settings.strvDpMin);
        break;
      case kHzDifferenzdruckregler:
        d = valve_.valueOf<double>(105);
        break;
      case kHzWaermeverbraucher:
        if (balancingIsController(control_)) {
          // The controller is balanced with the circuit including the valve before takeSetPressure
          // reads its set pressure, which the balancing may have changed.
          double circuit = p_ + values_.dpValve;
          control_->accessValue(151, &circuit, 1);
          control_->balance();
        }
        takeSetPressure();
        d = hzThrottlePressure(p_, settings.thkvMode, settings.thkvAuthorityMin, settings.thkvDpMin);
        break;
      case kHzStrangausgang:
        takeSetPressure();
        d = 0;
        break;
      default:
        break;
    }
    // The valve is not set below the loss it already has.
    d = std::max(d, static_cast<double>(values_.dpValve));
    // Comes before the throttling, since a surplus of the pump is added to d.
    if (pump) checkPumpHead(*pump, d);
    double ratio = 0;
    if (!balancingIsController(&valve_)) {
      throttle(d);
      if (control_) {
        double circuit = p_ + values_.dpValve;
        control_->accessValue(151, &circuit, 1);
      }
      // The controller's demand wins if it is larger: a set pressure of 20000 over a circuit of
      // 15000 leaves 5000, so a d of 3000 is raised and the valve set once more.
      if (e_ > d) {
        d = e_;
        throttle(d);
      }
      // For a consumer, value 47 is left out of both sides of the ratio: d 5000, value 47 at 1000
      // and a circuit of 16000 give 4000 / 20000 = 0.2.
      const double taken = valve_.typeCode == kHzWaermeverbraucher ? valve_.valueOf<float>(47) : 0.0;
      const double available = p_ + d - taken;
      ratio = available != 0 ? (d - taken) / available : 0;
    } else {
      // A controller receives only the kv for d; its dpValve and value 106 are not written, unlike
      // in throttle.
      values_.kv = static_cast<float>(hzThrottleKv(values_.massFlow, d, density_));
      valve_.setCalcValues(values_);
      valve_.applyRequiredKv(values_);
      ratio = p_ + d != 0 ? d / (p_ + d) : 0;
    }
    valve_.accessValue(146, &ratio, 1);
    critical.sumSegmentValues();
  }

 private:
  // A controller heading the section demands its set pressure beyond the circuit (e).
  void takeSetPressure() {
    if (!balancingIsController(control_)) return;
    double set = control_->valueOf<float>(103);
    // Zero means that no set pressure is given. Value 150 is then stored as value 104, and using
    // the circuit itself as set pressure leaves e_ at 0.
    if (set == 0) {
      set = control_->valueOf<double>(150);
      float stored = static_cast<float>(set);
      control_->accessValue(104, &stored, 1);
      set = p_;
    }
    e_ = static_cast<float>(set - p_);
  }

  // A fixed head leaves its surplus to the valve; one short of the section is an error.
  void checkPumpHead(mvkNetBauteil& pump, double& d) {
    if (!(density_ > 0)) return;  // no medium: no head to compare
    mvkNetFliessweg* holder = nullptr;
    if (system_.findFliesswegOf(&pump, holder) && holder->findPumpWithoutValue()) return;
    const double head = pump.valueOf<double>(108);
    // Pressure turned into a head: 15000 + 5000 at a density of 1000 needs 20000 / 9810, about
    // 2.04 m.
    const double required = (p_ + d) / (density_ * 9.81);
    if (roundToDecimals(required, 2) <= roundToDecimals(head, 2)) {
      // With a head of 3 m in that case, 29430 - 20000 = 9430 goes to the valve on top of d. The
      // comparison is rounded, so the surplus can be slightly negative and is then dropped.
      const double surplus = density_ * head * 9.81 - p_ - d;
      if (surplus > 0) d += surplus;
      return;
    }
    if (holder && balancingIsDecentralConsumer(holder->endBauteil)) return;
    system_.getReportList()->addError(
        1, hzLang("Fehler Pumpenauslegung"),
        hzFormatLang("Fest eingestellte Pumpe Nr. %ld Förderhöhe von %.2f m ist nicht ausreichend !\n  "
                     "Mindest-Förderhöhe bei gleichbleibenden Geschwindigkeiten/Dimensionen: %.2f m.",
                     static_cast<long>(pump.number) + 1, head, required),
        0, 0, &pump, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }

  // The valve takes d as its loss and the kv that throttles it.
  void throttle(double d) {
    double pressure = d;
    valve_.accessValue(106, &pressure, 1);
    // Read again after value 106 is written, and once more after the kv is applied, so that
    // values_ shows what the valve really holds when run goes on.
    valve_.getCalcValues(values_);
    values_.dpValve = static_cast<float>(d);
    values_.kv = static_cast<float>(hzThrottleKv(values_.massFlow, d, density_));
    valve_.setCalcValues(values_);
    valve_.applyRequiredKv(values_);
    valve_.getCalcValues(values_);
  }

  mvkNetAnlage& system_;
  mvkNetBauteil& valve_;
  mvkNetBauteil* control_;
  double p_;
  float e_ = 0;
  double density_ = 0;
  HzBerechnungsWerte values_;
};

}  // namespace

// With three levels the loop runs 2, 1, 0, each time pre-setting the valve of the level below.
// With a pump given, only the paths through it take part.
void mvkNetAnlage::balanceByControlLevels(mvkNetBauteil* pump) {
  if (CHeizungConfig* config = getHeizungConfig()) config->balancingPhase = 1;
  const std::string name = getSourceName();
  // Not reset between sections or levels: a section without a valve to pre-set goes on with the d
  // found before.
  double d = 0;
  // The paths through the pump by position, asked once rather than per path and level.
  const std::vector<char> throughPump = pump ? fliesswegeHoldingMask(pump) : std::vector<char>();
  for (int32_t level = regelEbenen - 1; level >= 0; --level) {
    hzUi().showWait(name + " - " + hzFormatLang("Abgleich Regelebene %d...", level + 1));
    std::vector<mvkNetBauteil*> chain;
    std::unordered_set<const mvkNetBauteil*> inChain;
    int32_t considered = 0, decentral = 0;
    for (size_t at = 0; at < fliesswege.size(); ++at) {
      mvkNetFliessweg* path = fliesswege[at];
      if (pump && !throughPump[at]) continue;
      ++considered;
      if (path->endBauteil && path->endBauteil->typeCode == kHzWaermeverbraucher &&
          balancingIsDecentralConsumer(path->endBauteil)) {
        ++decentral;
        continue;
      }
      mvkNetBauteil* control = findSectionValve(*path, level);
      // Many paths share a valve. The set lets each into the chain once, while the vector keeps
      // the order of the paths.
      if (control && inChain.insert(control).second) chain.push_back(control);
    }
    // The level is passed over only if every path considered ends in a consumer with a decentral
    // pump.
    if (decentral > 0 && decentral == considered) continue;
    // An empty chain still gets one round with a null control, which covers a section that no
    // valve heads.
    for (size_t next = 0;;) {
      mvkNetBauteil* control = next < chain.size() ? chain[next] : nullptr;
      mvkNetFliessweg* start = nullptr;
      // The first path through the control (or the pump) that passes both tests.
      const std::vector<mvkNetFliessweg*> candidates = control ? fliesswegeHolding(control)
                                                       : pump  ? fliesswegeHolding(pump)
                                                               : fliesswege;
      for (mvkNetFliessweg* path : candidates)
        if ((!pump || fliesswegHolds(path, pump)) && (!control || fliesswegHolds(path, control))) {
          start = path;
          break;
        }
      mvkNetBauteil* sectionPump = start ? findPumpAtLevel(start, level, 0) : nullptr;
      float criticalLoss = 0;
      mvkNetFliessweg* critical =
          start ? findCriticalFliesswegAtLevel(*start, sectionPump, level, criticalLoss) : nullptr;
      double p = 0;
      if (critical) {
        p = balancingCircuitLoss(*this, *critical, level);
        if (mvkNetBauteil* valve = findSectionValve(*critical, level + 1))
          BalancingPreset(*this, *valve, control, p).run(sectionPump, *critical, d);
        // Summed again because the pre-setting changed the valve; the other circuits must be
        // matched to the new loss plus d.
        p = balancingCircuitLoss(*this, *critical, level);
        balanceControlSection(*critical, sectionPump, control, level, static_cast<float>(p + d));
      }
      if (!control) break;
      double available = p + d;
      control->accessValue(102, &available, 1);
      if (++next >= chain.size()) break;
    }
  }
}

}  // namespace heating
