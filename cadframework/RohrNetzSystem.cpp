#include "RohrNetzSystem.h"

#include "ArticleDbImport.h"
#include "Format.h"
#include "MatArtikelSet.h"
#include "RohrNetzTables.h"

#include <algorithm>

using rohrnetz::FindTable;
using rohrnetz::ReadCell;
using rohrnetz::ReadHandle;

namespace {

std::vector<std::unique_ptr<CRohrNetzSystem>>& rohrNetzSystems() {
  static std::vector<std::unique_ptr<CRohrNetzSystem>> systems;
  return systems;
}

const char* const kTeeTables[5] = {"T-Stueck", "Abzweig 30°", "Abzweig 45°", "Abzweig 67°", "Abzweig 87°"};
const char* const kDoubleBranchTables[5] = {"DoppelAbzweig", "DoppelAbzweig 30°", "DoppelAbzweig 45°",
                                            "DoppelAbzweig 67°", "DoppelAbzweig 87°"};

// ((s0 x 256) OR s1) x 256 OR s2 in 32 bits: inch sizes (times 1000) wrap around as they always did.
int32_t teeSortKey(const mmdTStueck& tee) {
  uint32_t key = static_cast<uint32_t>(tee.sizes[0]) * 256u | static_cast<uint32_t>(tee.sizes[1]);
  key = key * 256u | static_cast<uint32_t>(tee.sizes[2]);
  return static_cast<int32_t>(key);
}

// Inserted before the first record with a greater key: equal keys keep the table order.
template <class Record>
void insertSorted(std::vector<std::unique_ptr<Record>>& list, std::unique_ptr<Record> record) {
  int32_t key = teeSortKey(*record);
  auto at = std::upper_bound(list.begin(), list.end(), key,
                             [](int32_t k, const std::unique_ptr<Record>& r) { return k < teeSortKey(*r); });
  list.insert(at, std::move(record));
}

}  // namespace

CRohrNetzSystem* CRohrNetzSystem::Get(CMatTableBody* systemTable, const char* name) {
  auto& systems = rohrNetzSystems();
  for (const auto& system : systems)
    if (system->systemTable_ == systemTable) return system.get();
  auto created = std::make_unique<CRohrNetzSystem>(name ? name : "");
  created->Load(systemTable);
  systems.push_back(std::move(created));
  return systems.back().get();
}

void CRohrNetzSystem::Release(CRohrNetzSystem* object) {
  auto& systems = rohrNetzSystems();
  if (!object) {
    systems.clear();
    return;
  }
  auto at = std::find_if(systems.begin(), systems.end(), [&](const auto& s) { return s.get() == object; });
  if (at != systems.end())
    systems.erase(at);
  else
    delete object;
}

CRohrNetzSystem::CRohrNetzSystem(std::string name)
    : name_(std::move(name)), tables_(std::make_unique<Tables>()) {}

CRohrNetzSystem::~CRohrNetzSystem() = default;

void CRohrNetzSystem::Load(CMatTableBody* systemTable) {
  const matdb::Scope scope;
  systemTable_ = systemTable;
  // The top-level tables are those of the record that holds the system.
  if (systemTable) matdb::MatSelectRecordOfTable(systemTable);
  Tables& t = *tables_;
  t = Tables{};
  t.dimensionen = FindTable(nullptr, "Dimensionen");
  t.dimensionKurzel = FindTable(nullptr, "Dimensionkurzel");
  t.anschlusstypen = FindTable(nullptr, "Anschlusstypen");
  t.anschluesse = FindTable(nullptr, "Anschluesse");
  t.nextAnschluss = FindTable(nullptr, "NextAnschluss");
  t.texte = FindTable(nullptr, CStringFormat("%s.Texte", name_.c_str()));
  t.rohrdaten = FindTable(nullptr, "Rohrdaten");
  t.bauteiltypen = FindTable(nullptr, "Bauteiltypen");
  t.verteiler = FindTable(nullptr, "Verteiler");
  t.schutztuelle = FindTable(nullptr, "ArtikelHatSchutztuelle");
  t.artikelSetGruppen = FindTable(nullptr, "ArtikelSetGruppen");
  t.rohrmaterialsets = FindTable(nullptr, "Rohrmaterialsets");
  t.zollanschluesse = FindTable(nullptr, "Zollanschluesse");
  if (systemTable) {
    t.systemAnschlusstypen = FindTable(systemTable, "Anschlusstypen");
    t.reduzierungen = FindTable(systemTable, "ReduzierungenUebergaenge");
    t.reduzierungenExzentrisch = FindTable(systemTable, "ReduzierungenExzentrisch");
    t.zetaW575 = FindTable(systemTable, "ZETA_DVGW_W_575");
    for (int i = 0; i < 5; ++i) {
      t.tees[i] = FindTable(systemTable, kTeeTables[i]);
      t.doubleBranches[i] = FindTable(systemTable, kDoubleBranchTables[i]);
    }
  }
  zetaAbzweigeLooked_ = zetaFormteileLooked_ = false;
  reducerAnswers_.clear();
  compatibleRows_.clear();
  sizes_.clear();
  connections_.clear();
  articleEnds_.clear();
  reducersJoining_.clear();
  reducerEndsRead_[0] = reducerEndsRead_[1] = false;

  auto fill = [this](mmdTStueck& record, MATHANDLE article) {
    record.article = article;
    for (int k = 0; k < 3; ++k) {
      record.connections[k] = ConnectionOf(article, k);
      record.sizes[k] = TeeSize(record.connections[k]);
    }
  };
  for (int i = 0; i < 5; ++i) {
    tees_[i].clear();
    if (CMatTableBody* table = t.tees[i])
      for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
        auto tee = std::make_unique<mmdTStueck>();
        fill(*tee, matdb::MatGetNextKey(table, pos));
        insertSorted(tees_[i], std::move(tee));
      }
    doubleBranches_[i].clear();
    if (CMatTableBody* table = t.doubleBranches[i])
      for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
        auto branch = std::make_unique<mmdDopAbzweig>();
        fill(*branch, matdb::MatGetNextKey(table, pos));
        ReadCell(table, branch->article, 0, 0, branch->value);
        insertSorted(doubleBranches_[i], std::move(branch));
      }
  }
}

size_t CRohrNetzSystem::ListIndex(int angleKind) {
  return angleKind >= kAngle30 && angleKind <= kAngle87 ? static_cast<size_t>(angleKind - kAngleTee) : 0;
}

const std::vector<std::unique_ptr<mmdTStueck>>& CRohrNetzSystem::GetTees(int angleKind) const {
  return tees_[ListIndex(angleKind)];
}

const std::vector<std::unique_ptr<mmdDopAbzweig>>& CRohrNetzSystem::GetDoubleBranches(int angleKind) const {
  return doubleBranches_[ListIndex(angleKind)];
}

int32_t CRohrNetzSystem::SizeOf(MATHANDLE connection) const {
  if (!connection) return 0;
  auto known = sizes_.find(connection);
  if (known != sizes_.end()) return known->second;
  uint32_t size = 0;
  ReadCell(tables_->dimensionen, connection, 0, 0, size);
  return sizes_[connection] = static_cast<int32_t>(size);
}

int32_t CRohrNetzSystem::TeeSize(MATHANDLE connection) const {
  int32_t size = SizeOf(connection);
  // Inch threads count in thousandths; in 32 bits like every size.
  if (rohrnetz::HasKey(tables_->zollanschluesse, connection))
    size = static_cast<int32_t>(static_cast<uint32_t>(size) * 1000u);
  return size;
}

MATHANDLE CRohrNetzSystem::ConnectionOf(MATHANDLE article, int column) const {
  if (!article || column < 0 || column > 0xFFFF) return 0;
  uint64_t key = uint64_t{article} << 16 | static_cast<uint64_t>(column);
  auto known = connections_.find(key);
  if (known != connections_.end()) return known->second;
  MATHANDLE connection = 0;
  if (!ReadHandle(tables_->anschluesse, article, column, 0, connection)) connection = 0;
  return connections_[key] = connection;
}

bool CRohrNetzSystem::NextInRing(MATHANDLE handle, MATHANDLE& next) const {
  return handle && ReadHandle(tables_->nextAnschluss, handle, 0, 0, next);
}

bool CRohrNetzSystem::RowLists(MATHANDLE row, MATHANDLE value) const {
  CMatTableBody* table =
      tables_->systemAnschlusstypen ? tables_->systemAnschlusstypen : tables_->anschlusstypen;
  if (!table || !row || !value) return false;
  uint32_t listed = 0;
  for (int column = 0; ReadCell(table, row, column, 0, listed); ++column)
    if (listed == value) return true;
  return false;
}

bool CRohrNetzSystem::IsCompatible(MATHANDLE a, MATHANDLE b) const {
  if (!a || !b) return false;
  return RowLists(a, b) || RowLists(b, a);
}

MATHANDLE CRohrNetzSystem::FindRingVariantBySize(MATHANDLE start, MATHANDLE reference, bool exactOnly) const {
  int32_t wanted = SizeOf(reference);
  if (wanted == 0) return 0;
  MATHANDLE current = start, above = 0, largest = 0;
  int32_t size = 0, aboveSize = 0, largestSize = 0;
  for (int walked = 0; walked < kMaxRingWalk; ++walked) {
    MATHANDLE next = 0;
    if (!NextInRing(current, next)) return start;
    current = next;
    // Without a size of its own a handle takes its first connection's, else the last size stays.
    uint32_t own = 0;
    if (ReadCell(tables_->dimensionen, current, 0, 0, own)) {
      size = static_cast<int32_t>(own);
    } else if (MATHANDLE first = ConnectionOf(current, 0);
               first && ReadCell(tables_->dimensionen, first, 0, 0, own)) {
      size = static_cast<int32_t>(own);
    }
    if (size == wanted) return current;
    if (size > wanted && (!above || size < aboveSize)) {
      above = current;
      aboveSize = size;
    }
    if (!largest || size > largestSize) {
      largest = current;
      largestSize = size;
    }
    if (current == start) break;
  }
  if (exactOnly) return 0;
  if (above) return above;
  if (largest) return largest;
  return start;
}

MATHANDLE CRohrNetzSystem::FindRingVariantForPair(MATHANDLE start, MATHANDLE a, MATHANDLE b,
                                                  bool exactOnly) const {
  int32_t sizeA = SizeOf(a), sizeB = SizeOf(b);
  if (sizeA == 0 || sizeB == 0) return 0;
  MATHANDLE current = start, best = 0;
  int64_t bestExcess = 99999;
  for (int walked = 0; walked < kMaxRingWalk; ++walked) {
    MATHANDLE next = 0;
    if (!NextInRing(current, next)) return start;
    current = next;
    MATHANDLE c0 = ConnectionOf(current, 0), c1 = ConnectionOf(current, 1);
    if (IsCompatible(a, c0) && IsCompatible(b, c1)) return current;
    int32_t size0 = SizeOf(c0), size1 = SizeOf(c1);
    if (size0 >= sizeA && size1 >= sizeB) {
      int64_t excess = int64_t{size0} - sizeA + (int64_t{size1} - sizeB);
      if (excess < bestExcess) {
        best = current;
        bestExcess = excess;
      }
    }
    if (current == start) break;
  }
  if (exactOnly) return 0;
  return best ? best : start;
}

bool CRohrNetzSystem::FindArticleBySize(MATHANDLE& article, CMatTableBody* articles, int32_t size) const {
  article = 0;
  if (!articles) return false;
  int64_t bestExcess = 999999;
  for (MATPOS pos = matdb::MatGetFirstKeyPos(articles); pos;) {
    MATHANDLE key = matdb::MatGetNextKey(articles, pos);
    int32_t own = SizeOf(ConnectionOf(key, 0));
    if (own == size) {
      article = key;
      return true;
    }
    int64_t excess = int64_t{own} - size;
    if (excess > 0 && excess < bestExcess) {
      article = key;
      bestExcess = excess;
    }
  }
  return article != 0;
}

MATHANDLE CRohrNetzSystem::GetSetGroup(MATHANDLE article) const {
  MATHANDLE group = 0;
  if (ReadHandle(tables_->artikelSetGruppen, article, 0, 1, group)) return group;
  return article;
}

bool CRohrNetzSystem::GetArticleConnections(MATHANDLE article, MATHANDLE out[2]) const {
  out[0] = ConnectionOf(article, 0);
  out[1] = ConnectionOf(article, 1);
  return out[0] && out[1];
}

MATHANDLE CRohrNetzSystem::ComponentKindOf(MATHANDLE article) const {
  MATHANDLE kind = 0;
  return ReadHandle(tables_->bauteiltypen, article, 0, 0, kind) ? kind : 0;
}

bool CRohrNetzSystem::HasArticleWithSleeve(const CMatArtikelSet& set) const {
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;)
    if (rohrnetz::HasKey(tables_->schutztuelle, set.GetNext(pos)->article)) return true;
  return false;
}
