// The heat consumer's connection material: its connection set fitted to the connection pipes, the
// connection fittings of the drawn network, joints and protective sleeves.
#include "ArticleDbImport.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzSubsystem12.h"
#include "HzWaermeverbraucher.h"
#include "MatArtikelSet.h"
#include "NetLabelModel.h"
#include "RohrNetzSystem.h"
#include "XDataFiler.h"
#include "cad/ResBuf.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <numbers>

namespace heating {
namespace {

// The far side of a two-connection component seen from one of its neighbours.
mvkNetBauteil* wvFarSide(const mvkNetBauteil* component, const mvkNetBauteil* from) {
  // Null is accepted and passed on, so calls can be chained along the network without a test after
  // each step.
  if (!component) return nullptr;
  if (component->neighbours[0] == from) return component->neighbours[1];
  if (component->neighbours[1] == from) return component->neighbours[0];
  return nullptr;
}

// Size 0 means no pipe or no known size.
int32_t wvPipeSize(mvkNetBauteil* pipe) {
  int32_t size = 0;
  return pipe && pipe->accessValue(130, &size, 0) ? size : 0;
}

bool wvFlexible(mvkNetBauteil* pipe) {
  return pipe && pipe->accessValue(49, nullptr, 0) != 0;
}

// The rise between a component's two connection points.
double wvRise(const mvkNetBauteil* component) {
  return std::fabs(component->getSecondConnectionPoint().z - component->getFirstConnectionPoint().z);
}

enum : int { kWvElbow = 0, kWvStraight = 1, kWvTee = 2 };

}  // namespace

// Works in stages that build on each other: load the set, find the connection pipes, find what
// lies beyond them, derive side and variant, fit the set to the sizes, then mark the drawn parts
// and collect joints and sleeves. The consumer's own set holds the connection set,
// connectionArticles the extra joints and sleeves, and materialResult on the neighbours says which
// article covers them.
void Waermeverbraucher::determineMaterial() {
  CMatArtikelSet* own = articles->get();
  CMatArtikelSet* ofConnections = connectionArticles->get();
  // Emptied before any early return, so that joints and sleeves of an earlier run are not left
  // over.
  matdb::MatSet_RemoveAll(ofConnections);
  if (!pipeSystem) {
    reportBalancing(
        22, true, "Fehler Materialermittlung",
        hzFormatLang("Bauteil %d: Kein Rohrsystem gefunden. Material kann nicht ermittelt werden.",
                     componentNumber + 1));
    return;
  }
  const CHeizungConfig* settings = getHeizungConfig();
  const std::string stockKey = settings ? settings->stockList : std::string();
  const std::string catalogue = settings ? settings->catalogueId : std::string();
  HzDialogServices* sets = getHzDialogServices();
  const std::string setName = connectionSetName();
  const bool odd = articleCount % 2 != 0;

  // The stored record comes first; the named set is loaded only if the record left the set empty.
  if (xdata && !stockKey.empty()) readArticleRecord(xdata.get(), own, stockKey.c_str(), 1);
  float variant = 0;
  if (!matdb::MatSet_GetHeadPosition(own) && !setName.empty() && sets) {
    variant = articleGroupTag.empty() && odd ? 3.0f : articleGroupTag == "#AR" ? 1.0f : 2.0f;
    // The tee and elbow searches below need articles to look through. The side tag is still the
    // one kept from before, as the new one is worked out later.
    sets->loadConnectionSet(*pipeSystem, setName + articleGroupTag, *own, nullptr, nullptr);
  }
  const uint32_t teeArticle = sets ? sets->findConnectionFitting(*pipeSystem, *own, kWvTee) : 0;
  const uint32_t elbowArticle = sets ? sets->findConnectionFitting(*pipeSystem, *own, kWvElbow) : 0;
  const bool ownFitting = teeArticle != 0 || elbowArticle != 0;

  // The connection pipes, a rising fitting stepped over.
  mvkNetBauteil* pipes[2] = {};
  mvkNetBauteil* fittings[2] = {};
  mvkNetBauteil* stepped[2] = {};
  const double limit = 200.0 * getDrawingUnit();
  for (int i = 0; i < 2; ++i) {
    mvkNetBauteil* neighbour = neighbours[i];
    if (!neighbour) continue;
    if (neighbour->typeCode == kHzRohr) {
      pipes[i] = neighbour;
    } else if (neighbour->typeCode == kHzFormstueck) {
      fittings[i] = neighbour;
      mvkNetBauteil* beyond = wvFarSide(neighbour, this);
      const double rise = beyond ? wvRise(beyond) : 0.0;
      // The order seen from the consumer is fitting, riser, stepped fitting, pipe. With a limit of
      // 200, a rise of 150 is stepped over, while one of 300 counts as the pipe itself unless the
      // set brings its own tee or elbow. A level piece is taken as the pipe in any case.
      if (beyond && rise > 0 && (rise < limit || ownFitting)) {
        stepped[i] = wvFarSide(beyond, neighbour);
        pipes[i] = wvFarSide(stepped[i], beyond);
      } else {
        pipes[i] = beyond;
      }
    }
  }

  // The outer components beyond the first connection pipe.
  mvkNetBauteil* outerA = nullptr;
  mvkNetBauteil* outerB = nullptr;
  bool fromTee = false;
  // After stepping over a riser the entry may be null or something other than a pipe, so the type
  // is tested again.
  if (pipes[0] && pipes[0]->typeCode == kHzRohr) {
    for (int n = 0; n < 2 && !outerA; ++n) {
      mvkNetBauteil* next = pipes[0]->neighbours[n];
      // Skips the end towards the consumer. If the pipe meets the consumer directly, its type
      // matches neither case below and it is passed over as well.
      if (!next || next == fittings[0] || next == stepped[0]) continue;
      if (next->typeCode == kHzFormstueck) {
        outerA = wvFarSide(next, pipes[0]);
      } else if (next->typeCode == kHzTStueck) {
        for (mvkNetBauteil* branch : next->neighbours) {
          // The first branch other than the pipe becomes outerA, the second outerB.
          if (!branch || branch == pipes[0]) continue;
          (outerA ? outerB : outerA) = branch;
          if (outerB) break;
        }
        fromTee = true;
      }
    }
    // With no fitting and nothing found beyond, the pipe's own centre has to give the direction.
    if (!outerA && !fromTee && !fittings[0]) outerA = pipes[0];
  }

  if (!catalogue.empty()) matdb::MatSelectRecord(catalogue.c_str());
  if (fromTee) {
    // Connections from a tee have no left or right, hence the empty tag. Variant 3 also needs an
    // odd article count and a tee in the set.
    variant = odd && teeArticle ? 3.0f : 2.0f;
    articleGroupTag.clear();
  } else {
    // The side from the direction to the outer component, in the block's own orientation.
    double angle = 0;
    if (outerA) {
      const mvkBasePoint3d from = getCenter(), to = outerA->getCenter();
      angle = std::atan2(to.y - from.y, to.x - from.x);
      // Subtracting the block's rotation makes the side independent of how the consumer is turned.
      // An outer component at 90 degrees, seen from a block turned by 90, ends at 0 and so on the
      // right.
      if (xdata && xdata->Find(50)) angle -= xdata->Cursor()->asReal();
    }
    // fmod keeps the sign, so negative angles are lifted by a full turn: -90 degrees becomes 270.
    angle = std::fmod(angle, 2 * std::numbers::pi);
    if (angle < 0) angle += 2 * std::numbers::pi;
    // Exactly 90 and 270 degrees count as right, and so does a consumer without an outer
    // component, whose angle stays 0.
    const bool left = angle > std::numbers::pi / 2 && angle < 1.5 * std::numbers::pi;
    articleGroupTag = left ? "#AL" : "#AR";
    variant = left ? 2.0f : 1.0f;
  }

  // With a tee the set has to fit the two pipes beyond it; otherwise it has to fit the consumer's
  // own two pipes.
  const bool byTee = odd && teeArticle != 0;
  const int32_t s0 = byTee ? wvPipeSize(outerA) : wvPipeSize(pipes[0]);
  const int32_t s1 = byTee ? wvPipeSize(outerB) : wvPipeSize(pipes[1]);
  if ((s0 == 0 && s1 == 0) || connectionSetIndex < 0) return;  // nothing to fit: fittings keep theirs
  int t0 = 0, t1 = 0;
  bool fitted = false;
  if (!setName.empty() && sets) {
    fitted = true;
    // A set that already holds articles is fitted as it is. An empty one is loaded now under the
    // new side tag, and if that fails the whole block below is skipped.
    if (!matdb::MatSet_GetHeadPosition(own)) {
      const int sizes[2] = {s0, s1};
      int fittingSizes[2] = {0, 0};
      fitted = sets->loadConnectionSet(*pipeSystem, setName + articleGroupTag, *own, sizes, fittingSizes);
    }
    if (fitted) {
      sets->fitConnectionSet(*pipeSystem, *own, s0, s1);
      sets->getConnectionFittingSizes(*pipeSystem, *own, t0, t1);
    }
  }

  if (fitted) {
    // The connection fittings of the drawn network.
    const bool teeExpected = variant == 3.0f && teeArticle != 0;
    // An even article count leaves this at 0 and leads to the straight fitting, as does an odd one
    // for which the set has no matching article.
    const uint32_t expected = odd ? (teeExpected ? teeArticle : elbowArticle) : 0;
    if (expected) {
      const uint16_t expectedType = teeExpected ? kHzTStueck : kHzFormstueck;
      mvkNetBauteil* drawn[2] = {};
      for (int i = 0; i < 2; ++i) {
        if (!pipes[i]) continue;
        // wvFarSide needs the component directly before the pipe: the stepped fitting if there is
        // one, else the fitting, else the consumer.
        const mvkNetBauteil* before = stepped[i] ? stepped[i] : fittings[i] ? fittings[i] : this;
        mvkNetBauteil* far = wvFarSide(pipes[i], before);
        // A short loop can lead back to the consumer or its own fittings, which must not be taken
        // for the outer fitting.
        if (far && far != this && far != fittings[i] && far != stepped[i] && far->typeCode == expectedType)
          drawn[i] = far;
        for (mvkNetBauteil* fitting : {fittings[i], stepped[i]})
          if (fitting) fitting->materialResult = static_cast<int32_t>(expected);
        if (drawn[i]) {
          if (!wvFlexible(pipes[i])) pipes[i]->materialResult = static_cast<int32_t>(expected);
          drawn[i]->materialResult = static_cast<int32_t>(expected);
        }
      }
      // Runs after the loop and replaces the value set there: the tee article wins whenever the
      // set has one.
      for (mvkNetBauteil* fitting : drawn)
        if (fitting) fitting->materialResult = static_cast<int32_t>(teeArticle ? teeArticle : elbowArticle);
    } else if (const uint32_t straight = sets->findConnectionFitting(*pipeSystem, *own, kWvStraight)) {
      for (mvkNetBauteil* pipe : pipes)
        if (pipe) pipe->materialResult = static_cast<int32_t>(straight);
    }

    // Joints between the pipes and the set's fitting.
    for (mvkNetBauteil* pipe : pipes) {
      if (!pipe) continue;
      pipeSystem->collectArticleIds(ofConnections, static_cast<MATHANDLE>(s0), static_cast<MATHANDLE>(t0),
                                    false, 0);
      // Only a tee connection with a second branch has joints of the second size.
      if (variant > 2 && outerB)
        pipeSystem->collectArticleIds(ofConnections, static_cast<MATHANDLE>(s1), static_cast<MATHANDLE>(t1),
                                      false, 0);
    }

    // Protective sleeves.
    CMatTableBody* systemTable = pipeSystem->GetSystemTable();
    if (pipes[0] && pipes[0]->accessValue(55, nullptr, 0) == 1 &&
        !sets->hasKeyTableArticle(*pipeSystem, *own) && systemTable) {
      if (!catalogue.empty()) matdb::MatSelectRecord(catalogue.c_str());
      // Both ends get the same size, and a size without a matching article adds nothing.
      auto addSleeve = [&](CMatTableBody* table, int32_t size) {
        MATHANDLE pair[2] = {static_cast<MATHANDLE>(size), static_cast<MATHANDLE>(size)};
        MATHANDLE ends[2] = {0, 0};
        MATHANDLE sleeve = 0;
        if (pipeSystem->findArticleForSizes(sleeve, table, pair, ends, false, false) && sleeve)
          matdb::MatSet_AddArticle(ofConnections, 1.0f, sleeve, 0);
      };
      for (const auto& [name, size] : {std::pair<const char*, int32_t>{"Schutztüllen, kalt", s0},
                                       std::pair<const char*, int32_t>{"Schutztüllen, warm", s1}}) {
        CMatTableBody* table = nullptr;
        if (matdb::MatGetTable(table, systemTable, name) != MAT_OK || !table || size == 0) continue;
        addSleeve(table, s0);
        if (pipes[1] && variant > 2) addSleeve(table, s1);
      }
    }
  }

  // Comes last and also runs when nothing was fitted, so at a flexible pipe the 1 replaces any
  // article number entered above.
  for (int i = 0; i < 2; ++i)
    if (pipes[i] && fittings[i] && wvFlexible(pipes[i])) fittings[i]->materialResult = 1;
}

}  // namespace heating
