// The ground the valve-like components share.
#include "HzValveParts.h"

#include "HeatingServices.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "ModulePaths.h"
#include "PipeMedium.h"
#include "ReportUtil.h"
#include "os/CodePage.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace heating {

// Stateless helpers that valve-like components use to reach the current network and pipe medium,
// format and round values, compute a loss from a kv value, pack a VentilDaten into bytes and take
// over pipe dimensions from neighbours. The lookups give null or 0 when their service is absent,
// and the loss formula turns a density of 0 into a loss of 0. hzPutVentil and hzGetVentil share
// one set of byte offsets, so they must change together.
mvkReportUtil* hzCurrentMessages() {
  mvkNetContainer* network = getHzNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}

double hzDensityAt(double kelvin) {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetDensity(kelvin) : 0.0;
}

double hzHeatCapacityAt(double kelvin) {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetHeatCapacity(kelvin) : 0.0;
}

// Rounds halves away from zero: the 0.5 takes the sign of x before the cut, so -2.5 with n = 0
// becomes -3. A negative n rounds to tens: 14 with n = -1 gives 1.4 + 0.5, cut to 1, then 10.
double hzRoundTo(double x, int n) {
  const double scale = std::pow(10.0, n);
  return std::trunc(x * scale + std::copysign(0.5, x)) / scale;
}

std::string hzDialogTitle(const std::string& displayName) {
  std::string title = displayName;
  for (size_t at = title.find("\r\n"); at != std::string::npos; at = title.find("\r\n", at))
    title.replace(at, 2, " ");
  return title;
}

std::string hzFormatValue(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The format must take a double first and the unit text second; the result is cut at 95
// characters.
std::string hzFormatValueUnit(const char* format, double value, const char* unit) {
  char text[96];
  std::snprintf(text, sizeof text, format, value, getUnitText(unit));
  return text;
}

// The factor 3600 turns a flow per second into one per hour, and kv is the hourly volume that
// loses 1 bar, or 100000 Pa. With 0.5 kg/s, 1000 kg/m³ and kv 1.8 the ratio is 1, so the loss is
// 100000. Squaring drops the sign of the flow.
double hzValveLoss(double massFlow, double density, double kv) {
  if (density <= 0 || kv <= 0) return 0;
  const double ratio = massFlow * 3600.0 / (density * kv);
  return ratio * ratio * 100000.0;
}

namespace {

void putUnits(uint8_t* bytes, const char16_t* field, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(field[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(field[i] >> 8);
  }
}

void getUnits(const uint8_t* bytes, char16_t* field, size_t units) {
  for (size_t i = 0; i < units; ++i) field[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  // Overwrites the last unit, so a field stored without a terminator still ends; units must be at
  // least 1.
  field[units - 1] = 0;
}

int32_t getInt32(const uint8_t* bytes) {
  int32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

// Fills 492 bytes that the caller provides. Each text unit takes two bytes, low byte first: 11
// units end at 22, 81 more at 184, 21 more at 226 and 129 more at 484, where the two integers
// follow.
void hzPutVentil(const VentilDaten& valve, uint8_t* bytes) {
  putUnits(bytes, valve.manufacturer, 11);
  putUnits(bytes + 22, valve.type, 81);
  putUnits(bytes + 184, valve.articleNumber, 21);
  putUnits(bytes + 226, valve.version, 129);
  std::memcpy(bytes + 484, &valve.nominalSize, 4);
  std::memcpy(bytes + 488, &valve.reserved, 4);
}

void hzGetVentil(VentilDaten& valve, const uint8_t* bytes) {
  getUnits(bytes, valve.manufacturer, 11);
  getUnits(bytes + 22, valve.type, 81);
  getUnits(bytes + 184, valve.articleNumber, 21);
  getUnits(bytes + 226, valve.version, 129);
  valve.nominalSize = getInt32(bytes + 484);
  valve.reserved = getInt32(bytes + 488);
  valve.presettings = nullptr;
}

void hzGetNarrowVentil(VentilDaten& valve, const uint8_t* bytes, const HzNarrowVentilLayout& layout) {
  auto text = [bytes](size_t at, size_t size) {
    // strnlen stops at the field's size, so a text that fills its field needs no terminator.
    const char* start = reinterpret_cast<const char*>(bytes + at);
    return os::ToUtf8(std::string_view(start, strnlen(start, size)), os::kAnsiCodePage);
  };
  setVentilText(valve.manufacturer, text(layout.manufacturer, layout.manufacturerSize));
  setVentilText(valve.type, text(layout.type, layout.typeSize));
  setVentilText(valve.articleNumber, text(layout.article, layout.articleSize));
  setVentilText(valve.version, text(layout.version, layout.versionSize));
  int16_t size = 0;
  std::memcpy(&size, bytes + layout.nominalSize, sizeof size);
  valve.nominalSize = size;
  valve.presettings = nullptr;
}

std::string hzPresettingName(const VentilDaten& valve, int index) {
  const VoreinstellTabelle* table = valve.presettings;
  // The smaller of count and kMaxSettings is the bound, so a count beyond the array cannot lead
  // past names.
  if (!table || index < 0 || index >= std::min(table->count, VoreinstellTabelle::kMaxSettings)) return {};
  return ventilText(table->names[index]);
}

std::string hzVentilTitle(const VentilDaten& valve) {
  return ventilText(valve.manufacturer) + " " + ventilText(valve.type) + " " + ventilText(valve.version);
}

// Works only when the first neighbour is a pipe with a series and a record for this component;
// otherwise dimension stays untouched. An entry for fixedDn replaces dn and inner diameter, while
// dnDisplay remains the neighbour's. Without such an entry the neighbour's own pair stands.
bool hzTakeFixedDimension(mvkNetBauteil& component, int fixedDn, HzRohrDimension& dimension) {
  mvkNetBauteil* first = component.neighbours[0];
  if (!first || first->typeCode != kHzRohr) return false;
  const auto* pipe = dynamic_cast<const Rohr*>(first);
  const HzRohrDimension* record = first->getConnectionRecord(&component);
  if (!pipe || !pipe->series || !record) return false;
  const HzRohrDimension given = *record;
  dimension.dn = given.dn;
  dimension.innerDiameter = given.innerDiameter;
  auto* series = const_cast<pt::CPipeSeries*>(pipe->series);
  pt::POSITION pos = series->GetFirstDimensionPos();
  while (pos) {
    const pt::CPipeDimension* entry = series->GetNextDimension(pos);
    if (entry && entry->dn == fixedDn) {
      dimension.dn = static_cast<int16_t>(entry->dn);
      dimension.innerDiameter = static_cast<float>(entry->innerDiameter());
      break;
    }
  }
  dimension.dnDisplay = given.dnDisplay;
  return true;
}

void hzTakeNeighbourDimension(const HzRohrDimension& neighbour, HzRohrDimension& dimension) {
  dimension.dn = static_cast<int16_t>(neighbour.dnDisplay);
  dimension.dnDisplay = neighbour.dnDisplay;
  dimension.innerDiameter = neighbour.innerDiameter;
  dimension.name = hzDnText(dimension.dn);
}

HzRohrDimension* hzConnectionRecordOf(const mvkNetBauteil& component, HzRohrDimension* records,
                                      const mvkNetBauteil* neighbour) {
  // A null neighbour would match an empty slot, so it is refused first.
  if (!neighbour) return nullptr;
  for (int i = 0; i < 2; ++i)
    if (component.neighbours[i] == neighbour) return &records[i];
  return nullptr;
}

bool hzAdoptConnectionDimensions(mvkNetBauteil& component, HzRohrDimension* records) {
  const HzRohrDimension* given[2] = {};
  for (int i = 0; i < 2; ++i) {
    given[i] = component.neighbours[i] ? component.neighbours[i]->getConnectionRecord(&component) : nullptr;
    // Leaves before a record has been changed, so one missing neighbour cannot cause half an
    // update.
    if (!given[i]) return false;
  }
  for (int i = 0; i < 2; ++i)
    if (given[i]->dn != records[i].dn) hzTakeNeighbourDimension(*given[i], records[i]);
  HzBerechnungsWerte& values = *component.calcValues;
  // One common size goes into the calculation values; two different ones, such as 20 and 25, leave
  // both dn fields at 0.
  if (records[0].dn == records[1].dn) {
    values.dn = records[0].dn;
    values.dn2 = static_cast<int16_t>(records[0].dnDisplay);
  } else {
    values.dn = values.dn2 = 0;
  }
  values.innerDiameter = values.area = 0;
  return true;
}

std::string hzTwoSizeText(const HzRohrDimension* records) {
  if (records[0].dn == records[1].dn) return records[0].dn > 0 ? hzDnText(records[0].dn) : std::string();
  std::string text = records[0].dn > 0 ? hzDnText(records[0].dn) : std::string();
  if (records[1].dn > 0) text += "/" + hzDnText(records[1].dn);
  return text;
}

}  // namespace heating
