/*
 * Remembers between critical-path searches which flow paths still have a usable result and which
 * must be computed again. The constructor records the paths through each segment and the segments
 * directly ahead of it. A search takes the open paths from nimmOffene, stores each result with
 * merkeFertig or merkeGradient and reads the smallest gradient from an ordered set. Each sizing is
 * enclosed by vorher, which takes a snapshot, and nachher, which compares it and reopens the
 * affected paths. The snapshot lives in members, so the two calls must come in pairs for the same
 * path.
 */
#include "GasSuchstand.h"

#include "GasHydraulik.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "LogList.h"

#include <algorithm>
#include <cmath>

namespace fuelnet {

GasSuchstand::GasSuchstand(mvkNetAnlage* installation) {
  if (!installation || !getActiveGasContainer() || GasAnlageHatRing(*installation) || getLogList().enabled)
    return;
  aktiv_ = true;
  // A path of another type is stored as null rather than left out, so an index here matches the
  // position in the installation's list.
  for (mvkNetFliessweg* candidate : installation->flowPaths)
    wege_.push_back(dynamic_cast<mvkGasFliessweg*>(candidate));
  gueltig_.assign(wege_.size(), 0);
  gradient_.assign(wege_.size(), 0.0);
  imSatz_.assign(wege_.size(), 0);
  inOffen_.assign(wege_.size(), 1);
  for (size_t i = 0; i < wege_.size(); ++i) offen_.push_back(i);
  nachbarnGenuegen_ = true;
  // One segment that reads beyond its neighbours switches the whole run to the wider comparison in
  // nachher.
  for (mvkNetTeilstrecke* segment : installation->segments)
    if (const mvkGasTeilstrecke* gas = segment ? segment->asGasStrecke() : nullptr;
        gas && gas->liestUeberNachbarnHinaus())
      nachbarnGenuegen_ = false;
  for (size_t i = 0; i < wege_.size(); ++i) {
    if (!wege_[i]) continue;
    const std::vector<mvkNetTeilstrecke*>& way = wege_[i]->selectedWay();
    for (size_t k = 0; k < way.size(); ++k) {
      std::vector<size_t>& holders = halter_[way[k]];
      // The path index only rises, so looking at the last holder is enough to enter a path once
      // even if its way passes the segment twice.
      if (holders.empty() || holders.back() != i) holders.push_back(i);
      if (k == 0) continue;
      std::vector<const mvkNetTeilstrecke*>& before = vorgaenger_[way[k]];
      if (std::find(before.begin(), before.end(), way[k - 1]) == before.end()) before.push_back(way[k - 1]);
    }
  }
}

// Must run before gradient_[i] is overwritten: the set entry is found by the old gradient together
// with the index.
void GasSuchstand::vergessen(size_t i) {
  if (imSatz_[i]) kandidaten_.erase({gradient_[i], i});
  imSatz_[i] = 0;
}

void GasSuchstand::merkeFertig(size_t i) {
  vergessen(i);
  gueltig_[i] = 1;
}

void GasSuchstand::merkeGradient(size_t i, double gradient) {
  vergessen(i);
  gueltig_[i] = 1;
  gradient_[i] = gradient;
  // A NaN key would break the ordering of the set. The path counts as computed but is no
  // candidate.
  if (std::isnan(gradient)) return;
  kandidaten_.insert({gradient, i});
  imSatz_[i] = 1;
}

GasSuchstand::Stand GasSuchstand::standVon(mvkGasTeilstrecke& segment) {
  return {segment.getNennweite(), segment.festeNennweite, segment.getFlagA(), segment.innendurchmesser,
          segment.rauhigkeit};
}

// Everything is widened to double so that the array has no padding and can be compared bytewise: a
// NaN with the same bits counts as unchanged, while 0.0 and -0.0 count as different.
GasSuchstand::Ergebnis GasSuchstand::ergebnisVon(mvkGasTeilstrecke& s) {
  return {{static_cast<double>(s.getNennweite()),
           static_cast<double>(s.nennweite),
           static_cast<double>(s.festeNennweite),
           static_cast<double>(s.getFlagA()),
           static_cast<double>(s.berechneteNennweite),
           static_cast<double>(s.hinterRegler),
           s.innendurchmesser,
           s.aussendurchmesser,
           s.rauhigkeit,
           s.w,
           s.R,
           s.lambda,
           s.staudruck,
           s.rohrreibung,
           s.apparat,
           s.armatur,
           s.einzel,
           s.uebergangsverlust,
           s.hoehendruck,
           s.kinAenderung,
           s.gsVerlust,
           s.zaehlerVerlust,
           s.streckenbelastung,
           s.betriebsdruck,
           s.zusatzHoehe,
           s.zetaSumme}};
}

void GasSuchstand::vorher(const mvkGasFliessweg& sized) {
  vorher_.clear();
  ergebnisse_.clear();
  if (!aktiv_) return;
  if (!nachbarnGenuegen_) {
    for (mvkNetTeilstrecke* segment : sized.selectedWay())
      if (mvkGasTeilstrecke* gas = segment->asGasStrecke()) vorher_.emplace_back(gas, standVon(*gas));
    return;
  }
  // The way's segments, then the segments following them off the way: nothing else reads them.
  for (mvkNetTeilstrecke* segment : sized.selectedWay())
    if (mvkGasTeilstrecke* gas = segment->asGasStrecke()) ergebnisse_.emplace_back(gas, ergebnisVon(*gas));
  aufDemWeg_ = ergebnisse_.size();
  // The list grows during this loop. The bound fixed beforehand keeps neighbours of neighbours
  // out, and the search below keeps a segment from being entered twice.
  for (size_t i = 0; i < aufDemWeg_; ++i)
    for (mvkNetTeilstrecke* next : ergebnisse_[i].first->neighbours) {
      mvkGasTeilstrecke* gas = next ? next->asGasStrecke() : nullptr;
      if (!gas) continue;
      auto known = [gas](const std::pair<mvkGasTeilstrecke*, Ergebnis>& entry) { return entry.first == gas; };
      if (std::find_if(ergebnisse_.begin(), ergebnisse_.end(), known) == ergebnisse_.end())
        ergebnisse_.emplace_back(gas, ergebnisVon(*gas));
    }
}

void GasSuchstand::ungueltig(const mvkNetTeilstrecke* segment) {
  auto held = halter_.find(segment);
  if (held == halter_.end()) return;
  for (size_t i : held->second) {
    vergessen(i);
    gueltig_[i] = 0;
    // inOffen_ keeps a path from being queued twice when several of its segments changed.
    if (!inOffen_[i]) offen_.push_back(i);
    inOffen_[i] = 1;
  }
}

std::vector<size_t> GasSuchstand::nimmOffene() {
  std::vector<size_t> taken;
  taken.swap(offen_);
  // Paths were queued in the order their segments changed; sorting restores list order.
  std::sort(taken.begin(), taken.end());
  for (size_t i : taken) inOffen_[i] = 0;
  return taken;
}

void GasSuchstand::nachher(const mvkGasFliessweg& sized) {
  if (!aktiv_) return;
  if (nachbarnGenuegen_) {
    // The way was calculated last at its final sizes; the segments off it take what changed on it.
    for (size_t i = aufDemWeg_; i < ergebnisse_.size(); ++i) ergebnisse_[i].first->checkDesign();
    // Runs after the recalculation above, since a segment off the way shows its change only then.
    for (auto& [segment, before] : ergebnisse_)
      if (!(ergebnisVon(*segment) == before)) ungueltig(segment);
    ergebnisse_.clear();
    return;
  }
  for (const auto& [segment, before] : vorher_) {
    if (standVon(*segment) == before) continue;
    // A segment's results take the inlet pressure and the branch losses from the segments ahead of it.
    ungueltig(segment);
    auto up = vorgaenger_.find(segment);
    if (up == vorgaenger_.end()) continue;
    // With segments A, B, C in a row and a change in C, the paths through C, B and A are all
    // reopened.
    for (const mvkNetTeilstrecke* parent : up->second) {
      ungueltig(parent);
      auto upper = vorgaenger_.find(parent);
      if (upper == vorgaenger_.end()) continue;
      for (const mvkNetTeilstrecke* grandparent : upper->second) ungueltig(grandparent);
    }
  }
  vorher_.clear();
  (void)sized;
}

}  // namespace fuelnet
