// The size tables of the gas shut-off devices.
#include "GasAbsperrTabellen.h"

#include "GasEigenschaften.h"
#include "mvkGasNetContainer.h"

#include <cmath>
#include <iterator>

namespace fuelnet {

namespace {

// Rows from index 1 on; index 0 is automatic sizing.
constexpr GasGroessenZeile kHahnGerade[] = {
    {1.0, 0, 6},     {2, 100, 8},     {3, 100, 10},    {3.5, 100, 12},  {5, 100, 15},     {10, 100, 20},
    {16, 100, 25},   {27, 100, 32},   {40, 100, 40},   {65, 100, 50},   {88, 100, 65},    {133, 100, 80},
    {209, 100, 100}, {326, 100, 125}, {469, 100, 150}, {834, 100, 200}, {1304, 100, 250}, {1877, 100, 300}};
// The two zero rows hold the places of DN 6 and 8, so that an index means the same size as in the
// straight table: index 3 is DN 10 in both.
constexpr GasGroessenZeile kHahnEck[] = {{0, 0, 0},      {0, 0, 0},    {2, 100, 10},  {2.5, 100, 12},
                                         {3.5, 100, 15}, {6, 100, 20}, {10, 100, 25}, {18, 100, 32},
                                         {28, 100, 40},  {36, 100, 50}};
constexpr GasGroessenZeile kSchieber[] = {
    {1.8, 100, 6},     {3.3, 100, 8},    {5.1, 100, 10},   {7.4, 100, 12},   {11.5, 100, 15},
    {20.4, 100, 20},   {31.9, 100, 25},  {52.3, 100, 32},  {81.7, 100, 40},  {127.7, 100, 50},
    {216, 100, 65},    {327, 100, 80},   {511, 100, 100},  {798, 100, 125},  {1150, 100, 150},
    {2044, 100, 200},  {3193, 100, 250}, {4598, 100, 300}, {6259, 100, 350}, {8175, 100, 400},
    {10346, 100, 450}, {12875, 100, 500}};
// From DN 65 on the reference loss is 20 Pa.
constexpr GasGroessenZeile kTAEGerade[] = {{0.7, 100, 6},   {1.4, 100, 8},  {2.1, 100, 10},  {2.5, 100, 12},
                                           {3.5, 100, 15},  {7.1, 100, 20}, {11.3, 100, 25}, {19.1, 100, 32},
                                           {28.3, 100, 40}, {46, 100, 50},  {36, 20, 65},    {51, 20, 80},
                                           {92, 20, 100},   {132, 20, 125}, {189, 20, 150}};
constexpr GasGroessenZeile kTAEEck[] = {{0, 0, 0},       {0, 0, 0},      {1.4, 100, 10}, {1.8, 100, 12},
                                        {2.5, 100, 15},  {4.2, 100, 20}, {7.1, 100, 25}, {12.7, 100, 32},
                                        {19.8, 100, 40}, {25.5, 100, 50}};
// Marks the position past a table; the negative first value ends the loop in
// GasAbsperrGroesseSuchen.
constexpr GasGroessenZeile kTabellenEnde = {-1, -1, -1};

// Table index to row: 1 is the first array element and N the last, anything outside yields the end
// marker.
template <size_t N>
GasGroessenZeile zeileAus(const GasGroessenZeile (&rows)[N], int index) {
  if (index == 0) return {};
  if (index < 0 || index > static_cast<int>(N)) return kTabellenEnde;
  return rows[index - 1];
}

// Reverse of zeileAus by exact size. A size the table lacks gets the last index, so DN 65 in the
// angle cock table becomes index 10, DN 50.
template <size_t N>
int indexAus(const GasGroessenZeile (&rows)[N], int dn) {
  // Has to come before the search, which would otherwise hit the zero rows of the angle tables.
  if (dn == 0) return 0;
  for (size_t i = 0; i < N; ++i)
    if (rows[i].dn == dn) return static_cast<int>(i) + 1;
  return static_cast<int>(N);
}

}  // namespace

GasGroessenZeile GasHahnTabelle(int index, bool angleForm) {
  return angleForm ? zeileAus(kHahnEck, index) : zeileAus(kHahnGerade, index);
}

GasGroessenZeile GasSchieberTabelle(int index) {
  return zeileAus(kSchieber, index);
}

GasGroessenZeile GasTAETabelle(int index, bool angleForm, bool meterCock) {
  GasGroessenZeile row = angleForm ? zeileAus(kTAEEck, index) : zeileAus(kTAEGerade, index);
  // A meter cock has the same values at every index, but the end marker must pass through or a
  // search over the rows would not stop.
  if (meterCock && row.dn >= 0) row = {2.2, 100, 15};
  return row;
}

int GasHahnNennweite(int index, bool angleForm) {
  return GasHahnTabelle(index, angleForm).dn;
}

int GasSchieberNennweite(int index) {
  return GasSchieberTabelle(index).dn;
}

// Reads the size from the normal tables, without the fixed row for meter cocks.
int GasTAENennweite(int index, bool angleForm) {
  return GasTAETabelle(index, angleForm, false).dn;
}

int GasHahnIndex(int dn, bool angleForm) {
  return angleForm ? indexAus(kHahnEck, dn) : indexAus(kHahnGerade, dn);
}

int GasSchieberIndex(int dn) {
  return indexAus(kSchieber, dn);
}

int GasTAEIndex(int dn, bool angleForm) {
  return angleForm ? indexAus(kTAEEck, dn) : indexAus(kTAEGerade, dn);
}

// Scales the reference loss with the square of the flow: row {5, 100, 15} with flow 2.5 and
// relative density 0.6 gives 100 * 0.6 * 0.25 = 15. A row without a reference flow, such as the
// zero rows, gives no loss and no division by zero.
double GasTabellenVerlust(const GasGroessenZeile& row, double volumeFlow, double relativeDensity) {
  if (!(row.luft > 0.0) || !std::isfinite(volumeFlow)) return 0.0;
  const double ratio = volumeFlow / row.luft;
  return row.referenz * relativeDensity * ratio * ratio;
}

// Takes the first row at least as large as the segment: DN 20 in the straight cock table gives
// index 6. If no row is large enough, the last one before the end marker stays. The row function
// must therefore deliver a negative first value at some index.
int GasAbsperrGroesseSuchen(const std::function<GasGroessenZeile(int)>& row, int segmentSize) {
  int index = 0;
  for (int i = 0;; ++i) {
    const GasGroessenZeile r = row(i);
    if (r.luft < 0.0) break;
    index = i;
    if (r.dn >= segmentSize) break;
  }
  // Index 0 stands for automatic sizing and cannot be a result, so 3 replaces it, which is DN 10
  // in the tables above.
  return index == 0 ? 3 : index;
}

bool GasAbsperrAutomatisch() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  // Without an active container mode 0 applies, which means automatic.
  const int mode = container ? container->fixedFlowMode : 0;
  return mode == 0 || mode == 2;
}

// Expects volumeFlow per hour, as it is divided by 3600 before the velocity is taken. d is input
// and output: a missing diameter is filled in for the caller.
double GasArmaturStaudruck(double& d, int dn, int segmentSize, double volumeFlow, double pressure,
                           double segmentStaudruck) {
  // The nominal size stands in for a missing diameter only if it differs from the segment's: DN 20
  // in a DN 25 segment gives 0.020. With equal sizes d stays 0 and the segment's own dynamic
  // pressure is returned.
  if (d <= 1e-10 && dn != segmentSize) d = dn * 0.001;
  if (d <= 1e-10) return segmentStaudruck;
  return GasStaudruck(GasBetriebsdichte(pressure), GasStroemungsgeschwindigkeit(volumeFlow / 3600.0, d));
}

}  // namespace fuelnet
