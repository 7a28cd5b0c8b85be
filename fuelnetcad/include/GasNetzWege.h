#pragma once
// Walks along the captured gas network: which component of a kind comes next and how much pipe lies
// between, the meter at a cock or behind a tee, the neighbouring pieces of a meter manifold. They
// read neighbours and connection directions (0 inflow, 1 outflow) and change nothing.

#include "GasNetBauteil.h"

namespace fuelnet {

class mvkGasAbzweig;
class mvkGasZaehler;

using GasKlassenTest = bool (*)(const mvkNetBauteil&);

// The class test of a walk: the component is a T or derived from it.
template <class T>
bool GasIstKlasse(const mvkNetBauteil& component) {
  return dynamic_cast<const T*>(&component) != nullptr;
}
// Pipes are asked for on every fitting's calculation: the pipe test needs no type walk.
template <>
inline bool GasIstKlasse<mvkNetRohr>(const mvkNetBauteil& component) {
  return component.isPipe();
}

// False for null; otherwise whether every connection with a neighbour leads to a pipe.
bool GasAlleAnschluesseAnRohr(const mvkNetBauteil* component);
// The gas meter at that connection; null for anything else.
mvkGasZaehler* GetZaehlerAmAnschluss(int index, const mvkNetBauteil* component);
// The first component of the class within `steps` two-connection components from the first (0) or
// second side; null when the chain ends or branches first. An end component with one connection
// starts through that connection on either side. `length` (when given) sums the pipes passed.
mvkNetBauteil* GasFolgeBauteilMitLaenge(const mvkNetBauteil* component, bool second, int steps,
                                        GasKlassenTest isClass, double* length);
mvkNetBauteil* GasFolgeBauteil(const mvkNetBauteil* component, bool second, int steps,
                               GasKlassenTest isClass);
// Whether only gas pipes lie between the component and the next one of the class; `length` sums them.
bool GasRohrwegZuKlasse(const mvkNetBauteil* component, bool second, GasKlassenTest isClass, double& length);
// The meter fed by a tee through an outflow connection, directly or behind two-connection parts.
mvkGasZaehler* GasZaehlerHinterAbzweig(const mvkNetBauteil* tee);
// The meter-manifold tee at run connection 0 or 2 whose connection flows in (outgoing false) or out.
mvkGasAbzweig* GasNachbarVerteilerAbzweig(const mvkNetBauteil* component, bool outgoing);

template <class T>
T* GasFolgeBauteil(const mvkNetBauteil* component, bool second, int steps) {
  return static_cast<T*>(GasFolgeBauteil(component, second, steps, &GasIstKlasse<T>));
}

}  // namespace fuelnet
