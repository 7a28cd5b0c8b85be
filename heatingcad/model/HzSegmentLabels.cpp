// A segment's label: the pipe that holds its handle, where a new one goes, the value of each tag.
#include "CtrString.h"
#include "EntityUtil.h"
#include "HzLabel.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzValveParts.h"
#include "ModulePaths.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace heating {
namespace {

// A diameter in mm with one decimal, its ".0" dropped.
std::string segmentLabelMillimetres(double millimetres) {
  // Rounding comes first, so 48.04 becomes 48.0 and then 48, while 48.3 keeps its decimal.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", millimetres);
  std::string shown = text;
  if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) shown.resize(shown.size() - 2);
  return shown;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// umlauts can have where char is signed.
std::string segmentLabelUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Labels are placed in the print language, which the translation layer holds while they are.
std::string segmentLabelLang(const char* text) {
  return CtrString::translate(text);
}

// What a segment's first pipe tells its label.
struct SegmentLabelPipe {
  // A null pipe means that the segment has none, and all the texts are then empty. The record can
  // be null even when there is a pipe.
  Rohr* pipe = nullptr;
  std::string seriesShortName;
  const HzRohrDimension* record = nullptr;
  std::string dimensionText;
  std::string dnText;
  std::string insulation;
};

SegmentLabelPipe segmentLabelPipe(mvkNetBauteil* first) {
  SegmentLabelPipe p;
  // The cast gives null for a null component as well as for one that is no Rohr, so an empty
  // segment needs no test of its own.
  p.pipe = dynamic_cast<Rohr*>(first);
  if (!p.pipe) return p;
  p.seriesShortName = p.pipe->getSeriesShortName();
  p.record = p.pipe->getConnectionRecord(nullptr);
  p.pipe->getDimensionText(p.dimensionText);
  p.pipe->getDnText(p.dnText);
  if (!p.pipe->getInsulationName(p.insulation) || p.insulation.empty())
    p.insulation = segmentLabelLang("ohne Dämmung");
  return p;
}

}  // namespace

// Looking up the handle also changes the segment: invalid handles met before the first valid one
// are removed from their pipes. Pipes behind that one are not looked at.
std::string mvkNetTeilstrecke::getLabelHandle() {
  for (mvkNetBauteil* component : bauteile) {
    if (component->typeCode != kHzRohr) continue;
    const std::string handle = component->getLabelHandle();
    if (handle.empty()) continue;
    if (isValidHandle(handle)) return handle;
    // The label was erased in the drawing: its handle goes on the way.
    component->setLabelHandle(nullptr);
  }
  return {};
}

// An invalid handle is turned away before anything changes. Otherwise one pipe receives it and
// every other pipe loses its own, so a segment has a single holder. The preferred component counts
// only if it is a pipe of this segment; without any pipe the result is false.
bool mvkNetTeilstrecke::setLabelHandle(const std::string& handle, mvkNetBauteil* preferred) {
  if (!isValidHandle(handle)) return false;
  mvkNetBauteil* holder =
      preferred && preferred->typeCode == kHzRohr && containsComponent(preferred) ? preferred : firstPipe();
  for (mvkNetBauteil* component : bauteile)
    if (component->typeCode == kHzRohr)
      component->setLabelHandle(component == holder ? handle.c_str() : nullptr);
  return holder != nullptr;
}

// What comes back is the label's handle, not the text it shows.
std::string mvkNetTeilstrecke::getPipeLabelText() {
  return getLabelHandle();
}

bool mvkNetTeilstrecke::setPipeLabelText(const std::string& labelHandle) {
  return setLabelHandle(labelHandle, nullptr);
}

// Earlier contents of the list are replaced. Only pointers are copied, so the caller must not
// delete the components.
void mvkNetTeilstrecke::getBauteile(std::vector<mvkNetComponent*>& components) const {
  components.assign(bauteile.begin(), bauteile.end());
}

// Mode 0 keeps the place and rotation of an existing label. Any other mode, or a label whose
// position can't be read, leads to a computed place with rotation 0.
bool mvkNetTeilstrecke::getLabelPosition(int mode, mvkBasePoint3d& point, double& rotation) {
  point = mvkBasePoint3d(0, 0, 0);
  rotation = 0;
  if (mode == 0) {
    const std::string handle = getLabelHandle();
    if (!handle.empty() && getBlockRefPosition(handle, point, rotation)) return true;
  }
  const size_t n = bauteile.size();
  // For 5 components h is 2. A pipe at 2 is taken first, then one at 3, then the nearest pipe
  // before 2. Failing these, component 2 is remembered and the search goes on to the first pipe
  // behind.
  const size_t h = n / 2;  // positions count from 1
  mvkNetBauteil* chosen = nullptr;
  mvkNetBauteil* lastPipe = nullptr;
  mvkNetBauteil* atMiddle = nullptr;
  for (size_t pos = 1; pos <= n && !chosen; ++pos) {
    mvkNetBauteil* component = bauteile[pos - 1];
    const bool pipe = component->typeCode == kHzRohr;
    if (pipe && pos >= h) {
      chosen = component;
    } else if (pos == h) {
      // Because pos counts from 1, index pos is already the next component, and pos < n guards
      // that read.
      if (pos < n && bauteile[pos]->typeCode == kHzRohr)
        chosen = bauteile[pos];
      else if (lastPipe)
        chosen = lastPipe;
      else
        atMiddle = component;
    } else if (pipe) {
      lastPipe = component;
    }
  }
  // The remembered middle component is used only if the whole segment offered no pipe. An empty
  // segment returns false with the point at the origin.
  if (!chosen) chosen = atMiddle;
  if (!chosen) return false;
  point = chosen->typeCode == kHzRohr ? chosen->getCenter() : chosen->getMidPoint();
  return true;
}

// The result tells updateLabel what to do: true writes the text, even an empty one, and false
// leaves the attribute as drawn. Unknown tags give false.
bool mvkNetTeilstrecke::getLabelValue(const std::string& rawTag, std::string& text) {
  text.clear();
  const std::string tag = segmentLabelUpper(rawTag);
  std::string format;
  double factor = -1;
  // The factor starts at -1, so a value that is still negative means none was given and counts as
  // 1.
  if (!mvkHzLabel::getInstance()->formatValue(tag, format, &factor)) format.clear();
  const double f = factor < 0 ? 1.0 : factor;
  const HzBerechnungsWerte& v = calcValues;
  const SegmentLabelPipe p = segmentLabelPipe(firstPipe());
  // The volume tags divide mass flow by this density; they stay empty unless it is above zero.
  const double density = hzDensityAt(v.temperature);

  // The value in the label's format, else the tag's default.
  auto shown = [&](const char* fallback, double value) {
    formatLabelValue(format.empty() ? fallback : format, value, text);
    return true;
  };
  auto words = [&](const std::string& value) {
    formatLabelValue(format.empty() ? segmentLabelLang("%s") : format, value, text);
    return true;
  };
  auto known = [] { return true; };  // a known tag whose text stays empty

  // Segments are numbered from 0 inside and from 1 on the label.
  if (tag == "NUM") return shown("%d", this->number + 1);
  // The sign is dropped, so -1500 shows as 1500 at factor 1, and a zero flow leaves the text
  // empty.
  if (tag == "QPU") return v.heatFlow == 0 ? known() : shown("%.0f", std::fabs(v.heatFlow) * f);
  if (tag == "VOL")
    return v.massFlow == 0 || !(density > 0) ? known() : shown("%.0f", v.massFlow * f / density);
  if (tag == "VOL100")
    return v.massFlow == 0 || !(density > 0) ? known() : shown("%.0f", v.value2 * f / density);
  if (tag == "MPU") return v.massFlow == 0 ? known() : shown("%.0f", v.massFlow * f);
  if (tag == "MPU100") return v.value2 == 0 ? known() : shown("%.0f", v.value2 * f);
  if (tag == "LAE") return shown("%.2f", v.length * f);
  if (tag == "DIM") {
    if (v.dn > 0) return shown(segmentLabelLang("DN%d").c_str(), v.dn);
    text = "VAR";
    return true;
  }
  if (tag == "DMB") return words(p.dnText);
  if (tag == "ISO") return words(p.insulation);
  if (tag == "KDM") return words(p.dimensionText);
  if (tag == "TDM") {
    if (!p.pipe) return known();
    const double outer = p.record ? p.record->outerDiameter : 0.0;
    const double inner = p.record ? p.record->innerDiameter : 0.0;
    // The wall thickness is half the difference of the diameters: 60.3 outside and 54.5 inside
    // give 60.3x2.9. Without a record both diameters count as 0.
    text = p.seriesShortName + " " + segmentLabelMillimetres(outer) + "x" +
           segmentLabelMillimetres((outer - inner) * 0.5);
    return true;
  }
  // These two lines are composed here and bypass the label's own format and factor. The flow is
  // multiplied by 3600 to match its unit kg/h, so 0.05 shows as 180.
  if (tag == "TDL" || tag == "TDQ") {
    const std::string nr = segmentLabelLang("Nr.");
    const std::string dn = segmentLabelLang("DN");
    char line[256];
    if (tag == "TDL")
      std::snprintf(line, sizeof line, "%s%d %s%d %.1f%s", nr.c_str(), this->number + 1, dn.c_str(), v.dn,
                    static_cast<double>(v.length), getUnitText("m"));
    else
      std::snprintf(line, sizeof line, "%s%d %s%d %.0f%s", nr.c_str(), this->number + 1, dn.c_str(), v.dn,
                    v.value2 * 3600.0, getUnitText("kg/h"));
    text = line;
    return true;
  }
  if (tag == "MDM" || tag == "MDI") {
    std::string joined = p.seriesShortName + " " + p.dnText;
    // The comma is added only between two filled parts; with neither series nor DN text the
    // insulation stands alone.
    if (tag == "MDI") {
      if (p.seriesShortName.empty() && p.dnText.empty())
        joined = p.insulation;
      else if (!p.insulation.empty())
        joined += ", " + p.insulation;
    }
    return words(joined);
  }
  if (tag == "GES") return shown("%.2f", v.velocity * f);
  if (tag == "RWE") return shown("%.0f", v.rValue * f);
  if (tag == "RML") return shown("%.0f", v.dpFriction * f);
  if (tag == "SZE") return shown("%.2f", v.zeta);
  if (tag == "ZWE") return shown("%.0f", v.dpSingle * f);
  if (tag == "KVV") {
    for (mvkNetBauteil* component : bauteile)
      if (component->typeCode == kHzWaermeverbraucher || component->typeCode == kHzStrangventil)
        return shown("%.2f", component->calcValues->kv * f);
    return known();
  }
  if (tag == "DPV") {
    // A zero valve loss gives false rather than an empty text, so the attribute keeps its drawn
    // value.
    if (v.dpValve == 0) return false;
    return shown("%.0f", v.dpValve * f);
  }
  // The factor applies to the sum of the four losses: 120 + 80 + 0 + 50 shows 250 at factor 1.
  if (tag == "DPG") return shown("%.0f", (v.dpSingle + v.dpFriction + v.dpApparatus + v.dpValve) * f);
  return false;
}

// Components other than pipes refresh their own labels first, even if the segment itself has no
// label.
void mvkNetTeilstrecke::updateLabel() {
  for (mvkNetBauteil* component : bauteile)
    if (component->typeCode != kHzRohr) component->updateLabelAttributes();
  const std::string handle = getLabelHandle();
  std::vector<::Attribute> attributes;
  if (handle.empty() || !getBlockAttributes(handle, attributes)) return;
  // Going backwards, an erase moves only entries that were already handled, so no index is
  // skipped.
  for (size_t i = attributes.size(); i-- > 0;)
    if (!getLabelValue(attributes[i].tag, attributes[i].value))
      attributes.erase(attributes.begin() + static_cast<std::ptrdiff_t>(i));
  // Attributes left out keep what the drawing shows.
  setBlockAttributes(handle, attributes);
}

}  // namespace heating
