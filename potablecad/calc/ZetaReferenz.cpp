/*
 * Finds the loss coefficient of a fitting by its code and size, from the pipe system's own article
 * tables or from built-in reference tables. Both sources are brought into the same form, a list of
 * sizes and coefficients per code, and searched by the same routine. LookupZeta tries the system's
 * tables first, if the settings allow it, and falls back to the reference table named by the
 * caller. The lists are built at first use and kept in the single instance.
 */
#include "ZetaReferenz.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "Config1988.h"
#include "RohrNetzSystem.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr int kZetaRefNoEntry = -1;  // a cell without a value (stored scaled by 10 below otherwise)

// A cell belongs to the size at the same index of the matching size array. Rows for the ten
// plastic sizes leave the eleventh cell at zero, which is not an entry and must not be read.
struct ZetaRefRow {
  const char* code;
  double values[11];
};

// Cells in the table's own sizes; a negative cell has no entry.
constexpr std::int16_t kZetaRefMetalSizes[] = {12, 15, 20, 25, 32, 40, 50, 60, 65, 80, 100};
constexpr ZetaRefRow kZetaRefMetal[] = {
    {"TA", {2.1, 2.3, 1.2, 2, 1.6, 1, 0.9, 1, 1.1, 1.1, 1.1}},
    {"TD", {0.9, 0.7, 0.7, 0.7, 0.5, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
    {"TG", {0, 0, 0.1, 0.3, 0.6, 0.8, 0.9, 1, 1.1, 1.1, 1.1}},
    {"TVA", {1.7, 1.6, 1.5, 1.5, 1.4, 1.4, 1.4, 1.9, 1.8, 1.8, 1.8}},
    {"TVD", {3.3, 3, 2.8, 2.8, 2.6, 2.8, 2.8, 3.8, 3.5, 3.5, 3.5}},
    {"TVG", {1.9, 2, 2, 1.8, 1.3, 1.7, 1.7, 1.8, 2.4, 2.4, 2.4}},
    {"W90", {1.7, 1.1, 1, 1.7, 1.6, 0.4, 0.4, 0.3, 0.6, 0.6, 0.6}},
    {"W45", {1.7, 1.6, 1.6, 0.4, 0.4, 0.3, 0.3, 0.2, 0.3, 0.3, 0.3}},
    {"RED", {2.1, 1.6, 1.6, 1.6, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, kZetaRefNoEntry}},
    {"WS", {1.4, 3.2, 5.7, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"WSD", {3.4, 3, 2.4, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"WSA", {1, 3.5, 5.5, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"STV", {2, 2.3, 1.2, 2, 1.6, 1, 0.9, 1, 1.1, 1.1, 1.1}},
    {"K", {0.7, 0.4, 0.4, 0.6, 0.8, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
};

// There is no 60 here, so the eighth cell stands for 65, whereas in the metal table it stands for
// 60.
constexpr std::int16_t kZetaRefPlasticSizes[] = {12, 15, 20, 25, 32, 40, 50, 65, 80, 100};
constexpr ZetaRefRow kZetaRefPlasticWelded[] = {
    {"TA", {2.4, 2.6, 1.4, 2.3, 1.8, 1.2, 1.1, 1.2, 1.3, 1.3}},
    {"TD", {1.1, 0.9, 0.9, 0.9, 0.6, 0.2, 0.2, 0.2, 0.2, 0.2}},
    {"TG", {0.01, 0.3, 0.3, 0.4, 0.7, 0.7, 1.1, 1.3, 1.3, 1.3}},
    {"TVA", {2, 1.9, 1.8, 1.8, 1.6, 1.6, 1.6, 2, 2, 2}},
    {"TVD", {3.8, 3.5, 3.2, 3.2, 3, 3.2, 3.2, 4, 4, 4}},
    {"TVG", {2.2, 2.3, 2.3, 2, 1.6, 1.9, 1.9, 2.7, 2.7, 2.7}},
    {"W90", {2, 1.3, 1.2, 2, 1.9, 0.5, 0.5, 0.7, 0.7, 0.7}},
    {"W45", {2, 1.9, 1.9, 0.5, 0.5, 0.4, 0.4, 0.4, 0.4, 0.4}},
    {"RED", {2.4, 1.9, 1.9, 1.9, 0.2, 0.2, 0.2, 0.2, 0.2, -1}},
    {"WS", {1.6, 3.7, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"WSD", {4, 3.5, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"WSA", {3, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"STV", {2.3, 2.6, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"K", {0.8, 0.5, 0.5, 0.7, 0.9, 0.2, 0.2, 0.2, 0.2, 0.2}},
};

constexpr ZetaRefRow kZetaRefPlastic[] = {
    {"TA", {17.2, 8.1, 5.6, 9.3, 3.5, 3, 3.1, 4.1, 3.5, 3.5}},
    {"TD", {6, 3.6, 2.1, 4.8, 1.1, 0.8, 0.7, 0.8, 0.8, 0.8}},
    {"TG", {11.5, 6.8, 5.3, 3.7, 3.5, 3, 3.1, 4.1, 4, 4}},
    {"TVA", {17, 10, 8, 5, 5.5, 4.5, 4, 3.5, 3.5, 3.5}},
    {"TVD", {35, 23, 16, 11, 10, 9, 8, 7, 6, 6}},
    {"TVG", {27, 17, 12, 9, 8, 7, 6, 5, 5, 5}},
    {"W90", {17.3, 7.4, 5.7, 8.3, 3.3, 3, 3.5, 4, 4, 4}},
    {"W45", {3, 2.5, 2, 1.5, 1.3, 1, 1, 1, 1, 1.5}},
    {"RED", {3.1, 2.6, 2, 1, 0.6, 1.3, 0.3, 0.5, 0.4, -1}},
    {"WS", {8.1, 6.6, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"WSD", {5, 4.5, 4, -1, -1, -1, -1, -1, -1, -1}},
    {"WSA", {4, 3.5, 3, -1, -1, -1, -1, -1, -1, -1}},
    {"STV", {4.5, 3, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"K", {3.1, 3.5, 2.1, 5, 0.9, 0.9, 0.9, 0.7, 0.7, 0.7}},
};

// Appends to the lists, so it may run only on an empty map, or entries would double. The sizes
// must ascend, because zetaRefFind stops at the first one large enough.
template <std::size_t NRows, std::size_t NSizes>
void zetaRefFill(CZetaReferenz::CodeMap& map, const ZetaRefRow (&rows)[NRows],
                 const std::int16_t (&sizes)[NSizes]) {
  for (const ZetaRefRow& row : rows) {
    std::vector<ZETA>& list = map[row.code];
    // Bounded by the size array, not by the row. Zero is a valid coefficient (metal TG at 12 and
    // 15); only negative cells are dropped.
    for (std::size_t i = 0; i < NSizes; ++i)
      if (row.values[i] >= 0.0) list.push_back({sizes[i], static_cast<float>(row.values[i])});
  }
}

bool zetaRefSameText(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // At least one text has ended here; they are equal only if both have, so a mere prefix does not
  // match.
  return *a == *b;
}

// The first entry at least as large as the size, else the last; an unknown code or an empty list: none.
bool zetaRefFind(const CZetaReferenz::CodeMap& map, const char* code, std::int16_t size, double& zeta) {
  // For metal W90, size 18 takes the entry for 20, which is 1, and size 125 takes the last one,
  // 0.6. Metal WS ends at 20, so every larger size gets 5.7.
  const auto it = map.find(code);
  if (it == map.end() || it->second.empty()) return false;
  for (const ZETA& entry : it->second) {
    if (entry.size >= size) {
      zeta = entry.zeta;
      return true;
    }
  }
  zeta = it->second.back().zeta;
  return true;
}

}  // namespace

CZetaReferenz& CZetaReferenz::GetInstance() {
  static CZetaReferenz instance;
  return instance;
}

// The same codes as the rows of the reference tables; each also serves as the name of the table
// read from a system's article data.
const std::vector<std::string>& CZetaReferenz::fittingCodes() {
  static const std::vector<std::string> codes{"TA",  "TD",  "TG", "TVA", "TVD", "TVG", "W90",
                                              "W45", "RED", "WS", "WSD", "WSA", "STV", "K"};
  return codes;
}

// Kept per system object and valid as long as that object still points to the same system table;
// otherwise its lists are cleared and read again.
const CZetaReferenz::CodeMap& CZetaReferenz::manufacturerMap(const CRohrNetzSystem& system) {
  const auto found = manufacturer_.find(&system);
  if (found != manufacturer_.end() && found->second.systemTable == system.GetSystemTable())
    return found->second.codes;
  if (codes_.empty()) codes_ = fittingCodes();
  ManufacturerMap& entry = manufacturer_[&system];
  entry.systemTable = system.GetSystemTable();
  CodeMap& map = entry.codes;
  map.clear();
  for (const std::string& code : codes_) {
    // The list is created before the table is looked for. A code without a table keeps an empty
    // list, which the search reports as not found.
    std::vector<ZETA>& list = map[code];
    CMatTableBody* table = nullptr;
    if (matdb::MatGetTable(table, system.GetSystemTable(), code.c_str()) != MAT_OK || table == nullptr)
      continue;
    // MatGetNextKey moves the position on before anything is read, so skipping a key cannot stall
    // the loop. Entries keep the order of the keys, and the search depends on that order.
    for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos != nullptr;) {
      const MATHANDLE key = matdb::MatGetNextKey(table, pos);
      std::uint32_t size = 0;
      float zeta = 0.0F;
      // A key whose size or coefficient cannot be read is left out.
      if (matdb::MatGetValue(size, table, key, 0, 0) != MAT_OK ||
          matdb::MatGetValueFloat(zeta, table, key, 1, 0) != MAT_OK)
        continue;
      list.push_back({static_cast<std::int16_t>(size), zeta});
    }
  }
  return map;
}

bool CZetaReferenz::LookupZeta(const CRohrNetzSystem* system, const char* referenceTable, const char* code,
                               std::int16_t size, ZetaResult& result) {
  // Set before any return, so a failed lookup leaves a coefficient of 0 and source -1. A hit sets
  // source 1 for the system's tables or 0 for a reference table.
  result.zeta = 0.0;
  result.source = -1;
  if (code == nullptr) return false;
  if (getC1988Config().manufacturerZeta != 0 && system != nullptr && system->GetSystemTable() != nullptr) {
    double zeta = 0.0;
    // A miss is not final: the reference table below still gets its turn.
    if (zetaRefFind(manufacturerMap(*system), code, size, zeta)) {
      result.zeta = zeta;
      result.source = 1;
      return true;
    }
  }
  if (referenceTable == nullptr) return false;
  CodeMap* table = nullptr;
  // Names are matched without regard to case. Each map is filled only while empty, since
  // zetaRefFill appends.
  if (zetaRefSameText(referenceTable, "RefZeta_Metall")) {
    table = &metal_;
    if (table->empty()) zetaRefFill(*table, kZetaRefMetal, kZetaRefMetalSizes);
  } else if (zetaRefSameText(referenceTable, "RefZeta_Kunststoff")) {
    table = &plastic_;
    if (table->empty()) zetaRefFill(*table, kZetaRefPlastic, kZetaRefPlasticSizes);
  } else if (zetaRefSameText(referenceTable, "RefZeta_Kunststoff_Schweiss")) {
    table = &plasticWelded_;
    if (table->empty()) zetaRefFill(*table, kZetaRefPlasticWelded, kZetaRefPlasticSizes);
  } else {
    return false;
  }
  double zeta = 0.0;
  if (!zetaRefFind(*table, code, size, zeta)) return false;
  result.zeta = zeta;
  result.source = 0;
  return true;
}
