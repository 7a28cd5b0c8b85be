// Fitting determination of a pipe system: articles for one or two connections, reducer chains and tees.

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "RohrNetzTables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

constexpr int64_t kTeeNoFit = INT32_MAX;
constexpr int kMaxReducerSteps = 11;

}  // namespace

const std::vector<CRohrNetzSystem::ArticleEnds>& CRohrNetzSystem::EndsOf(CMatTableBody* articles) {
  auto known = articleEnds_.find(articles);
  if (known != articleEnds_.end()) return known->second;
  std::vector<ArticleEnds> ends;
  for (MATPOS pos = articles ? matdb::MatGetFirstKeyPos(articles) : nullptr; pos;) {
    MATHANDLE article = matdb::MatGetNextKey(articles, pos);
    ends.push_back({article, ConnectionOf(article, 0), ConnectionOf(article, 1)});
  }
  return articleEnds_.emplace(articles, std::move(ends)).first->second;
}

bool CRohrNetzSystem::FindArticleForConnections(MATHANDLE& article, CMatTableBody* articles,
                                                MATHANDLE pair[2], MATHANDLE outPair[2], bool exactOnly,
                                                bool eccentric) {
  article = 0;
  if (!pair[0] || !pair[1]) return false;
  if (SizeOf(pair[1]) > SizeOf(pair[0])) std::swap(pair[0], pair[1]);
  if (!articles) return false;
  MATHANDLE a = pair[0], b = pair[1];
  int32_t sizeA = SizeOf(a), sizeB = SizeOf(b);
  const ArticleEnds* best = nullptr;
  int64_t bestExcess = 999999;
  for (const ArticleEnds& e : EndsOf(articles)) {
    if (RowLists(e.c0, a) && RowLists(e.c1, b)) {
      article = e.article;
      outPair[0] = e.c0;
      outPair[1] = e.c1;
      return true;
    }
    if (RowLists(e.c0, b) && RowLists(e.c1, a)) {
      article = e.article;
      outPair[0] = e.c1;
      outPair[1] = e.c0;
      return true;
    }
    if (exactOnly) continue;
    int32_t size0 = SizeOf(e.c0), size1 = SizeOf(e.c1);
    if (size0 < sizeA || size1 < sizeB) continue;
    int64_t excess = int64_t{size0} - sizeA + (int64_t{size1} - sizeB);
    if (excess < bestExcess && ReducersBetween(e.c0, a, eccentric) && ReducersBetween(e.c1, b, eccentric)) {
      best = &e;
      bestExcess = excess;
    }
  }
  if (!best) return false;
  article = best->article;
  outPair[0] = best->c0;
  outPair[1] = best->c1;
  return true;
}

bool CRohrNetzSystem::ReducersBetween(MATHANDLE a, MATHANDLE b, bool eccentric) {
  auto key = std::make_tuple(a, b, eccentric);
  auto known = reducerAnswers_.find(key);
  if (known != reducerAnswers_.end()) return known->second;
  bool joined = FindReducers(nullptr, a, b, 0, eccentric);
  reducerAnswers_[key] = joined;
  return joined;
}

const std::vector<CRohrNetzSystem::ArticleEnds>& CRohrNetzSystem::Reducers(bool eccentric) {
  std::vector<ArticleEnds>& reducers = reducerEnds_[eccentric ? 1 : 0];
  if (reducerEndsRead_[eccentric ? 1 : 0]) return reducers;
  reducerEndsRead_[eccentric ? 1 : 0] = true;
  reducers.clear();
  for (const ArticleEnds& e : EndsOf(eccentric ? tables_->reduzierungenExzentrisch : tables_->reduzierungen))
    if (e.c0) reducers.push_back({e.article, e.c0, e.c1 ? e.c1 : e.c0});
  return reducers;
}

const std::vector<size_t>& CRohrNetzSystem::ReducersJoining(bool eccentric, int side, MATHANDLE connection) {
  auto key = std::make_tuple(eccentric, side, connection);
  auto known = reducersJoining_.find(key);
  if (known != reducersJoining_.end()) return known->second;
  std::vector<size_t> joining;
  const std::vector<ArticleEnds>& reducers = Reducers(eccentric);
  for (size_t i = 0; i < reducers.size(); ++i)
    if (IsCompatible(side == 0 ? reducers[i].c0 : reducers[i].c1, connection)) joining.push_back(i);
  return reducersJoining_.emplace(key, std::move(joining)).first->second;
}

bool CRohrNetzSystem::FindReducers(CMatArtikelSet* set, MATHANDLE a, MATHANDLE b, int, bool eccentric) {
  CMatTableBody* table = eccentric ? tables_->reduzierungenExzentrisch : tables_->reduzierungen;
  if (!table || !a || !b) return false;
  if (SizeOf(b) > SizeOf(a)) std::swap(a, b);
  if (IsCompatible(a, b)) return true;
  const std::vector<ArticleEnds>& reducers = Reducers(eccentric);
  auto take = [set](std::initializer_list<MATHANDLE> found) {
    if (set)
      for (MATHANDLE reducer : found) matdb::MatSet_AddArticle(set, 1, reducer, 0);
    return true;
  };

  // One reducer that fits, else the three lists of those that fit one side (a fourth, the reducers whose
  // column 0 fits the smaller connection, is never combined).
  std::vector<const ArticleEnds*> bigFirst, smallSecond, bigSecond;
  for (const ArticleEnds& r : reducers) {
    bool aC0 = IsCompatible(a, r.c0), bC1 = IsCompatible(b, r.c1);
    if (aC0 && bC1) return take({r.article});
    if (aC0) {
      bigFirst.push_back(&r);
    } else if (bC1) {
      smallSecond.push_back(&r);
    } else {
      bool aC1 = IsCompatible(a, r.c1);
      if (aC1 && IsCompatible(b, r.c0)) return take({r.article});
      if (aC1) bigSecond.push_back(&r);
    }
  }
  for (const ArticleEnds* r1 : bigFirst)
    for (const ArticleEnds* r2 : smallSecond)
      if (IsCompatible(r1->c1, r2->c0)) return take({r1->article, r2->article});
  for (const ArticleEnds* r1 : bigSecond)
    for (const ArticleEnds* r2 : smallSecond)
      if (IsCompatible(r1->c0, r2->c0)) return take({r1->article, r2->article});

  // Greedy chain: each step a reducer from the current end towards b, the one nearest b's size.
  std::vector<MATHANDLE> chain;
  MATHANDLE current = a;
  int32_t sizeB = SizeOf(b);
  bool complete = false;
  for (int step = 0; step < kMaxReducerSteps && !complete; ++step) {
    MATHANDLE pair[2] = {current, b}, ends[2] = {0, 0}, closing = 0;
    if (FindArticleForConnections(closing, table, pair, ends, true, eccentric)) {
      chain.push_back(closing);
      complete = true;
      break;
    }
    const ArticleEnds* chosen = nullptr;
    MATHANDLE other = 0;
    for (int side = 0; side < 2 && !chosen; ++side) {
      int64_t bestDifference = INT64_MAX;
      for (size_t index : ReducersJoining(eccentric, side, current)) {
        const ArticleEnds& r = reducers[index];
        MATHANDLE far = side == 0 ? r.c1 : r.c0;
        int64_t difference = std::llabs(int64_t{SizeOf(far)} - sizeB);
        if (difference == 0 && IsCompatible(far, b)) {
          chosen = &r;
          other = far;
          break;
        }
        if (difference < bestDifference) {
          bestDifference = difference;
          chosen = &r;
          other = far;
        }
      }
    }
    if (!chosen) break;
    chain.push_back(chosen->article);
    current = other;
    complete = IsCompatible(current, b);
  }
  if (!complete) return false;
  if (set)
    for (MATHANDLE reducer : chain) matdb::MatSet_AddArticle(set, 1, reducer, 0);
  return true;
}

void CRohrNetzSystem::Score(mmdTStueck& tee, const MATHANDLE wanted[3], const int32_t sizes[3]) {
  tee.mask = 0;
  if (tee.sizes[0] < sizes[0] || tee.sizes[1] < sizes[1] || tee.sizes[2] < sizes[2]) {
    tee.score = kTeeNoFit;
    return;
  }
  tee.score = 0;
  bool unjoinable = false;
  for (int k = 0; k < 3; ++k) {
    if (RowLists(wanted[k], tee.connections[k]))
      tee.mask |= 1 << k;
    else if (!ReducersBetween(tee.connections[k], wanted[k], false))
      unjoinable = true;
    tee.score += int64_t{tee.sizes[k]} - sizes[k];
  }
  if (unjoinable) tee.mask = 0;
}

int CRohrNetzSystem::SearchTee(const MATHANDLE wanted[3], mmdTStueck& chosen) {
  const TeeKey key{angleKind_, wanted[0], wanted[1], wanted[2]};
  if (angleKind_ == kAngleTee) {
    // Only plain-tee failures answer a plain-tee request: an angled branch that failed says nothing
    // about the tee of the same connections.
    if (failed_.count(key)) return 0;
    if (auto hit = found_.find(key); hit != found_.end()) {
      chosen = hit->second.tee;
      return hit->second.result;
    }
  }
  const int32_t sizes[3] = {TeeSize(wanted[0]), TeeSize(wanted[1]), TeeSize(wanted[2])};
  auto& list = tees_[ListIndex(angleKind_)];
  const mmdTStueck* best = nullptr;
  int result = 0;
  for (auto& tee : list) {
    Score(*tee, wanted, sizes);
    if (tee->mask == 7) {
      best = tee.get();
      result = 1;
      break;
    }
  }
  if (!best) {
    bool anyMask = false;
    for (const auto& tee : list) anyMask = anyMask || tee->mask != 0;
    for (const auto& tee : list)
      if ((!anyMask || tee->mask != 0) && (!best || tee->score < best->score)) best = tee.get();
    if (best && best->score == kTeeNoFit) best = nullptr;
    result = best ? -1 : 0;
  }
  if (!best) {
    quickAnschMaterial& failure = failed_[key];
    std::copy(wanted, wanted + 3, failure.wanted);
    return 0;
  }
  chosen = *best;
  if (angleKind_ == kAngleTee) {
    quickAnschMaterial& answer = found_[key];
    std::copy(wanted, wanted + 3, answer.wanted);
    answer.tee = chosen;
    answer.article = chosen.article;
    answer.result = result;
  }
  return result;
}

int CRohrNetzSystem::FindTee(MATHANDLE& article, bool branchFirst, MATHANDLE first, MATHANDLE second,
                             MATHANDLE third, MATHANDLE out[3]) {
  article = 0;
  out[0] = out[1] = out[2] = 0;
  if (!first || !second || !third) return 0;
  MATHANDLE big, branch, small;
  bool reversed;
  if (branchFirst) {
    branch = first;
    reversed = TeeSize(third) > TeeSize(second);
    big = reversed ? third : second;
    small = reversed ? second : third;
  } else {
    branch = third;
    reversed = !(TeeSize(first) > TeeSize(second));
    big = reversed ? second : first;
    small = reversed ? first : second;
  }
  const MATHANDLE wanted[3] = {big, branch, small};
  mmdTStueck chosen;
  const int result = SearchTee(wanted, chosen);
  if (result == 0) return 0;
  article = chosen.article;
  const MATHANDLE* c = chosen.connections;
  if (branchFirst) {
    out[0] = c[1];
    out[1] = reversed ? c[2] : c[0];
    out[2] = reversed ? c[0] : c[2];
  } else {
    out[0] = reversed ? c[2] : c[0];
    out[1] = reversed ? c[0] : c[2];
    out[2] = c[1];
  }
  return result;
}

int CRohrNetzSystem::findTeeArticle(MATHANDLE& article, MATHANDLE connection1, MATHANDLE connection2,
                                    MATHANDLE connection3, MATHANDLE& out1, MATHANDLE& out2,
                                    MATHANDLE& out3) {
  article = out1 = out2 = out3 = 0;
  // A connection without type would take the tee by the other two alone.
  if (!connection1 || !connection2 || !connection3) return 0;
  const MATHANDLE wanted[3] = {connection1, connection2, connection3};
  mmdTStueck chosen;
  const int result = SearchTee(wanted, chosen);
  if (result == 0) return 0;
  article = chosen.article;
  out1 = chosen.connections[0];
  out2 = chosen.connections[1];
  out3 = chosen.connections[2];
  return result;
}

bool CRohrNetzSystem::findKeyForConnection(MATHANDLE& key, CMatTableBody* table, MATHANDLE connection,
                                           MATHANDLE& connectionArticle, bool exactOnly) {
  key = 0;
  if (!connection) return false;
  const int32_t size = SizeOf(connection);
  int64_t bestDistance = 999999;
  MATHANDLE best = 0;
  for (MATPOS pos = table ? matdb::MatGetFirstKeyPos(table) : nullptr; pos;) {
    const MATHANDLE candidate = matdb::MatGetNextKey(table, pos);
    const MATHANDLE own = ConnectionOf(candidate, 0);
    if (RowLists(own, connection)) {
      key = candidate;
      connectionArticle = own;
      return true;
    }
    if (exactOnly || !own) continue;
    const int64_t distance = int64_t{SizeOf(own)} - size;
    if (distance >= 0 && distance < bestDistance && ReducersBetween(own, connection, false)) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (!best) return false;
  key = best;
  connectionArticle = ConnectionOf(best, 0);
  return true;
}
