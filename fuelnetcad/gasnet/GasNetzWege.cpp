// Walks along the captured gas network.
#include "GasNetzWege.h"

#include "mvkGasBauteile.h"

#include <unordered_set>

namespace fuelnet {

// Free connections do not count, so a component with no neighbours at all gives true. Null gives
// false.
bool GasAlleAnschluesseAnRohr(const mvkNetBauteil* component) {
  if (!component) return false;
  for (int i = 0; i < component->getAnschlussAnzahl(); ++i) {
    const mvkNetBauteil* neighbour = component->getNachbar(i);
    if (neighbour && !GasIstKlasse<mvkNetRohr>(*neighbour)) return false;
  }
  return true;
}

mvkGasZaehler* GetZaehlerAmAnschluss(int index, const mvkNetBauteil* component) {
  if (!component) return nullptr;
  return dynamic_cast<mvkGasZaehler*>(component->getNachbar(index));
}

// Walks at most "steps" components along one side and returns the first that passes the test. Each
// one met must have exactly two connections, the match included, so the walk never crosses a tee.
// The length sums the pipes on the way, including the match if it is a pipe.
mvkNetBauteil* GasFolgeBauteilMitLaenge(const mvkNetBauteil* component, bool second, int steps,
                                        GasKlassenTest isClass, double* length) {
  if (length) *length = 0.0;
  if (!component || !isClass || steps <= 0) return nullptr;
  const int side = second ? 1 : 0;
  const mvkNetBauteil* current = component;
  for (int step = 0; step < steps; ++step) {
    mvkNetBauteil* next = current->getNachbar(side);
    // A starting component with a single connection has only index 0, so the second side falls
    // back to it. Further on, two connections are certain.
    if (!next && step == 0 && current->getAnschlussAnzahl() == 1) next = current->getNachbar(0);
    if (!next || next->getAnschlussAnzahl() != 2) return nullptr;
    if (length && GasIstKlasse<mvkNetRohr>(*next)) *length += next->getLength();
    if (isClass(*next)) return next;
    current = next;
  }
  return nullptr;
}

mvkNetBauteil* GasFolgeBauteil(const mvkNetBauteil* component, bool second, int steps,
                               GasKlassenTest isClass) {
  return GasFolgeBauteilMitLaenge(component, second, steps, isClass, nullptr);
}

// Has no step limit, unlike GasFolgeBauteilMitLaenge, but lets only gas pipes lie in between. The
// target may have any number of connections and adds no length: pipes of 2.0 and 1.5 before it
// give 3.5. On failure the length holds what was walked so far.
bool GasRohrwegZuKlasse(const mvkNetBauteil* component, bool second, GasKlassenTest isClass, double& length) {
  length = 0.0;
  if (!component || !isClass) return false;
  const int side = second ? 1 : 0;
  // A ring of pipes has no end: a pipe met twice ends the walk.
  std::unordered_set<const mvkNetBauteil*> passed{component};
  const mvkNetBauteil* current = component;
  while (mvkNetBauteil* next = current->getNachbar(side)) {
    if (isClass(*next)) return true;
    if (!GasIstKlasse<mvkGasRohr>(*next) || !passed.insert(next).second) return false;
    length += next->getLength();
    current = next;
  }
  return false;
}

// Looks only at connections of kind 1, the outgoing ones. A meter directly at the tee is taken
// first, otherwise one within three components behind a neighbour with two connections.
mvkGasZaehler* GasZaehlerHinterAbzweig(const mvkNetBauteil* tee) {
  if (!tee) return nullptr;
  for (int i = 0; i < tee->getAnschlussAnzahl(); ++i) {
    const mvkNetAnschluss* connection = tee->getAnschluss(i);
    if (!connection || connection->kind != 1 || !connection->neighbour) continue;
    if (auto* meter = dynamic_cast<mvkGasZaehler*>(connection->neighbour)) return meter;
    if (connection->neighbour->getAnschlussAnzahl() == 2) {
      if (auto* meter = GasFolgeBauteil<mvkGasZaehler>(connection->neighbour, true, 3)) return meter;
    }
  }
  return nullptr;
}

mvkGasAbzweig* GasNachbarVerteilerAbzweig(const mvkNetBauteil* component, bool outgoing) {
  if (!component) return nullptr;
  const int wanted = outgoing ? 1 : 0;
  // Only connections 0 and 2 are looked at, and 0 wins if both lead to a manifold tee.
  for (int index : {0, 2}) {
    const mvkNetAnschluss* connection = component->getAnschluss(index);
    if (!connection || connection->kind != wanted) continue;
    auto* tee = dynamic_cast<mvkGasAbzweig*>(connection->neighbour);
    if (tee && tee->manifold != 0) return tee;
  }
  return nullptr;
}

}  // namespace fuelnet
