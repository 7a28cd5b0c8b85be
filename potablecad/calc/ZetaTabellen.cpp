/*
 * Reads loss coefficients of single articles from a pipe system's database tables. LoadForSystem
 * must have found the fitting table before the lookups can return anything; they share that table
 * and the chosen variant.
 */
#include "ZetaTabellen.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "Config1988.h"
#include "MatArtikelSet.h"

CZetaTabellen& CZetaTabellen::GetInstance() {
  static CZetaTabellen instance;
  return instance;
}

void CZetaTabellen::prepare() {
  const C1988Config& config = getC1988Config();
  manufacturerSwitch_ = config.manufacturerZeta;
  comparisonSwitch_ = config.compareZeta;
}

bool CZetaTabellen::LoadForSystem(CMatTableBody* const* system) {
  if (mode_ == kNoTables) return false;
  if (system == nullptr || *system == nullptr) {
    system_ = branchTable_ = fittingTable_ = nullptr;
    return false;
  }
  // Set before the early return, so a changed mode takes effect even when the tables are kept.
  secondVariant_ = mode_ == kVariantB;
  // Reloading is skipped only if both tables were found; a missing one is sought again at every
  // call.
  if (*system == system_ && branchTable_ != nullptr && fittingTable_ != nullptr) return true;
  system_ = *system;
  if (matdb::MatGetTable(branchTable_, system_, "Zeta.Abzweige") != MAT_OK) branchTable_ = nullptr;
  if (matdb::MatGetTable(fittingTable_, system_, "Zeta.Formteile") != MAT_OK) fittingTable_ = nullptr;
  return branchTable_ != nullptr && fittingTable_ != nullptr;
}

bool CZetaTabellen::lookupFitting(std::uint32_t article, float& zeta) const {
  if (fittingTable_ == nullptr) return false;
  // The variant picks the column: 1 for the second, otherwise 0.
  return matdb::MatGetValueFloat(zeta, fittingTable_, article, secondVariant_ ? 1 : 0, 0) == MAT_OK;
}

bool CZetaTabellen::sumFittingZetas(const CMatArtikelSet& set, float& zeta) const {
  if (fittingTable_ == nullptr) return false;
  zeta = 0.0F;
  matdb::ArtikelSet expanded(set);  // the caller's set stays as it is
  matdb::MatSet_ExpandSets(expanded.get());
  bool any = false;
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(expanded.get()); pos != nullptr;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(expanded.get(), pos);
    float one = 0.0F;
    // Articles without a value are passed over; one hit is enough for success, and with none the
    // sum stays 0.
    if (lookupFitting(item->article, one)) {
      zeta += one;
      any = true;
    }
  }
  return any;
}
