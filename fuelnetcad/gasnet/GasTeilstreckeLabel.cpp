// The label of a gas segment: its handle on one of the segment's pipes, its place, the texts of its
// tags and the refresh of its attributes.
#include "GasTeilstreckeLabel.h"

#include "GasNetContainer.h"
#include "ModulePaths.h"
#include "mvkGasTeilstrecke.h"
#include "mvkNetBauteilGasExt.h"

#include "CtrString.h"
#include "EntityUtil.h"
#include "Format.h"
#include "NetLabel.h"
#include "pipetables/PipeTables.h"

#include <strings.h>

namespace fuelnet {

// Searches the pipes for the first valid handle and clears invalid ones met on the way, so a mere
// query can change the components. An empty result means that the segment has no label.
std::string gasSegmentLabelHandle(mvkNetTeilstrecke& segment) {
  for (mvkNetBauteil* component : segment.components) {
    if (!component || !component->isPipe() || component->getReferenceHandle().empty()) continue;
    if (isValidHandle(component->getReferenceHandle())) return component->getReferenceHandle();
    component->setReferenceHandle("");
  }
  return {};
}

// Keeps the handle on a single pipe by clearing it on all others. An invalid handle changes
// nothing, and false also results when the segment has no pipe.
bool gasSegmentSetLabelHandle(mvkNetTeilstrecke& segment, const std::string& handle,
                              mvkNetBauteil* preferred) {
  if (!isValidHandle(handle)) return false;
  if (preferred && preferred->isPipe()) {
    bool met = false;
    for (mvkNetBauteil* component : segment.components) {
      if (!component || !component->isPipe()) continue;
      const bool chosen = component == preferred;
      component->setReferenceHandle(chosen ? handle.c_str() : "");
      met = met || chosen;
    }
    // If the preferred pipe does not belong to this segment, the loop has cleared every handle,
    // and the first pipe takes the label instead.
    if (met) return true;
  }
  bool given = false;
  for (mvkNetBauteil* component : segment.components) {
    if (!component || !component->isPipe()) continue;
    component->setReferenceHandle(given ? "" : handle.c_str());
    given = true;
  }
  return given;
}

// Mode 0 returns the place and angle of the existing label if there is one. Any other mode, or a
// missing label, leads to a place computed from the components, with angle 0.
bool gasSegmentLabelPosition(mvkNetTeilstrecke& segment, int mode, mvkBasePoint3d& point, double& angle) {
  point = {0, 0, 0};
  angle = 0.0;
  if (mode == 0) {
    const std::string handle = gasSegmentLabelHandle(segment);
    if (!handle.empty() && getBlockRefPosition(handle, point, angle)) return true;
    // The failed query may have written to the outputs, so they are reset.
    point = {0, 0, 0};
    angle = 0.0;
  }
  const std::vector<mvkNetBauteil*>& parts = segment.components;
  const size_t n = parts.size() / 2;
  // n is half the number of components rounded down, so a segment with fewer than two has no
  // computed place.
  if (n == 0) return false;
  // Positions count from 1.
  auto isPipeAt = [&](size_t position) {
    return position >= 1 && position <= parts.size() && parts[position - 1] && parts[position - 1]->isPipe();
  };
  const mvkNetBauteil* chosen = nullptr;
  // With a pipe at the start, the middle is tried first, then the position after it, then those
  // before it in descending order. For five components that is 2, 3, 1; position 1 is a pipe, so
  // the search succeeds.
  if (isPipeAt(1)) {
    if (isPipeAt(n)) {
      chosen = parts[n - 1];
    } else if (isPipeAt(n + 1)) {
      chosen = parts[n];
    } else {
      for (size_t position = n; position-- > 1;)
        if (isPipeAt(position)) {
          chosen = parts[position - 1];
          break;
        }
    }
  } else {
    // Without a pipe at the start, the second half is searched upwards: for four components,
    // positions 3 and 4. If neither is a pipe, the middle component is taken whatever its kind.
    for (size_t position = n + 1; position <= parts.size() && !chosen; ++position)
      if (isPipeAt(position)) chosen = parts[position - 1];
    if (!chosen) chosen = parts[n - 1];
  }
  // The fallback entry can itself be null.
  if (!chosen) return false;
  point = chosen->getCenter();
  return true;
}

namespace {

// A number in mm with every ".0" removed ("22.0" -> "22", "1.5" stays).
std::string labelMillimetres(double metres) {
  std::string text = CStringFormat("%.1f", metres * 1000.0);
  for (size_t at = text.find(".0"); at != std::string::npos; at = text.find(".0", at)) text.erase(at, 2);
  return text;
}

enum class LabelQuantity { kNumber, kInteger, kText };

// Default presentation of one tag. The factor converts the stored value to the displayed unit and
// is not applied to integers and texts.
struct LabelTag {
  const char* tag;
  const char* format;
  double factor;  // 0: none
  LabelQuantity kind;
};

// Each numeric tag here needs its branch in labelQuantity and each text tag its branch in
// labelText. Their last returns catch everything else, so a forgotten tag would silently show the
// value of L_G or RBZ.
const LabelTag kSegmentTags[] = {
    {"NUM", "Nr. %d", 0, LabelQuantity::kInteger},    {"QSB", "%.1f kW", 1, LabelQuantity::kNumber},
    {"Q", "%.1f kW", 1, LabelQuantity::kNumber},      {"VSB", "%.1f m3/h", 3600, LabelQuantity::kNumber},
    {"V", "%.1f m3/h", 3600, LabelQuantity::kNumber}, {"FG", "%.0f %%", 100, LabelQuantity::kNumber},
    {"GES", "%.1f", 1, LabelQuantity::kNumber},       {"DN", "DN %d", 0, LabelQuantity::kInteger},
    {"DIM", "DN %d", 0, LabelQuantity::kInteger},     {"DA", "%.0f mm", 1000, LabelQuantity::kNumber},
    {"DI", "%.1f mm", 1000, LabelQuantity::kNumber},  {"DPG", "%.0f", 1, LabelQuantity::kNumber},
    {"DPF", "%.0f", 1, LabelQuantity::kNumber},       {"DPA", "%.0f", 1, LabelQuantity::kNumber},
    {"DPR", "%.0f", 1, LabelQuantity::kNumber},       {"ZTA", "%.1f", 1, LabelQuantity::kNumber},
    {"RWT", "%.1f Pa/m", 1, LabelQuantity::kNumber},  {"L_R", "%.1f", 1, LabelQuantity::kNumber},
    {"L_Z", "%.1f", 1, LabelQuantity::kNumber},       {"L_G", "%.1f m", 1, LabelQuantity::kNumber},
    {"TYP", "%s", 0, LabelQuantity::kText},           {"MDM", "%s", 0, LabelQuantity::kText},
    {"RBZ", "%s", 0, LabelQuantity::kText},
};

double labelQuantity(const GasSegmentLabelValues& v, const std::string& tag) {
  if (tag == "NUM") return v.number;
  if (tag == "QSB") return v.anschlussbelastungKW;
  if (tag == "Q") return v.streckenbelastungKW;
  // Flows are passed on per second because the table's factor of 3600 brings them back to hours:
  // 7.2 m³/h becomes 0.002 and is shown as 7.2.
  if (tag == "VSB") return v.anschlussbelastungM3h / 3600.0;
  if (tag == "V") return v.streckenbelastungM3h / 3600.0;
  if (tag == "FG") return v.gleichzeitigkeit;
  if (tag == "GES") return v.geschwindigkeit;
  if (tag == "DN" || tag == "DIM") return v.nennweite;
  if (tag == "DA") return v.aussendurchmesser;
  if (tag == "DI") return v.innendurchmesser;
  if (tag == "DPG") return v.druckverlust;
  if (tag == "DPF") return v.einzelverlust + v.reibungsverlust;
  if (tag == "DPA") return v.apparateverlust + v.armaturenverlust;
  if (tag == "DPR") return v.reibungsverlust;
  if (tag == "ZTA") return v.zetaSumme;
  if (tag == "RWT") return v.druckgefaelle;
  if (tag == "L_R") return v.rohrlaenge;
  if (tag == "L_Z") return v.aequivalenteLaenge;
  return v.rohrlaenge + v.aequivalenteLaenge;  // "L_G"
}

std::string labelText(const GasSegmentLabelValues& v, const std::string& tag) {
  if (tag == "TYP") return v.artText;
  if (tag == "MDM") return v.rohrreiheName;
  return v.dimensionsBezeichnung;  // "RBZ"
}

// The label's format and factor for the tag while labels use the label definitions.
void labelDefinitionFormat(const std::string& tag, std::string& format, double& factor) {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  auto* label = application ? dynamic_cast<mvkNetLabel*>(application->getActiveLabel()) : nullptr;
  // Leaving the format empty tells the caller to use the table's defaults.
  if (!label || label->settings.userBlock != 0) return;
  label->formatValue(tag, format, &factor);
}

}  // namespace

// Compound tags are tried first, then the table, whose tags must match in case. False means that
// the tag is unknown and value was not set.
bool gasSegmentAttributeValue(const GasSegmentLabelValues& v, const std::string& tag, std::string& value) {
  // The compound tags are fixed texts, compared without regard to case.
  if (strcasecmp(tag.c_str(), "TDM") == 0) {
    // The last figure is the wall thickness, half the difference of the diameters: 0.022 and 0.020
    // m give "22x1" after the series name.
    value = CStringFormat("%s %sx%s", v.rohrreiheBezeichnung.c_str(),
                          labelMillimetres(v.aussendurchmesser).c_str(),
                          labelMillimetres((v.aussendurchmesser - v.innendurchmesser) / 2.0).c_str());
    return true;
  }
  if (strcasecmp(tag.c_str(), "TDL") == 0) {
    value = CStringFormat("%s%d %s%d %.1f%s", CtrString::translate("Nr."), v.number,
                          CtrString::translate("DN"), v.nennweite, v.rohrlaenge, getUnitText("m"));
    return true;
  }
  if (strcasecmp(tag.c_str(), "TDQ") == 0) {
    value = CStringFormat("%s%d %s%d, %.0f%s", CtrString::translate("Nr."), v.number,
                          CtrString::translate("DN"), v.nennweite, v.streckenbelastungW, getUnitText("W"));
    return true;
  }
  const LabelTag* entry = nullptr;
  for (const LabelTag& candidate : kSegmentTags)
    if (tag == candidate.tag) {
      entry = &candidate;
      break;
    }
  if (!entry) return false;
  std::string format;
  double factor = 1.0;
  labelDefinitionFormat(tag, format, factor);
  if (format.empty()) {
    // Of the default formats only the one for NUM contains a word to translate. A factor of 0 in
    // the table leaves the factor as it is.
    format = tag == "NUM" ? CtrString::translate(entry->format) : entry->format;
    if (entry->factor != 0) factor = entry->factor;
  }
  if (entry->kind == LabelQuantity::kText) return formatLabelValue(format, labelText(v, tag), value), true;
  const double quantity = labelQuantity(v, tag);
  // Integer quantities ignore the factor, even one supplied by a label definition.
  formatLabelValue(format, entry->kind == LabelQuantity::kInteger ? quantity : quantity * factor, value);
  return true;
}

// Refreshes the blocks of all components that are not pipes, then the segment's own label. The
// first step also happens when the segment has no label.
void gasSegmentUpdateLabels(mvkNetTeilstrecke& segment,
                            const std::function<bool(const std::string&, std::string&)>& attributeValue) {
  for (mvkNetBauteil* component : segment.components)
    if (component && !component->isPipe()) component->updateBlockAttributes();
  const std::string handle = gasSegmentLabelHandle(segment);
  std::vector<::Attribute> attributes;
  if (handle.empty() || !getBlockAttributes(handle, attributes)) return;
  // Runs backwards so that erasing an entry does not shift those still to be visited. Tags the
  // callback does not know drop out of the list and are not written back.
  for (size_t i = attributes.size(); i-- > 0;)
    if (!attributeValue(attributes[i].tag, attributes[i].value))
      attributes.erase(attributes.begin() + static_cast<std::ptrdiff_t>(i));
  setBlockAttributes(handle, attributes);
}

namespace {
// The result is null for an empty segment, a null first component or one without the gas
// extension; the text functions below then return an empty string.
const mvkNetBauteilGasExt* firstGasExtension(const mvkNetTeilstrecke& segment) {
  return segment.components.empty() ? nullptr
                                    : dynamic_cast<const mvkNetBauteilGasExt*>(segment.components.front());
}
}  // namespace

std::string gasSegmentRohrreiheName(const mvkNetTeilstrecke& segment) {
  const mvkNetBauteilGasExt* extension = firstGasExtension(segment);
  return extension ? extension->getRohrreiheName() : std::string();
}

std::string gasSegmentRohrreiheBezeichnung(const mvkNetTeilstrecke& segment) {
  const mvkNetBauteilGasExt* extension = firstGasExtension(segment);
  return extension && extension->pipeSeries ? extension->pipeSeries->GetDisplayName() : std::string();
}

std::string gasSegmentDimensionsBezeichnung(const mvkNetTeilstrecke& segment) {
  const mvkNetBauteilGasExt* extension = firstGasExtension(segment);
  if (!extension || !extension->pipeSeries || !extension->getSizeRecord()) return {};
  // Both the series and a selected size record are needed; the check above returns an empty text
  // if either is missing.
  return extension->pipeSeries->shortName + " " + extension->getSizeRecord()->name;
}

// The label logic lives in free functions that take the base segment type; the members from here
// on pass the gas segment to them.
std::string mvkGasTeilstrecke::getLabelHandle() {
  return gasSegmentLabelHandle(*this);
}

bool mvkGasTeilstrecke::setLabelHandle(const std::string& handle, mvkNetBauteil* preferred) {
  return gasSegmentSetLabelHandle(*this, handle, preferred);
}

bool mvkGasTeilstrecke::getLabelPosition(int mode, mvkBasePoint3d& point, double& angle) {
  return gasSegmentLabelPosition(*this, mode, point, angle);
}

bool mvkGasTeilstrecke::getAttributeValue(const std::string& tag, std::string& value) const {
  // The label values are gathered anew for each tag, so every text reflects the segment's present
  // results.
  return gasSegmentAttributeValue(gasSegmentLabelValues(*this), tag, value);
}

void mvkGasTeilstrecke::updateLabels() {
  // The callback refers to this segment, which is sufficient because it is used only during the
  // call.
  gasSegmentUpdateLabels(
      *this, [this](const std::string& tag, std::string& value) { return getAttributeValue(tag, value); });
}

std::string mvkGasTeilstrecke::getRohrreiheName() const {
  return gasSegmentRohrreiheName(*this);
}

std::string mvkGasTeilstrecke::getRohrreiheBezeichnung() const {
  return gasSegmentRohrreiheBezeichnung(*this);
}

std::string mvkGasTeilstrecke::getDimensionsBezeichnung() const {
  return gasSegmentDimensionsBezeichnung(*this);
}

void mvkGasTeilstrecke::getBauteile(std::vector<mvkNetComponent*>& parts) const {
  // Replaces the previous contents of the list. It receives the segment's own component pointers,
  // not copies of the components.
  parts.assign(components.begin(), components.end());
}

}  // namespace fuelnet
