/*
 * Sizes a drinking water heater: dwellings and their fixtures give a demand figure, and from it
 * follow heat demands, storage volume and heating power. Wohnungstyp holds one kind of dwelling
 * and works out its share with the fixture table of TweDaten. Calculate sums these shares unless a
 * figure was given, evaluates the erf terms and stores the results in members. It may also shorten
 * spanHours, so its input changes with the run. WriteXml and ReadXml carry the inputs only;
 * results have to be calculated again after reading.
 */
#include "TweDaten.h"

#include "CtrString.h"
#include "DataTree.h"
#include "LinearInterpolation.h"
#include "WaterProperties.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Ids are handed out by row position, starting at 1, and saved texts hold these ids. Inserting or
// reordering rows would turn stored fixtures into others; a new row belongs at the end.
struct TweFixtureRow {
  const char* key;
  const char* text;
  int16_t volume;
  int16_t heat;
};
const TweFixtureRow kTweFixtureRows[] = {{"NB 1", "Badewanne", 140, 5820},
                                         {"NB 2", "Badewanne", 160, 6510},
                                         {"KB", "Kleinraumwanne und Stufenwanne", 120, 4890},
                                         {"GB", "Großraumwanne (1800x750 mm)", 200, 8720},
                                         {"BRS", "Brausekabine mit Mischbatterie und Sparbrause", 40, 1630},
                                         {"BRN", "Brausekabine mit Mischbatterie und Normalbrause", 90, 3660},
                                         {"BRL", "Brausekabine mit Mischbatterie und Luxusbrause", 180, 7320},
                                         {"WT", "Waschtisch", 17, 700},
                                         {"BD", "Bidet", 20, 810},
                                         {"HT", "Handwaschbecken", 9, 350},
                                         {"Sp", "Spüle für Küche", 30, 1160}};

// erf(x) as the sizing method lists it (the listed values hold, also where they differ from erf).
const double kTweErfPoints[][2] = {
    {0, 0},           {0.01, 0.011284}, {0.02, 0.022565}, {0.03, 0.033841}, {0.04, 0.045111},
    {0.05, 0.056373}, {0.06, 0.067621}, {0.07, 0.078858}, {0.08, 0.090078}, {0.09, 0.10128},
    {0.1, 0.112463},  {0.11, 0.123623}, {0.12, 0.134758}, {0.13, 0.145867}, {0.14, 0.156947},
    {0.15, 0.167995}, {0.16, 0.179012}, {0.18, 0.200935}, {0.2, 0.222704},  {0.25, 0.276326},
    {0.3, 0.32863},   {0.35, 0.37881},  {0.4, 0.42839},   {0.45, 0.47548},  {0.5, 0.5205},
    {0.55, 0.56332},  {0.6, 0.60386},   {0.65, 0.64203},  {0.7, 0.6778},    {0.75, 0.71116},
    {0.8, 0.7421},    {0.85, 0.77067},  {0.9, 0.79691},   {0.95, 0.82089},  {1.0, 0.8427},
    {1.05, 0.8624},   {1.1, 0.8802},    {1.15, 0.89612},  {1.2, 0.91031},   {1.25, 0.9229},
    {1.3, 0.93401},   {1.35, 0.94376},  {1.4, 0.95229},   {1.45, 0.95969},  {1.5, 0.96611},
    {1.55, 0.97162},  {1.6, 0.97635},   {1.65, 0.98038},  {1.7, 0.98379},   {1.75, 0.98667},
    {1.8, 0.98909},   {1.81, 0.99}};

// The heat of one bath (NB 1) at the reference occupancy of 3.5 persons.
constexpr double kTweReferenceHeat = 20370;

// The values of a leaf, in order (a ':' inside a value unescaped).
std::vector<std::string> TweLeafValues(const CLeaf& leaf) {
  // Holds at least one entry, possibly empty, so a value's index is its position as written by
  // WriteXml.
  std::vector<std::string> values;
  std::string value;
  bool more = leaf.GetFirstValue(value, ':');
  values.push_back(value);
  while (more) {
    more = leaf.GetNextValue(value);
    values.push_back(value);
  }
  return values;
}

// On failure out is left untouched, so the caller's default survives a missing, empty or
// non-numeric value. Text after the number is ignored.
bool TweReadFloat(const std::vector<std::string>& values, size_t index, float& out) {
  if (index >= values.size() || values[index].empty()) return false;
  const char* begin = values[index].c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// Integers wrap to 16 bits as the stored counts do.
bool TweReadInt16(const std::vector<std::string>& values, size_t index, int16_t& out) {
  if (index >= values.size() || values[index].empty()) return false;
  const char* begin = values[index].c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(begin, &end, 10);
  if (end == begin) return false;
  // Keeps the low 16 bits: 70000 becomes 4464, and -1 stays -1.
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(v) & 0xFFFF));
  return true;
}

}  // namespace

void Zapfstelle::Set(uint16_t newId, const std::string& newText, const std::string& newKey, int16_t newVolume,
                     int16_t newHeat) {
  id = newId;
  text = newText;
  key = newKey;
  volume = newVolume;
  heat = newHeat;
}

void Wohnungstyp::Set(int16_t newCount, const std::string& newName, float newRooms, float newPersons,
                      float newDemandFigure) {
  count = newCount;
  name = newName;
  rooms = newRooms;
  persons = newPersons;
  demandFigure = newDemandFigure;
}

void Wohnungstyp::SetPersonen(float value) {
  // -1 stands for "not given", and GetBelegung then estimates from the rooms. Zero is treated the
  // same way.
  persons = value <= 0 ? -1 : value;
}

void Wohnungstyp::SetBedarfskennzahl(float value) {
  demandFigure = value <= 0 ? -1 : value;
}

float Wohnungstyp::GetBelegung() const {
  // A given number of persons wins over the room count. Upper bounds are inclusive: 4 rooms give
  // 3.5 persons, 4.2 rooms already 3.9. The half steps are exact in a float, so the comparisons
  // hold at the bounds. Without rooms the occupancy is 0, and so is the computed demand figure.
  if (persons > 0) return persons;
  const float r = rooms;
  if (r <= 0) return 0;
  if (r <= 2) return 2.0f;
  if (r <= 2.5f) return 2.3f;
  if (r <= 3) return 2.7f;
  if (r <= 3.5f) return 3.1f;
  if (r <= 4) return 3.5f;
  if (r <= 4.5f) return 3.9f;
  if (r <= 5) return 4.3f;
  if (r <= 5.5f) return 4.6f;
  if (r <= 6) return 5.0f;
  if (r <= 6.5f) return 5.4f;
  return 5.6f;
}

// Normalised so that the reference dwelling gives 1: 4 rooms count as 3.5 persons, and one NB 1
// has a heat of 5820, so 3.5 * 5820 / 20370 = 1. A figure set by hand replaces the calculation.
float Wohnungstyp::GetBedarfskennzahl(const TweDaten& data) const {
  if (demandFigure > 0) return demandFigure;
  float sum = 0;
  for (const Zapfstelle& row : data.fixtures)
    sum += static_cast<float>(GetZapfstellenAnzahl(row.id) * row.heat);
  return static_cast<float>(GetBelegung() * sum / kTweReferenceHeat);
}

int Wohnungstyp::FindZapfstelle(uint16_t id) const {
  // With two entries of the same id the first one counts.
  for (size_t i = 0; i < fixtures.size(); ++i)
    if (fixtures[i]->id == id) return static_cast<int>(i);
  return -1;
}

int16_t Wohnungstyp::GetZapfstellenAnzahl(uint16_t id) const {
  const int i = FindZapfstelle(id);
  return i < 0 ? 0 : fixtures[static_cast<size_t>(i)]->count;
}

// A count below 1 removes the entry, and an unknown id is added only with a positive count, so
// this method leaves no empty entries behind.
void Wohnungstyp::SetZapfstellenAnzahl(uint16_t id, int16_t newCount) {
  const int i = FindZapfstelle(id);
  if (i >= 0) {
    if (newCount >= 1)
      fixtures[static_cast<size_t>(i)]->count = newCount;
    else
      fixtures.erase(fixtures.begin() + i);
  } else if (newCount > 0) {
    fixtures.push_back(std::make_unique<Index>(Index{id, newCount}));
  }
}

int16_t Wohnungstyp::GetZapfstellenSumme(const TweDaten& data) const {
  uint16_t sum = 0;
  for (const Zapfstelle& row : data.fixtures) sum = static_cast<uint16_t>(sum + GetZapfstellenAnzahl(row.id));
  // The total wraps at 16 bits: 40000 fixtures would come out as -25536. Ids without a row in the
  // fixture table are not counted.
  return static_cast<int16_t>(sum);
}

TweDaten::TweDaten() : erfTable(std::make_unique<CLinearInterpolation>()) {
  InitTables();
}

// Defined here, where CLinearInterpolation is a complete type, as the unique_ptr needs that to
// delete it.
TweDaten::~TweDaten() = default;

void TweDaten::InitTables() {
  // Both tables are emptied before filling and the ids restart at 1, so a repeated call gives the
  // same tables.
  fixtures.clear();
  uint16_t id = 1;
  for (const TweFixtureRow& row : kTweFixtureRows) {
    Zapfstelle fixture;
    fixture.Set(id++, CtrString::translate(row.text), row.key, row.volume, row.heat);
    fixtures.push_back(fixture);
  }
  erfTable->RemoveAll();
  for (const auto& point : kTweErfPoints) erfTable->AddValue(point[0], point[1]);
}

float TweDaten::LookupErf(float x) const {
  // Held within the listed points: an x of 2.5 is looked up at 1.81, whose value is 0.99, so the
  // result does not reach 1.
  const double clamped = std::clamp(static_cast<double>(x), 0.0, 1.81);
  return static_cast<float>(erfTable->Interpolate(clamped, false));
}

void TweDaten::SetTemperaturen(float cold, float warm) {
  coldTemp = cold;
  warmTemp = warm;
}

void TweDaten::ComputeBedarfskennzahl() {
  demandFigureComputed = 0;
  // With a given figure the computed one stays 0, and the dwellings are not evaluated.
  if (demandFigureGiven > 0) return;
  float sum = 0;
  for (const auto& type : dwellingTypes) sum += type->GetBedarfskennzahl(*this) * type->count;
  demandFigureComputed = sum;
}

void TweDaten::Calculate() {
  ComputeBedarfskennzahl();
  const float n = GetBedarfskennzahl();
  // Written as a negation so that NaN also ends here. A figure of 0 would otherwise divide by zero
  // in k.
  if (!(n > 0)) {
    heatSpan = heat10Min = heat60Min = heatPeriod = 0;
    argSpanN = argSpanRoot = arg10N = arg10Root = 0;
    periodHours = heatingPower = storageVolume = 0;
    return;
  }
  const float s = std::sqrt(n);
  // For n = 4, s is 2 and k is 1.5; arg10N is then 0.061 and arg10Root about 0.9.
  const float k = (s + 1) / s;
  const float t = spanHours;
  const float fN = 0.244f, fRoot = 3.599f, f10N = static_cast<float>(0.244 / 6),
              f10Root = static_cast<float>(3.599 / 6);
  argSpanN = t * fN * k;
  argSpanRoot = t * fRoot * k;
  arg10N = f10N * k;
  arg10Root = f10Root * k;
  arg60N = fN * k;
  // The span at which argSpanN reaches the end of the erf table, since 7.42 * 0.244 is about 1.81.
  // For n = 4 it is about 4.95 hours.
  periodHours = static_cast<float>(7.42 * s / (s + 1));

  heatSpan = static_cast<float>(5820 * (n * LookupErf(argSpanN) + s * LookupErf(argSpanRoot)));
  heat10Min = static_cast<float>(5820 * (n * LookupErf(arg10N) + s * LookupErf(arg10Root)));
  // The root term stands without a lookup: its argument would be 3.599 * k, where erf is
  // practically 1, while the table stops at 0.99.
  heat60Min = static_cast<float>(5820 * (n * LookupErf(arg60N) + s));
  heatPeriod = static_cast<float>(5820.0 * n * (s + 1) / s);

  const float deltaT = warmTemp - coldTemp;
  // Heat divided by temperature rise and 1.162 gives the water's mass in kg, and the density turns
  // it into litres. A heat of 11620 at a rise of 40 K needs 250 kg, or 250 litres at 1000 kg/m³.
  // Without a rise, volume and power are both 0.
  if (deltaT > 0)
    storageVolume = static_cast<float>(heatSpan / (deltaT * 1.162) * 1000 / waterDensity(warmTemp + 273.15));
  else
    storageVolume = 0;
  // The span is limited for the next calculation; this one's Wz used the longer span.
  if (periodHours < spanHours) spanHours = periodHours;
  // Divides by the span already limited above. Calculate never lengthens spanHours, so a later run
  // with a larger demand starts from the shortened value unless it is set again.
  heatingPower = storageVolume > 0 && spanHours > 0 ? heatSpan / spanHours : 0;
}

void TweDaten::WriteXml(std::string& text) const {
  text.clear();
  if (dwellingTypes.empty() && demandFigureGiven <= 0) return;
  CNode root("TWE");
  root.AddLeaf("VER", "1");
  CLeaf* dat = root.AddLeaf("DAT", "");
  dat->SetFirstValue(static_cast<double>(demandFigureGiven), "%f", ':');
  dat->SetNextValue(static_cast<double>(spanHours), "%f");
  dat->ExitSetValues();
  for (const auto& type : dwellingTypes) {
    // Values are read back by index, so their order here must match ReadXml. The raw fields are
    // written, which keeps a -1 for "not given" intact.
    CLeaf* whg = root.AddLeaf("WHG", "");
    whg->SetFirstValue(static_cast<int>(type->count), "%i", ':');
    whg->SetNextValue(static_cast<double>(type->demandFigure), "%f");
    whg->SetNextValue(static_cast<double>(type->persons), "%f");
    whg->SetNextValue(static_cast<double>(type->rooms), "%f");
    whg->SetNextValue(type->name.c_str());
    whg->ExitSetValues();
    for (const auto& fixture : type->fixtures) {
      if (fixture->count <= 0) continue;
      // Fixture leaves lie beside the dwelling leaves, not inside them; only their place after a
      // WHG tells whose they are.
      CLeaf* zpf = root.AddLeaf("ZPF", "");
      zpf->SetFirstValue(static_cast<int>(fixture->count), "%i", ':');
      zpf->SetNextValue(static_cast<int>(fixture->id), "%i");
      zpf->ExitSetValues();
    }
  }
  root.WriteToString(text, false, false, false, 0, ':');
}

bool TweDaten::ReadXml(const std::string& text) {
  // Dwellings are dropped before the text is checked, so a failed read leaves none, while the
  // given figure and the span keep their old values.
  ClearWohnungstypen();
  if (text.empty()) return false;
  CNode root;
  try {
    const char* pos = text.c_str();
    root.ReadFromMem(pos, ':');
  } catch (const CExcRead&) {
    return false;
  }
  if (root.GetName() != "TWE") return false;
  const CLeaf* dat = root.FindLeaf("DAT");
  // VER only has to exist; its value is not compared.
  if (root.FindLeaf("VER") == nullptr || dat == nullptr) return false;
  const std::vector<std::string> datValues = TweLeafValues(*dat);
  TweReadFloat(datValues, 0, demandFigureGiven);
  TweReadFloat(datValues, 1, spanHours);
  for (unsigned i = 0; i < root.NrOfLeaves(); ++i) {
    const CLeaf* leaf = root.GetLeaf(i);
    if (leaf->GetName() == "WHG") {
      auto type = std::make_unique<Wohnungstyp>();
      const std::vector<std::string> values = TweLeafValues(*leaf);
      TweReadInt16(values, 0, type->count);
      TweReadFloat(values, 1, type->demandFigure);
      TweReadFloat(values, 2, type->persons);
      TweReadFloat(values, 3, type->rooms);
      if (values.size() > 4) type->name = values[4];
      dwellingTypes.push_back(std::move(type));
    } else if (leaf->GetName() == "ZPF" && !dwellingTypes.empty()) {
      const std::vector<std::string> values = TweLeafValues(*leaf);
      auto fixture = std::make_unique<Wohnungstyp::Index>();
      TweReadInt16(values, 0, fixture->count);
      int16_t id = 0;
      TweReadInt16(values, 1, id);
      // Read as signed and converted back, so an id above 32767 returns unchanged: 40000 passes
      // through as -25536.
      fixture->id = static_cast<uint16_t>(id);
      dwellingTypes.back()->fixtures.push_back(std::move(fixture));
    }
  }
  return true;
}
