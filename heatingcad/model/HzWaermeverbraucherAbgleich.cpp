// The heat consumer's balancing: which thermostatic valve and return fitting it gets (fixed or from the
// preselection) and, in the balancing phase, their presettings for the required kv.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzWaermeverbraucher.h"
#include "PipeMedium.h"
#include "ReportUtil.h"
#include "VentilDatenbank.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace heating {
namespace {

// Two fittings in series, in the single precision the kv values are kept in.
float wvSeriesKv(double a, double b) {
  // The losses of fittings in series add up, and a loss goes with 1/kv², so 3 and 4 give 1/√(1/9 +
  // 1/16) = 2.4. A kv of 0 on either side makes the sum infinite and the result 0, which the
  // presetting code treats as closed.
  return static_cast<float>(1.0 / std::sqrt(1.0 / (a * a) + 1.0 / (b * b)));
}

// The settings a fitting's table holds (a damaged count held to the table's size).
int wvCount(const VentilDaten& fitting) {
  return fitting.presettings ? std::clamp(fitting.presettings->count, 0, VoreinstellTabelle::kMaxSettings)
                             : 0;
}

// Without a table, or with a count of 0, this is -1. The callers rely on that as the sign for "no
// settings".
int wvLargest(const VentilDaten& fitting) {
  return wvCount(fitting) - 1;
}

// An index outside the table gives 0, so the -1 of wvLargest() can be passed on without a check.
float wvKvAt(const VentilDaten& fitting, int index) {
  return index >= 0 && index < wvCount(fitting) ? fitting.presettings->values[index] : 0.0f;
}

// Whether the fitting's kv values rise (or stay) from the first setting on, none below 0 (nor NaN).
bool wvRising(const VentilDaten& fitting) {
  const int count = wvCount(fitting);
  if (count == 0) return false;
  const float* values = fitting.presettings->values;
  // The comparison is negated on purpose: a NaN fails every comparison, so it ends up here and in
  // the loop below as "not rising".
  if (!(values[0] >= 0)) return false;
  for (int i = 1; i < count; ++i)
    if (!(values[i] >= values[i - 1])) return false;
  return true;
}

// What the presetting walks need: the flow, the density, the settings.
struct WvPresetting {
  double massFlow = 0;  // kg/s
  double density = 0;   // kg/m³
  double dpMin = 0;
  float required = 0;
  // The loss in Pa for the flow in m³/h: 0.02 kg/s at 1000 kg/m³ is 0.072 m³/h, and a kv of 0.36
  // gives 0.2² · 100000 = 4000 Pa. A kv of 0 counts as closed with an infinite loss, so it passes
  // any minimum loss.
  double dp(double kv) const {
    if (kv <= 0 || density <= 0) return HUGE_VAL;
    const double volume = massFlow * 3600.0 / (kv * density);
    return volume * volume * 100000.0;
  }
  // From the largest setting down, the other fitting's kv fixed (0: none): the setting one above the
  // first that takes at least dpMin and does not exceed the required kv; -1 when none does.
  int walk(const VentilDaten& fitting, double otherKv, bool skipEqual) const {
    // With kv values 0.1, 0.2, 0.3, 0.4, a required 0.25 and enough loss, setting 1 is the first
    // one taken and 2 (0.3) is returned, the smallest that still meets the requirement. If 0.2 is
    // required, setting 1 is taken and 2 returned; with skipEqual the walk goes on to 0 and
    // returns 1, the exact match.
    const int largest = wvLargest(fitting);
    auto takes = [&](int i) {
      // The kv is kept as float so that the test for equality compares it with the required kv in
      // the same precision.
      const float k = otherKv > 0 ? wvSeriesKv(wvKvAt(fitting, i), otherKv) : wvKvAt(fitting, i);
      return !(dp(k) < dpMin || required < k || (skipEqual && required == k));
    };
    // What stops the walk holds for every kv up to a bound (the loss falls as kv rises): with kv rising
    // from the setting, the settings it takes are those up to one, found by halving.
    if (largest >= 0 && wvRising(fitting)) {
      // If the smallest kv of a rising table is not taken, no larger one can be, so the search
      // needs no further test.
      if (!takes(0)) return -1;
      int low = 0, high = largest;
      while (low < high) {
        // The middle is rounded up. With low 0 and high 1 it is 1, so each round shrinks the
        // range; rounded down it would stay at 0 and the loop would not end.
        const int middle = low + (high - low + 1) / 2;
        if (takes(middle))
          low = middle;
        else
          high = middle - 1;
      }
      return std::min(low + 1, largest);
    }
    // A table that does not rise has no single boundary to halve towards, so its settings are
    // tried one by one.
    for (int i = largest; i >= 0; --i)
      if (takes(i)) return std::min(i + 1, largest);
    return -1;
  }
};

}  // namespace

// A setting of -1, meaning none chosen, gives an empty text, as does any index beyond the table.
std::string Waermeverbraucher::presettingName(const VentilDaten& fitting, int setting) {
  return setting >= 0 && setting < wvCount(fitting) ? ventilText(fitting.presettings->names[setting])
                                                    : std::string();
}

// One non-empty text out of the three is enough for the fitting to count as chosen.
bool Waermeverbraucher::fittingNamed(const VentilDaten& fitting) {
  return fitting.manufacturer[0] || fitting.type[0] || fitting.version[0];
}

// This is 0 for a fitting without settings, since the index is then -1.
float Waermeverbraucher::largestKv(const VentilDaten& fitting) {
  return wvKvAt(fitting, wvLargest(fitting));
}

// The title is translated here, while the body has to arrive translated and complete. Without a
// network, a current Anlage or its report list the message is dropped silently, so callers need no
// check of their own.
void Waermeverbraucher::reportBalancing(int level, bool error, const char* title,
                                        const std::string& body) const {
  mvkNetContainer* network = getHzNetContainer();
  if (!network || !network->currentAnlage) return;
  mvkReportUtil* messages = network->currentAnlage->getReportList();
  if (!messages) return;
  auto* self = const_cast<Waermeverbraucher*>(this);
  if (error)
    messages->addError(level, hzLang(title), body, 0, 0, self, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  else
    messages->addHint(level, hzLang(title), body, 0, 0, self, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

// Only the first connection is looked at. If a Formstück sits there, the search goes one element
// further, to its first neighbour other than this consumer, and takes that one's size whatever its
// type. A missing neighbour or a size of 0 falls back to the consumer's own dn2.
int Waermeverbraucher::nominalSizeForFittings() const {
  const mvkNetBauteil* neighbour = neighbours[0];
  bool throughFitting = false;
  if (neighbour && neighbour->typeCode == kHzFormstueck) {
    const mvkNetBauteil* beyond = nullptr;
    for (const mvkNetBauteil* other : neighbour->neighbours)
      if (other && other != this) {
        beyond = other;
        break;
      }
    neighbour = beyond;
    throughFitting = true;
  }
  int dn = 0;
  if (neighbour && (neighbour->typeCode == kHzRohr || throughFitting)) dn = neighbour->calcValues->dn2;
  return dn > 0 ? dn : calcValues->dn2;
}

// Settles a fitting chosen by the user before balance() starts its automatic choice. The fixed
// flag decides what follows: if it is cleared here, balance() picks from the preselection; if it
// stays, the automatic choice is skipped.
void Waermeverbraucher::fixedFitting(VentilDaten& fitting, uint32_t fixedFlag, uint32_t lookUpFlags,
                                     int32_t all, bool listed, int kind, int dn, const char* failure,
                                     const char* missing) {
  // What an earlier automatic choice left behind is removed, so that it cannot pass for a fitting
  // of the user's.
  if (!(fittingFlags & fixedFlag)) fitting.Clear();
  if (all == 1) {
    if (listed)
      fittingFlags &= ~fixedFlag;
    else
      fitting.Clear();
  } else if ((fittingFlags & fixedFlag) && !fittingNamed(fitting)) {
    fittingFlags &= ~fixedFlag;
  }
  // All the given flags have to be set. For the return fitting this means both fixed and present,
  // so a fixed one is not looked up while the consumer has none.
  if ((fittingFlags & lookUpFlags) != lookUpFlags) return;
  fitting.nominalSize = dn;
  VentilDatenbank* database = getHzVentilDatenbank();
  // The address tells the two fittings apart, so callers must pass the member itself and not a
  // copy.
  const bool isValve = &fitting == &valve;
  if (database && database->FindVentil(fitting, kind) == kVentilGefunden) {
    // The fitting starts fully open; choosePresettings() may narrow it later.
    const int16_t largest = static_cast<int16_t>(wvLargest(fitting));
    (isValve ? valveSetting : returnFittingSetting) = largest;
    (isValve ? kvValve : kvReturnFitting) = wvKvAt(fitting, largest);
  } else if (!listed) {
    // The fitting the user chose is not in the valve data: it stays chosen (every run names it) and
    // takes no loss.
    if (fittingNamed(fitting))
      reportBalancing(
          4, true, "Fehler Abgleich",
          messageLine() + "\n" +
              hzFormatLang(missing, ventilText(fitting.manufacturer).c_str(),
                           ventilText(fitting.type).c_str(), ventilText(fitting.version).c_str()) +
              "\n");
    else
      fitting.Clear();
  } else {
    // With a preselection at hand the flag is dropped, which sends balance() on to the automatic
    // choice. The message is built now, while the fitting still holds the names the user chose.
    fittingFlags &= ~fixedFlag;
    reportBalancing(4, true, "Fehler Abgleich",
                    messageLine() + "\n" +
                        hzFormatLang(failure, ventilText(fitting.manufacturer).c_str(),
                                     ventilText(fitting.type).c_str(), ventilText(fitting.version).c_str()) +
                        "\n");
  }
}

// The order of the steps matters: fixed fittings first, then the automatic valve, then the return
// fitting, which needs the valve's kv. The messages compare against the fully open valve, so they
// come before the presettings. The final kv values and calculate() close the run.
int Waermeverbraucher::balance() {
  const CHeizungConfig* settings = getHeizungConfig();
  const CHeizungConfigFields defaults;
  const CHeizungConfigFields& config = settings ? *settings : defaults;
  VentilDatenbank* database = getHzVentilDatenbank();
  const bool phase = config.balancingPhase != 0;
  const bool valveList = !config.thkvPreselection.empty();
  const bool returnList = !config.rlvPreselection.empty();

  // fixedFitting() leaves these alone when a lookup fails, so resetting them here is what makes a
  // fitting that was not found count as having no kv and no setting.
  kvValve = kvReturnFitting = 0;
  valveSetting = returnFittingSetting = -1;
  const int dn = nominalSizeForFittings();

  fixedFitting(
      valve, kValveFixed, kValveFixed, config.thkvAll, valveList, kVentilThermostat, dn,
      "Fest gewähltes HK-Ventil:\n%s, %s, %s\nkonnte nicht verwendet werden.\nEs wurde auf ein "
      "HK-Ventil aus der Vorauswahl ausgewichen.",
      "Fest gewähltes HK-Ventil:\n%s, %s, %s\nwurde in den Ventildaten nicht gefunden.\nDer Heizkörper "
      "wird ohne Ventil berechnet.");
  fixedFitting(
      returnFitting, kReturnFittingFixed, kReturnFittingFixed | kHasReturnFitting, config.rlvAll, returnList,
      kVentilRuecklauf, dn,
      "Fest gewählte Rücklaufverschraubung:\n%s, %s, %s\nkonnte nicht verwendet werden.\nEs wurde "
      "auf eine Rücklaufverschraubung aus der Vorauswahl ausgewichen.",
      "Fest gewählte Rücklaufverschraubung:\n%s, %s, %s\nwurde in den Ventildaten nicht gefunden.\nDer "
      "Heizkörper wird ohne Rücklaufverschraubung berechnet.");

  // Automatic valve.
  if (!(fittingFlags & kValveFixed)) {
    valve.nominalSize = dn;
    // The second search runs only if the first finds nothing, because the || stops at the first
    // success.
    const bool found =
        database &&
        (database->ChooseVorwahlVentil(valve, kvRequired, kVentilThermostat) == kVentilGefunden ||
         database->ChooseVorwahlVentilBereich(valve, kvRequired, kVentilThermostat) == kVentilGefunden);
    if (found) {
      valveSetting = static_cast<int16_t>(wvLargest(valve));
      // The open valve's kv is needed right below to work out what the return fitting has to
      // contribute.
      kvValve = wvKvAt(valve, valveSetting);
    } else if (!valveList) {
      if (componentNumber != 0)
        reportBalancing(
            3, true, "Fehler Abgleich",
            messageLine() + "\n" +
                hzLang("Ein Heizkörperventil kann nicht automatisch eingesetzt werden,\nda in der "
                       "Ventilvorauswahl keine (passenden) Ventile gewählt wurden.") +
                "\n");
    } else if (phase && componentNumber != 0) {
      // Reported only in the balancing phase, whereas an empty preselection is reported in every
      // phase. A component number of 0 suppresses both.
      reportBalancing(4, true, "Fehler Abgleich",
                      messageLine() + "\n" +
                          hzLang("Es konnte kein geeignetes Heizkörperventil für den einzustellenden kv-Wert "
                                 "gefunden werden.") +
                          "\n" + hzFormatLang("Geforderter kv-Wert: %.3f", kvRequired) + "\n");
    }
  }

  // Automatic return fitting.
  if ((fittingFlags & kHasReturnFitting) && !(fittingFlags & kReturnFittingFixed)) {
    returnFitting.nominalSize = dn;
    // Without a required kv, or when the valve alone meets it, the largest fitting (kv 0).
    float needed = 0;
    // The series formula solved for the second fitting: a required 2.4 with a valve of 3 gives
    // 1/5.76 - 1/9 = 0.0625, hence 4. If the valve's kv is below the required one the difference
    // is negative, and fabs keeps the root from becoming NaN.
    if (kvRequired > 0 && kvValve > 0 && kvRequired != kvValve)
      needed = 1.0f / std::sqrt(std::fabs(1.0f / (kvRequired * kvRequired) - 1.0f / (kvValve * kvValve)));
    const bool found =
        database &&
        (database->ChooseVorwahlVentil(returnFitting, needed, kVentilRuecklauf) == kVentilGefunden ||
         database->ChooseVorwahlVentilBereich(returnFitting, needed, kVentilRuecklauf) == kVentilGefunden);
    // A return fitting without a table of settings is treated like one not found and cleared.
    if (found && returnFitting.presettings) {
      returnFittingSetting = static_cast<int16_t>(wvLargest(returnFitting));
      kvReturnFitting = wvKvAt(returnFitting, returnFittingSetting);
    } else {
      returnFitting.Clear();
      returnFittingSetting = -1;
    }
  }

  // A valve without settings cannot be preset: it stays open, and the log says so.
  if (!(fittingFlags & kHasReturnFitting) && fittingNamed(valve) && wvCount(valve) == 0 && phase &&
      kvRequired > 0 && componentNumber != 0)
    reportBalancing(2, false, "Hinweis Abgleich",
                    messageLine() + "\n" +
                        hzFormatLang("Das Heizkörperventil %s, %s, %s hat keine Voreinstellwerte (kv-Werte) "
                                     "und bleibt offen.",
                                     ventilText(valve.manufacturer).c_str(), ventilText(valve.type).c_str(),
                                     ventilText(valve.version).c_str()) +
                        "\n" + hzFormatLang("Geforderter kv-Wert: %.3f", kvRequired) + "\n");

  // Without return fitting: what the valve alone cannot do.
  if (!(fittingFlags & kHasReturnFitting) && valve.presettings && phase && componentNumber != 0) {
    // kvValve still belongs to the largest setting here, because the presettings are chosen
    // further down. That makes it the most the valve can pass.
    const int count = wvCount(valve);
    // The margin of 0.0001 absorbs rounding in the float values. A valve with a single setting is
    // left to the branch below, which says that it cannot be adjusted.
    if (kvRequired > kvValve + 0.0001f && count > 1) {
      reportBalancing(
          3, true, "Fehler Abgleich",
          messageLine() + "\n" +
              hzLang("Es konnte kein geeignetes Heizkörperventil für den einzustellenden kv-Wert "
                     "gefunden werden.") +
              "\n" +
              hzFormatLang("max. kv-Wert des Ventils: %.3f  Geforderter kv-Wert: %.3f", kvValve, kvRequired) +
              "\n");
    } else if (count == 1 && kvRequired > 0) {
      reportBalancing(1, false, "Hinweis Abgleich",
                      messageLine() + "\n " +
                          hzLang("Heizkörperventil ist nicht einstellbar und keine einstellbare "
                                 "Rücklaufverschraubung vorhanden !") +
                          "\n " + hzFormatLang("Geforderter kv-Wert: %.3f", kvRequired));
    }
  }

  // Without flow every open setting would show a loss of 0, and the comparison with the minimum
  // loss would mean nothing.
  if (phase && calcValues->massFlow != 0) choosePresettings();

  // choosePresettings() changes the setting indices only, so both kv values are read again from
  // the tables before they are combined.
  kvValve = valveSetting >= 0 ? wvKvAt(valve, valveSetting) : 0.0f;
  kvReturnFitting = returnFittingSetting >= 0 ? wvKvAt(returnFitting, returnFittingSetting) : 0.0f;
  if (kvValve > 0 && kvReturnFitting > 0)
    kvTotal = wvSeriesKv(kvValve, kvReturnFitting);
  else if (kvValve > 0)
    kvTotal = kvValve;
  else if (kvReturnFitting > 0)
    kvTotal = kvReturnFitting;
  // Comes last because it turns the kv values just set into pressure losses and writes them to the
  // record.
  calculate();
  return kHzOk;
}

// With two adjustable fittings one is throttled first and the other trimmed against it; if that
// fails, or the configuration asks for it, every pair is tried. With one adjustable fitting a
// single walk is enough. The results are the setting indices, which balance() turns into kv
// values.
void Waermeverbraucher::choosePresettings() {
  const CHeizungConfig* settings = getHeizungConfig();
  const CHeizungConfigFields defaults;
  const CHeizungConfigFields& config = settings ? *settings : defaults;
  const CPipeMedium* medium = getHzPipeMedium();
  WvPresetting p;
  p.massFlow = calcValues->massFlow;
  p.density = medium ? medium->GetDensity(calcValues->temperature) : 0.0;
  p.dpMin = config.thkvDpMin;
  p.required = kvRequired;
  if (p.density <= 0) return;  // no medium: the fittings stay open
  kvTotal = 0;
  const int largestT = wvLargest(valve), largestR = wvLargest(returnFitting);

  if (largestT >= 0 && largestR >= 0) {
    valveSetting = static_cast<int16_t>(largestT);
    returnFittingSetting = static_cast<int16_t>(largestR);
    kvTotal = wvSeriesKv(wvKvAt(valve, largestT), wvKvAt(returnFitting, largestR));
    bool search = config.searchCombination != 0;
    // Nothing is required, so both fittings stay at the largest setting just assigned.
    if (!search && kvRequired == 0) return;
    if (!search && config.rlvOpen == 0) {
      // If the two open fittings together already fall short of the required kv, throttling the
      // valve would only make it worse, so it stays open.
      if (kvTotal >= kvRequired) {
        const int i = p.walk(valve, wvKvAt(returnFitting, largestR), false);
        // If no setting is taken, the smallest one is used, and the return fitting is then matched
        // to it.
        valveSetting = static_cast<int16_t>(i >= 0 ? i : 0);
      }
      const int j = p.walk(returnFitting, wvKvAt(valve, valveSetting), false);
      returnFittingSetting = static_cast<int16_t>(j >= 0 ? j : 0);
      // If the second walk finds nothing either, the settings just made are given up and the
      // search over all pairs takes over.
      search = j < 0;
    } else if (!search) {
      if (kvTotal >= kvRequired) {
        // The reverse order: the return fitting is set against the open valve, then the valve is
        // trimmed. An exact match is kept here instead of going one setting higher.
        const int j = p.walk(returnFitting, wvKvAt(valve, largestT), true);
        returnFittingSetting = static_cast<int16_t>(j >= 0 ? j : 0);
      }
      const int i = p.walk(valve, wvKvAt(returnFitting, returnFittingSetting), false);
      valveSetting = static_cast<int16_t>(i >= 0 ? i : 0);
      search = i < 0;
    }
    if (!search) return;
    // Every pair: the first with the smallest kv not below the required one.
    valveSetting = static_cast<int16_t>(largestT);
    returnFittingSetting = static_cast<int16_t>(largestR);
    if (kvRequired <= 0) return;
    float best = FLT_MAX;
    // 1/kv² of every setting once: the pairs take them as wvSeriesKv does.
    std::array<double, VoreinstellTabelle::kMaxSettings> inverseT{}, inverseR{};
    // The product is formed in double, as in wvSeriesKv(), so a pair yields the same float here as
    // there. A kv of 0 becomes infinite and gives a total of 0, which is below any required kv and
    // cannot win.
    for (int i = 0; i <= largestT; ++i) inverseT[i] = 1.0 / (double{wvKvAt(valve, i)} * wvKvAt(valve, i));
    for (int j = 0; j <= largestR; ++j)
      inverseR[j] = 1.0 / (double{wvKvAt(returnFitting, j)} * wvKvAt(returnFitting, j));
    for (int j = largestR; j >= 0; --j) {
      for (int i = largestT; i >= 0; --i) {
        // A closed valve setting ends the row; the settings below it are not tried.
        if (wvKvAt(valve, i) == 0) break;
        const float k = static_cast<float>(1.0 / std::sqrt(inverseT[i] + inverseR[j]));
        // This is the last pair visited. If even the two smallest settings lose less than the
        // minimum, they replace any better match found before, and the shortfall is reported.
        if (i == 0 && j == 0) {
          if (const double dp = p.dp(k); dp < p.dpMin) {
            valveSetting = returnFittingSetting = 0;
            reportBalancing(
                2, false, "Hinweis Abgleich",
                messageLine() + "\n" +
                    hzFormatLang("Ventile konnten den gewünschten Druckverlust nicht erzielen, es "
                                 "fehlen %.0f Pa. Bitte prüfen!",
                                 dpTarget - dp) +
                    "\n");
            return;
          }
        }
        const float d = k - kvRequired;
        // With 0.5 required, totals of 0.7, 0.52 and 0.48 differ by 0.2, 0.02 and -0.02, so 0.52
        // wins. On a tie the earlier pair stays, the one with the larger return setting, since the
        // outer loop runs down from it.
        if (d >= 0 && d < best) {
          valveSetting = static_cast<int16_t>(i);
          returnFittingSetting = static_cast<int16_t>(j);
          best = d;
          if (d == 0) return;
        }
      }
    }
    return;
  }

  // One fitting alone.
  const bool valveOnly = largestT >= 0;
  const VentilDaten& fitting = valveOnly ? valve : returnFitting;
  const int largest = valveOnly ? largestT : largestR;
  // Neither fitting has settings, so there is nothing to preset.
  if (largest < 0) return;
  int16_t& setting = valveOnly ? valveSetting : returnFittingSetting;
  (valveOnly ? returnFittingSetting : valveSetting) = -1;
  if (kvRequired <= 0) return;
  for (int i = largest; i >= 0; --i) {
    const double k = wvKvAt(fitting, i);
    if (k == 0) break;
    const double dp = p.dp(k);
    // Too little loss means the opening is too wide, so the walk goes on to a smaller setting. At
    // setting 0 there is none left; it is kept and the missing pressure reported.
    if (dp < p.dpMin) {
      if (i == 0) {
        setting = 0;
        reportBalancing(
            valveOnly ? 2 : 1, false, "Hinweis Abgleich",
            messageLine() + "\n" +
                hzFormatLang(valveOnly ? "Thermostatventil konnte den gewünschten Druckverlust nicht "
                                         "erzielen, es fehlen %.0f Pa. Bitte prüfen!"
                                       : "Rücklaufverschraubung konnte den gewünschten Druckverlust "
                                         "nicht erzielen, es fehlen %.0f Pa. Bitte prüfen!",
                             dpTarget - dp) +
                "\n");
      }
      continue;
    }
    if (kvRequired >= k) {
      // One setting above the first kv that does not exceed the required one: with 0.1, 0.2, 0.3,
      // 0.4 and 0.25 required, the walk stops at 0.2 and sets 0.3. The limit keeps the index in
      // the table when the largest setting already stops it.
      setting = static_cast<int16_t>(std::min(i + 1, largest));
      break;
    }
  }
}

}  // namespace heating
