#pragma once
// The module-wide loss-coefficient cache: the coefficient mode of the running calculation, the two
// coefficient switches of the settings, and the branch and fitting tables of the pipe system being
// calculated, kept so that the material database is not read again for every fitting.

#include <cstdint>

class CMatTableBody;
class CMatArtikelSet;

class CZetaTabellen {
 public:
  // Modes: no table coefficients, first variant (manufacturer coefficients), second variant (comparison).
  enum : int { kNoTables = 0, kVariantA = 1, kVariantB = 2 };

  static CZetaTabellen& GetInstance();

  // Copies "TW_HERSTELLERZETA" and "TW_VERGLEICHSZETA" from the module's calculation settings.
  void prepare();
  // The same as the settings dialog asks for it after a change of the two switches.
  void takeZetaSwitches() { prepare(); }
  bool IsActive() const { return manufacturerSwitch_ != 0; }
  bool isComparison() const { return comparisonSwitch_ != 0; }
  int mode() const { return mode_; }
  void setMode(int mode) { mode_ = mode; }

  // Loads (or keeps) "Zeta.Abzweige" and "Zeta.Formteile" of the pipe system, given as its table in the
  // material database; true when both exist. Mode 0 answers false and changes nothing.
  bool LoadForSystem(CMatTableBody* const* system);
  bool lookupFitting(std::uint32_t article, float& zeta) const;
  // Sum over the articles of the set, sets expanded; false, output untouched, without fitting table.
  bool sumFittingZetas(const CMatArtikelSet& set, float& zeta) const;

  CMatTableBody* system() const { return system_; }
  CMatTableBody* branchTable() const { return branchTable_; }
  CMatTableBody* fittingTable() const { return fittingTable_; }

 private:
  CZetaTabellen() = default;

  CMatTableBody* system_ = nullptr;
  CMatTableBody* branchTable_ = nullptr;
  CMatTableBody* fittingTable_ = nullptr;
  bool secondVariant_ = false;
  std::int32_t manufacturerSwitch_ = 0;
  std::int32_t comparisonSwitch_ = 0;
  std::int32_t mode_ = kNoTables;
};
