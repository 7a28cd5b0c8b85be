// Consumer and manifold article sets of a pipe system.

#include "ArticleDbImport.h"
#include "Format.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "RohrNetzTables.h"

#include <algorithm>

using rohrnetz::FindTable;
using rohrnetz::ReadCell;
using rohrnetz::ReadHandle;

namespace {

// Component types of a manifold set.
enum ManifoldPart : int {
  kPartBody,  // VERTEILER_VD
  kPartBase2,
  kPartBase3,
  kPartBase4,
  kPartExtension1,
  kPartExtension2,
  kPartExtension3,
  kPartExtension4,
  kPartVariant,  // VERTEILER_VARA
  kPartSleeve1,
  kPartSleeve2,
  kPartBallValve,
  kPartCap,
  kManifoldPartCount
};
const char* const kManifoldPartTypes[kManifoldPartCount] = {
    "VERTEILER_VD",   "VERTEILER_GE2", "VERTEILER_GE3", "VERTEILER_GE4",  "VERTEILER_ER1",
    "VERTEILER_ER2",  "VERTEILER_ER3", "VERTEILER_ER4", "VERTEILER_VARA", "SCHUTZTUELLE_B",
    "SCHUTZTUELLE_R", "KUGELHAHN",     "KAPPE"};

// Whether the amount and mode rules hide an item.
bool hiddenByRules(uint32_t flags, float amount, int mode) {
  if ((flags & kSetItemNotAtAmount3) && amount == 3.0f) return true;
  if ((flags & kSetItemOnlyAtAmount3) && amount != 3.0f) return true;
  switch (flags & kSetItemModeBits) {
    case kSetItemMode2:
      return mode != 2;
    case kSetItemMode1:
      return mode != 1;
    case kSetItemModeBits:
      return mode != 0;
    default:
      return false;
  }
}

void setHidden(CArtikelSetItem& item, bool hidden) {
  if (hidden)
    item.flags |= kSetItemNotApplicable;
  else
    item.flags &= ~kSetItemNotApplicable;
}

// One candidate of a variant manifold: its connections (0 the inlet) and its outlets by ascending size.
struct ManifoldCandidate {
  MATHANDLE article = 0;
  MATHANDLE inlet = 0;
  std::vector<std::pair<int32_t, MATHANDLE>> outlets;
  int64_t sumKey = 0;
};

}  // namespace

bool CRohrNetzSystem::LoadVerbraucherSet(CMatArtikelSet* set, const MATHANDLE* sizes, MATHANDLE* outPair,
                                         const char* consumerSet, int installKind, int supplyVariant,
                                         int mode) {
  const matdb::Scope scope;
  if (!set || !systemTable_ || installKind < 0 || supplyVariant < 0) return false;
  matdb::MatSelectRecordOfTable(systemTable_);
  const char* systemName = matdb::MatGetTableNameStr(systemTable_);
  CMatTableBody* consumerSets =
      FindTable(nullptr, CStringFormat("%s.%s.%s.%s", name_.c_str(), "Systeme", systemName ? systemName : "",
                                       "VerbraucherSets"));
  if (!consumerSets) return false;
  MATHANDLE consumerKey = consumerSet && *consumerSet ? matdb::MatStringToHandle(consumerSet) : 0;
  const matdb::ArtikelSet before(*set);
  matdb::MatSet_RemoveAll(set);
  MATHANDLE setKey = 0;
  ReadHandle(consumerSets, consumerKey, installKind, supplyVariant, setKey);
  set->setKey = setKey;
  if (!setKey) return false;

  CMatTableBody* definitions = FindTable(nullptr, CStringFormat("%s.ArtikelSetGruppen", name_.c_str()));
  set->table = definitions;
  const MATHANDLE a1 = sizes ? sizes[0] : 0, b1 = sizes ? sizes[1] : 0;
  const MATHANDLE a2 = sizes ? sizes[2] : 0, b2 = sizes ? sizes[3] : 0;
  int sizedSoFar = 0;
  uint32_t article = 0;
  for (int row = 0; ReadCell(definitions, setKey, row, 1, article); ++row) {
    auto fresh = std::make_unique<CArtikelSetItem>();
    fresh->article = fresh->definition = article;
    matdb::MatGetValueFloat(fresh->quantity, definitions, setKey, row, 0);
    ReadCell(definitions, setKey, row, 2, fresh->flags);
    CArtikelSetItem& item = *set->GetAt(set->AddTail(std::move(fresh)));
    const bool ruleHidden = hiddenByRules(item.flags, set->amount, mode);
    bool hidden = ruleHidden;

    if (sizes && (item.flags & kSetItemSizeDependent)) {
      const bool exact = (item.flags & kSetItemExactSize) != 0;
      const MATHANDLE start = item.article;
      MATHANDLE sized = 0;
      if (a2 && b2 && item.quantity > 1) {
        // One item per connection pair; the same variant twice is one item of two.
        MATHANDLE forFirstPair = FindRingVariantForPair(start, a1, b1, exact);
        sized = FindRingVariantForPair(start, a2, b2, exact);
        item.article = sized;
        item.quantity = 1;
        if (forFirstPair) {
          CArtikelSetItem* same = nullptr;
          for (MATLISTPOS pos = set->GetHeadPosition(); pos && !same;)
            if (CArtikelSetItem* each = set->GetNext(pos); each->article == forFirstPair) same = each;
          if (same) {
            same->quantity += 1;
          } else {
            auto second = std::make_unique<CArtikelSetItem>(item);
            second->article = forFirstPair;
            setHidden(*second, ruleHidden);
            set->AddTail(std::move(second));
          }
        }
      } else if (!b1) {
        sized = FindRingVariantBySize(start, a1, exact);
      } else if (supplyVariant == 4) {
        sized = FindRingVariantBySize(start, sizedSoFar == 0 ? a1 : b1, exact);
      } else if (sizedSoFar == 0) {
        sized = FindRingVariantForPair(start, a1, b1, exact);
      } else {
        sized = b2 ? FindRingVariantForPair(start, a2, b2, exact) : FindRingVariantBySize(start, a2, exact);
      }
      ++sizedSoFar;
      item.article = sized;
      if (!sized) hidden = true;
    }
    if (outPair && (item.flags & kSetItemGivesConnections)) {
      outPair[0] = ConnectionOf(item.article, 0);
      outPair[1] = ConnectionOf(item.article, 1);
      if (!outPair[1]) outPair[1] = outPair[0];
    }
    setHidden(item, hidden);
  }
  for (MATLISTPOS pos = before->GetHeadPosition(); pos;) {
    const CArtikelSetItem* old = before->GetNext(pos);
    if (old->flags & kSetItemByHand) matdb::MatSet_AddArticle(set, old->quantity, old->article, old->flags);
  }
  return true;
}

bool CRohrNetzSystem::UpdateManifoldSet(CMatArtikelSet* set, MATHANDLE* connections, int k1, int k2) {
  const matdb::Scope scope;
  if (!set) return true;
  k1 = std::max(k1, 0);
  k2 = std::max(k2, 0);
  if (systemTable_) matdb::MatSelectRecordOfTable(systemTable_);
  MATHANDLE types[kManifoldPartCount];
  for (int i = 0; i < kManifoldPartCount; ++i) types[i] = matdb::MatStringToHandle(kManifoldPartTypes[i]);
  auto partOf = [&](const CArtikelSetItem& item) {
    MATHANDLE type = 0;
    if (!ReadHandle(tables_->bauteiltypen, item.article, 0, 0, type)) return -1;
    for (int i = 0; i < kManifoldPartCount; ++i)
      if (types[i] == type) return i;
    return -1;
  };
  CArtikelSetItem* parts[kManifoldPartCount] = {};
  MATHANDLE main = 0;
  // Items of the same type: the last one counts.
  auto classify = [&](bool zero) {
    for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
      CArtikelSetItem* item = set->GetNext(pos);
      int part = partOf(*item);
      if (part < 0) continue;
      parts[part] = item;
      if (zero && part != kPartVariant) item->quantity = 0;
      if (!zero && part <= kPartExtension4) main = item->article;
    }
  };
  auto chooseVariant = [&] {
    matdb::ArtikelSet one;
    matdb::MatSet_AddArticle(one.get(), 1, parts[kPartVariant]->article, 0);
    bool result = ChooseManifoldVariant(one.get(), set, connections, k1, k2);
    parts[kPartVariant]->article = one->GetHead()->article;
    return result;
  };
  bool base1 = false, base2 = false;

  if (set->table && matdb::MatGetColumnType(set->table, 3) == MAT_COL_INT) {
    matdb::MatSet_ChangeVariant(set, k1, k2);
    classify(false);
    if (parts[kPartVariant]) return chooseVariant();
  } else {
    if (set->IsEmpty()) {
      bool both = k1 > 0 && k2 > 0;
      matdb::MatSet_SetAmount(
          set, both ? static_cast<float>(int64_t{k1} * 1000 + k2) : static_cast<float>(k1 + int64_t{k2}));
      if (set->IsEmpty() && both)
        matdb::MatSet_SetAmount(set, static_cast<float>(int64_t{std::max(k1, k2)} * 1001));
    }
    classify(true);
    int covered1 = 0, covered2 = 0;
    if (parts[kPartBase2] || parts[kPartBase3] || parts[kPartBase4]) {
      auto base = [&](int count, int& covered, bool& hasBase) {
        CArtikelSetItem* chosen = nullptr;
        if (count % 2 != 0 && parts[kPartBase3]) {
          chosen = parts[kPartBase3];
          covered = 3;
        } else if (count <= 2 && parts[kPartBase2]) {
          chosen = parts[kPartBase2];
          covered = 2;
        } else if (count >= 4 && parts[kPartBase4]) {
          chosen = parts[kPartBase4];
          covered = 4;
        }
        if (!chosen) return;
        chosen->quantity += 1;
        hasBase = true;
        main = chosen->article;
      };
      if (k1) base(k1, covered1, base1);
      if (k2) base(k2, covered2, base2);
    }
    if (CArtikelSetItem* body = parts[kPartBody]) {
      body->quantity = 1;
      main = body->article;
      auto outlets = [this](MATHANDLE variant, int side) {
        uint32_t count = 0;
        ReadCell(tables_->verteiler, variant, 0, side, count);
        return static_cast<int32_t>(count);
      };
      // Forwards to the start of the ring (the variant with the fewest outlets) ...
      MATHANDLE current = body->article, ringStart = 0;
      for (int walked = 0; walked < kMaxRingWalk; ++walked) {
        MATHANDLE next = 0;
        if (!NextInRing(current, next)) break;
        if (outlets(next, 0) < outlets(current, 0)) {
          ringStart = next;
          break;
        }
        current = next;
        if (current == body->article) break;
      }
      // ... then on while both sides stay within the counts.
      if (ringStart) {
        current = ringStart;
        for (int walked = 0; walked < kMaxRingWalk; ++walked) {
          MATHANDLE next = 0;
          if (!NextInRing(current, next) || next == ringStart) break;
          if (outlets(next, 0) > k1 || outlets(next, 1) > k2) break;
          current = next;
        }
        covered1 = outlets(current, 0);
        covered2 = outlets(current, 1);
      }
      body->article = current;
    }
    // Extensions fill what is not covered, the largest first.
    auto extend = [&](int count, int covered) {
      int64_t missing = int64_t{count} - covered;
      for (int size = 4; size >= 1; --size) {
        CArtikelSetItem* extension = parts[kPartExtension1 + size - 1];
        if (!extension || missing < size) continue;
        int64_t times = missing / size;
        extension->quantity += static_cast<float>(times);
        missing -= times * size;
      }
    };
    extend(k1, covered1);
    extend(k2, covered2);
    if (!main) {
      for (int part : {kPartExtension4, kPartExtension3, kPartExtension2})
        if (!main && parts[part] && parts[part]->quantity != 0) main = parts[part]->article;
      if (!main)
        for (int part : {kPartExtension4, kPartExtension3, kPartExtension2, kPartExtension1})
          if (parts[part]) main = parts[part]->article;
      if (main && parts[kPartVariant]) return chooseVariant();
    }
  }

  if (connections && main) {
    int64_t count = 1 + int64_t{k1} + k2;
    connections[0] = ConnectionOf(main, 0);
    if (count > 1) connections[1] = ConnectionOf(main, 1);
    for (int64_t i = 2; i < count; ++i) connections[i] = connections[1];
  }
  if (CArtikelSetItem* cap = parts[kPartCap]) {
    if (parts[kPartBody])
      cap->quantity = static_cast<float>(std::abs(k1 - k2));
    else
      cap->quantity = static_cast<float>((k1 > 1 && !base1 ? 1 : 0) + (k2 > 1 && !base2 ? 1 : 0));
  }
  if (parts[kPartBallValve]) parts[kPartBallValve]->quantity = static_cast<float>((k1 > 0) + (k2 > 0));
  if (parts[kPartSleeve1]) parts[kPartSleeve1]->quantity = static_cast<float>(k1);
  if (parts[kPartSleeve2]) parts[kPartSleeve2]->quantity = static_cast<float>(k2);
  return true;
}

bool CRohrNetzSystem::ChooseManifoldVariant(CMatArtikelSet* one, CMatArtikelSet*, MATHANDLE* connections,
                                            int k1, int k2) {
  const matdb::Scope scope;
  int n = std::max(k1 ? k1 : k2, 0);
  if (!connections || !one || one->IsEmpty()) return true;
  CArtikelSetItem* item = one->GetHead();
  std::vector<int32_t> wanted;
  for (int i = 1; i <= n; ++i) wanted.push_back(SizeOf(connections[i]));
  std::sort(wanted.begin(), wanted.end());

  // Candidates from the article's successor round to the article itself, by ascending sum key; equal
  // keys keep the order of the walk.
  std::vector<ManifoldCandidate> candidates;
  MATHANDLE current = item->article;
  for (int walked = 0; walked < kMaxRingWalk; ++walked) {
    MATHANDLE next = 0;
    if (!NextInRing(current, next)) break;
    current = next;
    ManifoldCandidate candidate;
    candidate.article = current;
    candidate.inlet = ConnectionOf(current, 0);
    for (int column = 1;; ++column) {
      MATHANDLE outlet = ConnectionOf(current, column);
      if (!outlet) break;
      candidate.outlets.emplace_back(SizeOf(outlet), outlet);
    }
    std::stable_sort(candidate.outlets.begin(), candidate.outlets.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i + 1 < candidate.outlets.size(); ++i) candidate.sumKey += candidate.outlets[i].first;
    auto at = std::upper_bound(candidates.begin(), candidates.end(), candidate.sumKey,
                               [](int64_t key, const ManifoldCandidate& c) { return key < c.sumKey; });
    candidates.insert(at, std::move(candidate));
    if (current == item->article) break;
  }
  if (candidates.empty()) return true;

  // Outlets compare rank by rank, smallest with smallest; fewer outlets than wanted never fit.
  auto fits = [&](const ManifoldCandidate& c) {
    if (c.outlets.size() < wanted.size()) return false;
    for (size_t r = 0; r < wanted.size(); ++r)
      if (c.outlets[r].first < wanted[r]) return false;
    return true;
  };
  auto taken = std::find_if(candidates.begin(), candidates.end(), fits);
  const ManifoldCandidate& chosen = taken != candidates.end() ? *taken : candidates.back();
  item->article = chosen.article;
  connections[0] = chosen.inlet;
  for (size_t r = 0; r < static_cast<size_t>(n) && r < chosen.outlets.size(); ++r)
    connections[1 + r] = chosen.outlets[r].second;
  return true;
}

MATHANDLE CRohrNetzSystem::findSystemArticle(MATHANDLE handle) const {
  if (!handle || !systemTable_) return 0;
  matdb::MatSelectRecordOfTable(systemTable_);
  CMatTableBody* definitions = FindTable(nullptr, CStringFormat("%s.ArtikelSetGruppen", name_.c_str()));
  MATHANDLE article = 0;
  return ReadHandle(definitions, handle, 0, 1, article) ? article : 0;
}
