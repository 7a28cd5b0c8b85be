// Component master-data files read as a catalogue file (".tec") and as a fixture file (".vol"); every
// record's attributes and accessory groups are walked as the component classes do.
#include "fuzz/FuzzEntry.h"

#include "BauteilStammdaten.h"

namespace fuzz_stammdaten {
void Walk(BauteilStammdatenUser& file) {
  for (BauteilStammdatensatz* record = file.FirstRecord(); record; record = file.NextRecord()) {
    record->resetCursor();
    std::string quantity, unit, number, text;
    while (record->getZubehoer(quantity, unit, number, text) == 1) {
    }
    for (const char* key : {"#ANS", "#STD", "#ZTA"})
      for (auto* a = record->findAttribute(key); a; a = record->findNextAttribute(key)) {
      }
  }
}
}  // namespace fuzz_stammdaten

MVK_FUZZ_TARGET(stammdaten) {
  mvkfuzz::QuietMessages();
  for (const char* name : {"fuzz.tec", "fuzz.vol"}) {
    BauteilStammdatenUser file("fuzz", mvkfuzz::ScratchFile(data, size, name), name);
    if (file.read() == 5100) fuzz_stammdaten::Walk(file);
  }
  return 0;
}
