#pragma once
// Loss coefficients per fitting code and nominal size: from the manufacturer tables of a pipe system
// when manufacturer coefficients are on, else from one of three built-in reference tables. Tables are
// built on first use and kept for the life of the module.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRohrNetzSystem;

// One coefficient entry of a fitting code.
struct ZETA {
  std::int16_t size = 0;
  float zeta = 0.0F;
};

struct ZetaResult {
  double zeta = 0.0;
  std::int32_t source = -1;  // 1 manufacturer table, 0 reference table, -1 none
};

class CZetaReferenz {
 public:
  using CodeMap = std::map<std::string, std::vector<ZETA>>;

  // The module's holder.
  static CZetaReferenz& GetInstance();

  // The fourteen fitting codes, in list order.
  static const std::vector<std::string>& fittingCodes();

  // referenceTable: "RefZeta_Metall", "RefZeta_Kunststoff" or "RefZeta_Kunststoff_Schweiss", any case.
  bool LookupZeta(const CRohrNetzSystem* system, const char* referenceTable, const char* code,
                  std::int16_t size, ZetaResult& result);

 private:
  const CodeMap& manufacturerMap(const CRohrNetzSystem& system);

  std::vector<std::string> codes_;
  CodeMap metal_;
  CodeMap plasticWelded_;
  CodeMap plastic_;
  // Keyed by the object; the system table it was built from tells a new object at a freed address.
  struct ManufacturerMap {
    const void* systemTable = nullptr;
    CodeMap codes;
  };
  std::map<const CRohrNetzSystem*, ManufacturerMap> manufacturer_;
};
