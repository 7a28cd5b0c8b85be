/*
 * Turns a stored set identifier into an article set, fits the set to the pipe sizes and picks
 * connection fittings from it. The identifier is split at "#" and names the table, set, kind and
 * row to load. After loading, the set has to be adapted before fittings are looked up, because the
 * lookups skip the items that the adaption marks as not applicable. The tee choice works apart
 * from the sets: it rates the double branches of the pipe system and keeps its answers there.
 */
#include "HzConnectionSets.h"

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace heating {
namespace {

// The order matters: the index is the argument of hzFindFittingOfKind, and hzFindConnectionFitting
// takes entry 0 as the elbow and entry 2 as the tee.
constexpr const char* kConnectionFittingKinds[3] = {"ANBINDE_FORMSTUECK_B", "ANBINDE_FORMSTUECK_R",
                                                    "ANBINDE_FORMSTUECK_T"};

// The number after the field's first character ("R03" 3); 0 when there is none.
int setIdentifierNumber(const std::string& field) {
  // A sign is read too: "C-1" gives -1, which hzApplySetIdentifier rejects.
  return field.size() > 1 ? std::atoi(field.c_str() + 1) : 0;
}

// An article's size: that of its first connection, else of the article itself.
int32_t connectionSetSize(const CRohrNetzSystem& system, MATHANDLE article) {
  const MATHANDLE connection = system.ConnectionOf(article, 0);
  return system.SizeOf(connection ? connection : article);
}

// The ring's largest article from the start on; 0 when the ring ends before (an open chain).
MATHANDLE connectionSetLargest(const CRohrNetzSystem& system, MATHANDLE start) {
  // Climbs while the next article is larger, so the ring has to rise in size up to one drop. From
  // 20 in the ring 15, 20, 25 it goes to 25, sees 15 next and returns 25. The step limit ends a
  // walk that finds no drop.
  MATHANDLE current = start;
  for (int step = 0; step < kMaxRingWalk; ++step) {
    MATHANDLE next = 0;
    if (!system.NextInRing(current, next)) return 0;
    if (connectionSetSize(system, next) <= connectionSetSize(system, current)) return current;
    current = next;
  }
  return 0;
}

// The ring's article for the required size: the largest when it is not larger, else the first from
// the smallest on that reaches it (or has no size); 0 when the ring ends first.
MATHANDLE connectionSetSized(const CRohrNetzSystem& system, MATHANDLE largest, int32_t required) {
  // In the ring 15, 20, 25 a required 18 starts at 25, passes 15 and takes 20. A required 30 gets
  // the 25, the largest there is.
  if (connectionSetSize(system, largest) <= required) return largest;
  MATHANDLE current = largest;
  for (int step = 0; step < kMaxRingWalk; ++step) {
    if (!system.NextInRing(current, current)) return 0;
    const int32_t size = connectionSetSize(system, current);
    if (size >= required || size <= 0) return current;
  }
  return 0;
}

bool connectionSetActive(uint32_t flags, float quantity) {
  // The rule for amount 3 comes first and can only exclude; if both of its flags are set, the
  // exclusion at 3 wins.
  if (flags & kSetItemNotAtAmount3) {
    if (quantity == 3.0f) return false;
  } else if ((flags & kSetItemOnlyAtAmount3) && quantity != 3.0f) {
    return false;
  }
  switch (flags & kSetItemModeBits) {
    case kSetItemMode2:  // 0x400: the single set
      return quantity == 1.0f;
    case kSetItemMode1:  // 0x800: the double set
      return quantity == 2.0f;
    // With both mode bits the item is for three or more; an item without mode bits fits any amount
    // that passed the first test.
    case kSetItemModeBits:
      return quantity >= 3.0f;
    default:
      return true;
  }
}

}  // namespace

// "T#V#R03#C12#P#AR" gives table path T, set V, row 3, kind 12, position P and variant 2.
HzSetIdentifier hzSplitSetIdentifier(const std::string& identifier) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t hash = identifier.find('#', start);
    fields.push_back(identifier.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
    if (hash == std::string::npos) break;
    start = hash + 1;
  }
  // Missing fields become empty, so the fixed indexes below are valid for a short identifier;
  // surplus fields are ignored.
  fields.resize(std::max<size_t>(fields.size(), 6));
  HzSetIdentifier split;
  split.tablePath = fields[0];
  split.consumerSet = fields[1];
  split.row = setIdentifierNumber(fields[2]);
  split.kind = setIdentifierNumber(fields[3]);
  split.position = fields[4];
  split.variant = fields[5] == "AL" ? 1 : fields[5] == "AR" ? 2 : 0;
  return split;
}

bool hzApplySetIdentifier(const std::string& name, const std::string& identifier, CMatArtikelSet& set) {
  const HzSetIdentifier split = hzSplitSetIdentifier(identifier);
  CMatTableBody* table = nullptr;
  if (split.tablePath.empty() || matdb::MatGetTable(table, nullptr, split.tablePath.c_str()) != MAT_OK ||
      !table)
    return false;
  CRohrNetzSystem* system = CRohrNetzSystem::Get(table, name.c_str());
  // Stored identifiers of a pair without kind carry "C-1": no set entry for them.
  if (!system || split.kind < 0 || split.kind > 37 || split.row < 0) return false;
  return system->loadVerbraucherSets(&set, nullptr, nullptr, split.consumerSet.c_str(), split.kind, split.row,
                                     split.variant);
}

void hzAdaptConnectionSet(const CRohrNetzSystem& system, CMatArtikelSet& set, MATHANDLE key1,
                          MATHANDLE key2) {
  // The larger of the two sizes counts; a zero second key is left out.
  int32_t required = system.SizeOf(key1);
  if (key2 && system.SizeOf(key2) > required) required = system.SizeOf(key2);
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
    CArtikelSetItem* item = set.GetNext(pos);
    if (!(item->flags & kSetItemSizeDependent)) continue;
    const MATHANDLE largest = connectionSetLargest(system, item->article);
    const MATHANDLE taken = largest ? connectionSetSized(system, largest, required) : 0;
    if (!taken) continue;  // an open chain leaves the item as it is
    item->article = taken;
    const int32_t size = connectionSetSize(system, taken);
    // Compared with the size asked of this item, so it must come before the next line changes it.
    // If 18 was required and 20 taken, the quantity becomes 0.
    if ((item->flags & kSetItemExactSize) && size != required) item->quantity = 0;
    // The size taken is what the next size-dependent item must reach, so the order of the items in
    // the set affects the result.
    required = size;
  }
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
    // The mark is set or removed for every item, so the set can be adapted again after its amount
    // has changed.
    CArtikelSetItem* item = set.GetNext(pos);
    if (connectionSetActive(item->flags, set.amount))
      item->flags &= ~kSetItemNotApplicable;
    else
      item->flags |= kSetItemNotApplicable;
  }
}

bool hzFindConnectionFitting(const CRohrNetzSystem& system, const CMatArtikelSet& set, MATHANDLE pair[2],
                             bool tee) {
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
    const CArtikelSetItem* item = set.GetNext(pos);
    // The first applicable item that gives connections decides and ends the search. If it is
    // neither a tee nor an allowed elbow, the result is still true and the pair keeps the caller's
    // values.
    if (!(item->flags & kSetItemGivesConnections) || (item->flags & kSetItemNotApplicable)) continue;
    const MATHANDLE kind = system.ComponentKindOf(item->article);
    const bool isTee = kind && kind == matdb::MatStringToHandle(kConnectionFittingKinds[2]);
    const bool isElbow = kind && kind == matdb::MatStringToHandle(kConnectionFittingKinds[0]);
    if (isTee || (isElbow && !tee)) {
      pair[0] = system.ConnectionOf(item->article, 0);
      pair[1] = system.ConnectionOf(item->article, 2);
      // The second key comes from connection 2, else from 1, else it repeats the first, so a
      // fitting with one connection yields an equal pair.
      if (!pair[1]) pair[1] = system.ConnectionOf(item->article, 1);
      if (!pair[1]) pair[1] = pair[0];
    }
    return true;
  }
  pair[0] = pair[1] = 0;
  return false;
}

MATHANDLE hzFindFittingOfKind(const CRohrNetzSystem& system, const CMatArtikelSet& set, int which) {
  if (which < 0 || which > 2) return 0;
  const MATHANDLE wanted = matdb::MatStringToHandle(kConnectionFittingKinds[which]);
  // Without this test a zero handle would match articles that have no kind.
  if (!wanted) return 0;
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
    const CArtikelSetItem* item = set.GetNext(pos);
    if (!(item->flags & kSetItemNotApplicable) && system.ComponentKindOf(item->article) == wanted)
      return item->article;
  }
  return 0;
}

// Returns -1 with the article and its four connections, or 0 with the outputs cleared. Keys 0 and
// 2 are matched one by one; keys 1 and 3 share one branch size, so the larger counts, and key 3 on
// a tie.
int hzChooseTeeFitting(CRohrNetzSystem& system, const MATHANDLE keys[4], uint32_t variant, MATHANDLE& article,
                       MATHANDLE out[4]) {
  article = 0;
  std::fill(out, out + 4, MATHANDLE{0});
  if (!keys[0] || !keys[1] || !keys[2] || !keys[3]) return 0;
  const MATHANDLE required[3] = {keys[0], keys[2],
                                 system.SizeOf(keys[1]) > system.SizeOf(keys[3]) ? keys[1] : keys[3]};
  const CRohrNetzSystem::CrossKey request{required[0], required[1], required[2], variant};
  const bool teeKind = system.GetAngleKind() == kAngleTee;
  const mmdDopAbzweig* chosen = nullptr;
  bool fromAnswers = false;
  if (teeKind) {
    // An entry without a value records that an earlier search found nothing, which saves repeating
    // it.
    if (auto known = system.crossAnswers.find(request); known != system.crossAnswers.end()) {
      if (!known->second) return 0;
      chosen = &*known->second;
      fromAnswers = true;
    }
  }
  const auto& candidates = system.GetDoubleBranches(system.GetAngleKind());
  if (!chosen) {
    int32_t sizes[3];
    for (int i = 0; i < 3; ++i) sizes[i] = system.SizeOf(required[i]);
    const mmdDopAbzweig* best = nullptr;
    const mmdDopAbzweig* bestAny = nullptr;
    int64_t bestExcess = INT_MAX, bestAnyExcess = INT_MAX;
    for (const auto& candidate : candidates) {
      int bits = 0;
      int64_t excess = INT_MAX;
      int32_t own[3];
      for (int i = 0; i < 3; ++i) own[i] = system.SizeOf(candidate->connections[i]);
      if (candidate->value == variant && own[0] >= sizes[0] && own[1] >= sizes[1] && own[2] >= sizes[2]) {
        excess = 0;
        bool accepted = true;
        for (int i = 0; i < 3; ++i) {
          // The excess sums the oversize: 25, 20, 15 against a required 20, 20, 15 gives 5.
          excess += own[i] - sizes[i];
          // A listed connection sets its bit. One that is not listed must be reachable through
          // collectArticleIds; a single failure clears the bits and leaves the candidate as a
          // fallback.
          if (system.ListsConnection(required[i], candidate->connections[i])) {
            bits |= 1 << i;
          } else {
            matdb::ArtikelSet scratch;
            accepted = accepted && system.collectArticleIds(scratch.get(), candidate->connections[i],
                                                            required[i], false, 0);
          }
        }
        if (!accepted) bits = 0;
      }
      // With all three bits set the first such candidate wins at once, whatever its excess.
      if (bits == 7) {
        best = candidate.get();
        break;
      }
      if (bits && excess < bestExcess) best = candidate.get(), bestExcess = excess;
      // The first candidate is taken even when it is too small, so nothing is chosen only if the
      // list is empty. On equal excess the earlier one stays.
      if (excess < bestAnyExcess || !bestAny) bestAny = candidate.get(), bestAnyExcess = excess;
    }
    chosen = best ? best : bestAny;
  }
  if (!chosen) {
    system.crossAnswers[request] = std::nullopt;
    return 0;
  }
  // An answer that came from the store is not written back, as chosen then points into that very
  // entry.
  if (teeKind && !fromAnswers) system.crossAnswers[request] = *chosen;
  article = chosen->article;
  out[0] = chosen->connections[0];
  out[2] = chosen->connections[1];
  // The third connection serves both branches, in the places of keys 1 and 3.
  out[1] = out[3] = chosen->connections[2];
  return -1;
}

}  // namespace heating
