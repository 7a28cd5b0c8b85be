/*
 * Keeps one fixed row of settings for each of the three nets and a pointer to the row in use.
 * Desk() reads through that pointer, which stays on the first row until SetDesk moves it.
 */
#include "DeskParameters.h"

#include "MarvekLib.h"

namespace desknet {

namespace {

// Made on first use: the module's objects ask for it while the library is being loaded.
const DeskParameters* DeskTable() {
  // A row's position is its net type, since ParametersOfNet indexes with it; a moved or added row
  // must keep to that and to the range check there.
  static const DeskParameters table[] = {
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
  return table;
}

const DeskParameters*& CurrentDesk() {
  static const DeskParameters* current = &DeskTable()[0];
  return current;
}

}  // namespace

const DeskParameters* ParametersOfNet(int netType) {
  return netType >= 0 && netType <= 2 ? &DeskTable()[netType] : nullptr;
}

const DeskParameters& Desk() {
  return *CurrentDesk();
}

void SetDesk(const DeskParameters* parameters) {
  // Null is ignored, so Desk() has a row to dereference at all times.
  if (parameters) CurrentDesk() = parameters;
}

std::string DeskTr(const char* text) {
  const char* translated = getLangText(text);
  // A text without a translation is shown as it is.
  return translated ? translated : text;
}

std::string DeskViewClass(const char* viewClass) {
  return std::string(Desk().key) + "." + viewClass;
}

}  // namespace desknet
