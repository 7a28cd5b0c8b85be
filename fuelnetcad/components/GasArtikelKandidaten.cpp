// The article candidates the material pages of cocks, thermal shut-off devices and appliances offer:
// the catalogue's tables searched under the pipe system first, then in the catalogue's gas tables.
#include "GasArmatur.h"

#include "GasNetzWege.h"
#include "GasZaehlerTabelle.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"

namespace fuelnet {

std::string gasSuchKatalog(const std::string& catalogue) {
  if (!catalogue.empty()) return catalogue;
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? container->herstellerKatalog : std::string();
}

void gasKandidatenSuchen(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                         const char* name, const GasKandidatFilter& accept, GasArtikelListen& found) {
  auto collect = [&accept](CMatTableBody* table, GasArtikelListen& into) {
    for (matdb::MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
      const uint32_t key = matdb::MatGetNextKey(table, pos);
      // A key of 0 is no row and never reaches the filter.
      if (key && accept(table, key)) into.add(key);
    }
  };
  gasArtikelSuche(component, gasSuchKatalog(catalogue), pipesOnly, name, collect, found);
}

// Without a meter at connection 1 there is nothing to match, and the found lists stay as they
// were. The meter's values are read once here and the filter compares each row with them.
void gasZaehlerHaehneSuchen(const mvkNetBauteil& component, bool pipesOnly, const std::string& catalogue,
                            bool angleForm, bool withTae, GasArtikelListen& found) {
  const mvkGasZaehler* meter = GetZaehlerAmAnschluss(1, &component);
  if (!meter) return;
  // A further cock behind the meter asks for rows whose column 6 holds 1; without one it must hold
  // 0.
  const int cockPair = GasFolgeBauteil<mvkGasHahn>(&component, true, 2) ? 1 : 0;
  const int arrangement = meter->onePipe ? 1 : 2;
  const double g = GasZaehlerNennwert(meter->meterType);
  auto fits = [&](CMatTableBody* table, uint32_t key) {
    int taeMark = 0, pipes = 0, form = 0, pair = 0;
    double from = 0.0, to = 0.0, flow = 0.0;
    // Only a mark of exactly 1 counts as thermal shut-off, and an unreadable mark rejects the row
    // in either mode.
    if (!gasZelleInt(table, key, 3, taeMark) || (taeMark == 1) != withTae) return false;
    // Without thermal shut-off, a row is also refused when column 4 is unreadable or above 0.
    if (!withTae && (!gasZelleReal(table, key, 4, flow) || flow > 0.0)) return false;
    // Both ends of the range belong to it: a meter of G 4 fits a row from 2.5 to 4 as well as one
    // from 4 to 10.
    return gasZelleReal(table, key, 0, from) && gasZelleReal(table, key, 1, to) && from <= g && g <= to &&
           gasZelleInt(table, key, 2, pipes) && pipes == arrangement && gasZelleInt(table, key, 5, form) &&
           form == (angleForm ? 1 : 0) && gasZelleInt(table, key, 6, pair) && pair == cockPair;
  };
  gasKandidatenSuchen(component, pipesOnly, catalogue, "GasZaehlerHaehne", fits, found);
}

bool gasZelleInt(CMatTableBody* table, uint32_t key, int column, int& value) {
  uint32_t cell = 0;
  if (matdb::MatGetValue(cell, table, key, 0, column) != MAT_OK) return false;
  // The table hands out unsigned cells; the cast brings negative numbers back, so a stored -1 is
  // not read as 4294967295. On failure the value is left alone.
  value = static_cast<int32_t>(cell);
  return true;
}

bool gasZelleReal(CMatTableBody* table, uint32_t key, int column, double& value) {
  return matdb::MatGetValueDouble(value, table, key, 0, column) == MAT_OK;
}

bool gasZelleText(CMatTableBody* table, uint32_t key, int column, std::string& value) {
  return matdb::MatGetString(value, table, key, 0, column) == MAT_OK;
}

}  // namespace fuelnet
