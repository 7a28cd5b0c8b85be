// The undrawn bends a segment records (its 45° and 90° counts) in the parts list: a bend of each angle
// between two pipes of the segment's series determines its material once, then adds it per bend.
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"

#include <stdexcept>

namespace fuelnet {

namespace {

// The bend and its pipe face each other at both of the bend's connections.
void gasBogenAnRohr(mvkGasRichtungsaenderung& bend, mvkGasRohr& pipe, const std::string& type, int size) {
  for (int i = 0; i < 2; ++i) {
    auto own = std::make_unique<mvkNetAnschluss>();
    auto other = std::make_unique<mvkNetAnschluss>();
    for (mvkNetAnschluss* connection : {own.get(), other.get()}) {
      connection->typeName = type;
      connection->calcSize = size;
      connection->materialDone = 0;
    }
    own->neighbour = &pipe;
    other->neighbour = &bend;
    bend.addAnschluss(std::move(own));
    pipe.addAnschluss(std::move(other));
  }
}

void gasBogenStammdaten(mvkGasRichtungsaenderung& bend, const char* name) {
  mvkTecData data;
  data.texts[4] = CtrString::translate(name);
  data.values[3] = name;
  bend.setTecData(data);
}

}  // namespace

bool mvkGasTeilstrecke::addBendsToPartsList(StLList& list) {
  if (getBauteilCount() == 0) throw std::invalid_argument("segment without components");
  CRohrNetzSystem* system = nullptr;
  std::string type;
  if (auto* extension = dynamic_cast<mvkNetBauteilGasExt*>(getBauteil(0))) {
    extension->updateRohrreihe();
    system = extension->getSystemArtikelSet();
    type = extension->getSizeArtikelText();
  }
  mvkGasRichtungsaenderung bend45, bend90;
  mvkGasRohr pipe45, pipe90;
  for (mvkNetBauteil* part : std::initializer_list<mvkNetBauteil*>{&bend45, &bend90, &pipe45, &pipe90})
    part->setRohrsystemDaten(system);
  gasBogenAnRohr(bend45, pipe45, type, getNennweite());
  gasBogenAnRohr(bend90, pipe90, type, getNennweite());
  gasBogenStammdaten(bend45, "Winkel 45°");
  gasBogenStammdaten(bend90, "Winkel 90°");
  for (mvkGasRichtungsaenderung* bend : {&bend45, &bend90}) {
    bend->betriebsdruck = getBetriebsdruck(0);
    bend->determineMaterial();
  }
  bend45.getBillOfMaterials(&list, &list, bogen45);
  bend90.getBillOfMaterials(&list, &list, bogen90);
  return true;
}

}  // namespace fuelnet
