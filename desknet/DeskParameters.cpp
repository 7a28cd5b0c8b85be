#include "DeskParameters.h"

namespace desknet {

namespace {

const DeskParameters kDeskTable[] = {
    {"PotableDesk",
     816,
     0,
     "Trinkwasser",
     "Rohrnetz Trinkwasser",
     25,
     {0, 2, 3, 4, 5},
     false,
     true,
     {13},
     "TS-Nummer + Nennweite + Spitzenvolumenstrom"},
    {"HeatingDesk",
     800,
     1,
     "Heizung",
     "Rohrnetz Heizung",
     8,
     {0, 2, 3, 4, 5, 5000},
     true,
     false,
     {30, 50},
     "TS-Nummer + Nennweite + Massenstrom"},
    {"FuelNetDesk",
     832,
     2,
     "Gas",
     "Rohrnetz Gas",
     26,
     {0, 2, 3, 4, 5},
     false,
     false,
     {52},
     "TS-Nummer + Nennweite + Spitzenbelastung"},
};

const DeskParameters*& Current() {
  static const DeskParameters* current = &kDeskTable[0];
  return current;
}

}  // namespace

const DeskParameters* ParametersOfNet(int netType) {
  return netType >= 0 && netType <= 2 ? &kDeskTable[netType] : nullptr;
}

const DeskParameters& Desk() {
  return *Current();
}

void SetDesk(const DeskParameters* parameters) {
  if (parameters) Current() = parameters;
}

}  // namespace desknet
