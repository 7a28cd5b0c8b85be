// The values a segment shows in its label, by attribute tag.

#include "CtrString.h"
#include "FluxContainer.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetBauteil.h"
#include "NetLabel.h"
#include "PartialFlux.h"
#include "Rohr.h"
#include "Teilstrecke.h"
#include "TwLabel.h"
#include "ZirkDaten.h"
#include "pipetables/PipeTables.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The tag's format and unit factor from the label settings; a negative factor is the default: l/s for
// flows ("Q..."), 1 for the rest.
struct TeilstreckeLabelFormat {
  std::string format;
  double factor = -1.0;
};

TeilstreckeLabelFormat teilstreckeLabelFormat(const std::string& tag) {
  TeilstreckeLabelFormat result;
  getTwLabel().formatValue(tag, result.format, &result.factor);
  // tag[0] relies on a tag that is not empty, which getAttributeValue checks before it asks for
  // the format. With the default, a flow of 0.0005 m³/s is shown as 0.5.
  if (result.factor < 0) result.factor = tag[0] == 'Q' ? 1000.0 : 1.0;
  return result;
}

// A diameter in mm with one decimal, without a trailing ".0".
std::string teilstreckeLabelMillimetres(double millimetres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", millimetres);
  std::string shown = text;
  // 25.04 is printed as "25.0" and shown as "25", while 2.5 stays "2.5". The size check keeps the
  // start position of the compare from wrapping around.
  if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) shown.resize(shown.size() - 2);
  return shown;
}

}  // namespace

// The result says whether the tag is known, not whether there is something to show: true with an
// empty value blanks the attribute, while false makes updateBlockAttributes leave it out. A new
// tag therefore needs a branch that returns true even when its value is missing.
bool mvkNetTeilstrecke::getAttributeValue(const std::string& tag, std::string& value) {
  value.clear();
  if (tag.empty()) return false;
  const TeilstreckeLabelFormat f = teilstreckeLabelFormat(tag);
  const bool zirk = isMedium(kTwZirkulation);
  // Circulation without a record of its own falls back to the peak flow in the branches that test
  // this.
  const bool zirkFlow = zirk && zirkRecord;
  const FluxContainer& parts = *flowParts;
  mvkNetBauteil* pipe = firstPipe();
  char text[160];

  // These helpers return true so that a branch can fill the value and leave the method in one
  // statement.
  auto number = [&](double v) {  // times the factor, in the tag's format
    formatLabelValue(f.format, v * f.factor, value);
    return true;
  };
  auto plain = [&](double v) {  // in the tag's format, no factor
    formatLabelValue(f.format, v, value);
    return true;
  };
  auto fixed = [&](const char* format, double v) {
    std::snprintf(text, sizeof text, format, v);
    value = text;
    return true;
  };
  auto empty = [&] {
    value.clear();
    return true;
  };
  const double cold = std::fabs(parts.SumColdFlow(PartialFlux::kDrawOff | PartialFlux::kCounted));
  const double warm = std::fabs(parts.SumWarmFlow(PartialFlux::kDrawOff | PartialFlux::kCounted));
  // Cold and warm are made positive separately, so sums of opposite sign add up instead of
  // cancelling.
  const double counted = std::fabs(parts.SumColdFlow(PartialFlux::kCounted)) +
                         std::fabs(parts.SumWarmFlow(PartialFlux::kCounted));
  const double peak = std::fabs(calcRecord.peakFlow);
  const double continuous = std::fabs(parts.SumContinuousFlow(0));
  const double loss = std::fabs(calcRecord.frictionLoss);
  const double length = getLength();

  // The stored number counts from 0 and the label from 1. The lambda hides the member of the same
  // name, hence this->.
  if (tag == "NUM") return number(this->number + 1);
  if (tag == "LEI") {
    getLineTypeText(value, true);
    return true;
  }
  if (tag == "TE") return zirk ? empty() : fixed("TE = %.2f", parts.SumNlSquareUnits(0));
  if (tag == "SE") return zirk ? empty() : fixed("SE = %.2f", parts.SumNlFourthPowerUnits());
  if (tag == "BSH+") return zirk ? empty() : fixed("BSH = %.2f", parts.SumContinuousColdFlow());
  if (tag == "CV+") return zirk ? empty() : fixed("CV = %.2f", parts.SumContinuousFlow(0));
  // One unit stands for 0.1 l/s: 0.0002 m³/s gives 2. The factor from the label settings is not
  // applied.
  if (tag == "LU") return zirk ? empty() : plain(counted * 1000 * 10);
  if (tag == "QKW") return zirk ? empty() : number(cold);
  if (tag == "QWW") return zirk ? empty() : number(warm);
  if (tag == "QSW") return zirk ? empty() : number(cold + warm);
  if (tag == "QKD") return zirk ? empty() : number(std::fabs(parts.SumColdFlow(PartialFlux::kContinuous)));
  if (tag == "QWD") return zirk ? empty() : number(std::fabs(parts.SumWarmFlow(PartialFlux::kContinuous)));
  if (tag == "QSD") return zirk ? empty() : number(continuous);
  if (tag == "QSS") return zirk ? empty() : number(counted);
  // A peak of 0.002 m³/s with 0.0005 continuous at factor 1000 shows 1.5.
  if (tag == "QSP") {
    if (zirkFlow) return number(zirkRecord->GetVolumenstrom());
    // Both parts in the shown unit: the continuous flow unscaled would vanish in l/s.
    return plain(peak * f.factor - continuous * f.factor);
  }
  if (tag == "QS+") {
    if (zirkFlow) return number(zirkRecord->GetVolumenstrom());
    // The two-part text appears only when both parts exist: a peak of 0.0012 with 0.0002
    // continuous gives the parts 1 and 0.2, joined by a plus sign. The small threshold keeps
    // rounding noise from being shown as a drawn part, and the peak then stands alone.
    if (continuous != 0 && std::fabs(peak - continuous) > 1e-10) {
      std::string drawn, constant;
      formatLabelValue(f.format, std::fabs(peak - continuous) * f.factor, drawn);
      formatLabelValue(f.format, continuous * f.factor, constant);
      value = drawn + "+" + constant;
      return true;
    }
    return number(peak);
  }
  if (tag == "LAE") return number(length);
  if (tag == "DIM" || tag == "DN") return number(dimension.dn);
  if (tag == "DMB" || tag == "MDM" || tag == "KDM") {
    if (!pipe) return empty();
    std::string shown;
    if (tag == "DMB")
      pipe->getAdditionalText(shown);
    else
      pipe->getDimensionText(shown);
    // KDM shows the pipe's dimension text as it is; the other two pass their text through the
    // tag's format.
    if (tag == "KDM")
      value = shown;
    else
      formatLabelValue(f.format, shown, value);
    return true;
  }
  if (tag == "TDM") {
    const pt::CPipeSeries* table = pipe ? pipe->getPipeTable(false) : nullptr;
    if (!table) return empty();
    const double outer = pipe->dimension.outerDiameter * 1000;
    // Diameters are stored in metres. An outer 0.028 and an inner 0.025 give a wall of 1.5 and the
    // text "28x1.5" after the table's name.
    const double wall = (pipe->dimension.outerDiameter - pipe->dimension.innerDiameter) / 2 * 1000;
    value = table->GetDisplayName() + " " + teilstreckeLabelMillimetres(outer) + "x" +
            teilstreckeLabelMillimetres(wall);
    return true;
  }
  if (tag == "TDL" || tag == "TDQ") {
    // Labels are placed in the print language.
    const std::string nr = CtrString::translate("Nr.");
    const std::string dn = CtrString::translate("DN");
    // Both texts have a fixed layout, so neither the format nor the factor of the tag counts here;
    // flows are always turned into l/s. Text beyond the buffer is cut off.
    if (tag == "TDL")
      std::snprintf(text, sizeof text, "%s%d %s%d %.1f%s", nr.c_str(), this->number + 1, dn.c_str(),
                    dimension.dn, length, getUnitText("m"));
    else
      std::snprintf(text, sizeof text, "%s%d %s%d %.2f%s", nr.c_str(), this->number + 1, dn.c_str(),
                    dimension.dn, (zirkFlow ? zirkRecord->GetVolumenstrom() : peak) * 1000,
                    getUnitText("l/s"));
    value = text;
    return true;
  }
  if (tag == "ISO" || tag == "MDI") {
    std::string insulation, shown;
    // The cast gives null for a missing pipe as well as for another type, and the insulation then
    // stays empty. A result of 0 discards whatever text was built.
    if (auto* rohr = dynamic_cast<Rohr*>(pipe); rohr && rohr->buildInsulationText(insulation, true) == 0)
      insulation.clear();
    if (tag == "ISO") {
      value = insulation;
      return true;
    }
    if (pipe) pipe->getDimensionText(shown);
    // The separating space is added only when both texts exist.
    value = shown.empty() || insulation.empty() ? shown + insulation : shown + " " + insulation;
    return true;
  }
  if (tag == "GES") {
    double velocity = std::fabs(calcRecord.velocity) * f.factor;
    // Circulation does not use the calculated velocity but its own volume flow over the flow area:
    // 0.0001 m³/s through 0.0002 m² gives 0.5 m/s. An area of 0 gives 0 instead of a division by
    // zero.
    if (zirkFlow) {
      const double area = dimension.getFlowArea();
      velocity = area > 0 ? zirkRecord->GetVolumenstrom() * f.factor / area : 0;
    }
    // The factor is already in the velocity, so it goes out through plain; number would apply it
    // twice.
    return plain(roundToDecimals(velocity, 2));
  }
  if (tag == "VOL") return number(dimension.getFlowArea() * length);
  if (tag == "SZE") return plain(roundToDecimals(calcRecord.zetaSum, 2));
  // Pressure values are rounded to whole pascals before the factor is applied, so a factor of 0.01
  // turns 1234.6 into 12.35. A segment without length shows a gradient of 0.
  if (tag == "RWE") return zirk ? empty() : number(std::round(length > 0 ? loss / length : 0));
  if (tag == "RML") return zirk ? empty() : number(std::round(loss));
  if (tag == "ZWE") return zirk ? empty() : number(std::round(std::fabs(calcRecord.singleLoss)));
  if (tag == "DPA")
    return zirk ? empty()
                : number(std::round(std::fabs(calcRecord.constantLoss + calcRecord.additionalLoss)));
  if (tag == "DPG") {
    if (zirk) return empty();
    // The gain is set against the sum of the losses before the sign is dropped: losses of 550 with
    // a gain of 100 show 450.
    const BerechnungsWerte& r = calcRecord;
    return number(std::round(
        std::fabs(r.frictionLoss + r.singleLoss + r.constantLoss + r.additionalLoss - r.pressureGain)));
  }
  // Circulation values of normal operation, the set the volume flow is taken from.
  if (tag == "KVV") {
    // The value comes from the valve's own record, so both the segment and its valve need one;
    // otherwise the attribute is blank.
    mvkNetBauteil* valve = zirkRecord ? findBauteil(kTwStrangventil) : nullptr;
    return valve && valve->zirkRecord ? number(valve->zirkRecord->betrieb.kv) : empty();
  }
  if (tag == "DPV") {
    // A loss of exactly 0 counts as nothing to show, the same as a missing record.
    const double valveLoss = zirkRecord ? zirkRecord->GetDpVentilBetrieb() : 0;
    return valveLoss != 0 ? number(valveLoss) : empty();
  }
  // Temperatures are held in kelvin and shown in degrees Celsius, 330.15 as 57. Here the record
  // alone decides; the medium is not asked.
  if (tag == "TI") return zirkRecord ? plain(zirkRecord->GetTEinBetrieb() - 273.15) : empty();
  if (tag == "TO") return zirkRecord ? plain(zirkRecord->GetTAusBetrieb() - 273.15) : empty();
  return false;
}
