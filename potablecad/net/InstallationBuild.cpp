/*
 * Assembles the installation from the finished flow paths and has the network calculated.
 * Numbering comes first, then the installation collects segments, paths and components, the stored
 * locations are read, and the calculation follows. Consumers outside all flow paths make the
 * result failed, but only after everything else has been reported.
 */
#include "InstallationBuild.h"

#include "Fliessweg.h"
#include "ModuleHelpers.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetConnections.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"

#include <memory>

int buildInstallation(mvkNetContainer& network, mvkNetErfassung& capture, std::string&) {
  showCaptureWait(langText("Anlagen werden erfasst..."), 90);
  if (!network.checkNetworkStarts(false)) return kTwFailed;
  network.numberFliesswege();

  auto installation = std::make_unique<mvkNetAnlage>(1);
  // The network keeps the position of the walk: firstFliessweg delivers the collector, and the
  // calls of nextFliessweg go on behind it.
  mvkNetFliessweg* collector = network.firstFliessweg();
  installation->teilstrecken = collector->teilstrecken;
  for (mvkNetFliessweg* path = network.nextFliessweg(); path; path = network.nextFliessweg())
    installation->fliesswege.push_back(path);
  if (mvkNetFliessweg* branchCollector = network.firstBranchFliessweg()) {
    // Unlike the supply list, this one includes the collector itself.
    for (mvkNetFliessweg* path = branchCollector; path; path = network.nextBranchFliessweg())
      installation->ringFliesswege.push_back(path);
    for (mvkNetTeilstrecke* segment : branchCollector->teilstrecken) {
      // Until now only supply segments were entered as owners. This must precede the test below,
      // or consumers on a ring main would be reported as not connected.
      for (mvkNetBauteil* component : segment->bauteile) component->owningSegment = segment;
      installation->ringTeilstrecken.push_back(segment);
    }
  }

  bool outside = false;
  for (const auto& captured : capture.components) {
    auto* component = static_cast<mvkNetBauteil*>(captured.get());
    installation->bauteile.push_back(component);
    if ((component->getType() == kTwVerbraucher || component->getType() == kTwDose) &&
        !component->owningSegment) {
      network.getReportList()->addError(2, langText("Fehler Konstruktion"),
                                        langText("Dieses Bauteil ist in keinem Fließweg eingebunden!"), 0, 0,
                                        component);
      outside = true;
    }
  }
  if (outside)
    network.getReportList()->addError(
        1, langText("Fehler Konstruktion"),
        langText(
            "Es wurden Verbraucher gefunden, die nicht korrekt in den Fließwegen eingebunden sind.\n Hier "
            "sollte ausgehend vom angezeigten Bauteil der Fließweg zurückverfolgt werden.\n Bitte "
            "nachfolgende Fehlermeldungen prüfen."));
  // Taken before the move; the pointer stays valid because the list takes over the same object.
  network.currentAnlage = installation.get();
  network.anlagen.push_back(std::move(installation));

  for (mvkNetFliessweg* head :
       {network.firstFliessweg(), network.firstZirkFliessweg(), network.firstBranchFliessweg()}) {
    if (!head) continue;
    for (mvkNetTeilstrecke* segment : head->teilstrecken) {
      // The stored records do not carry the new segment number: a supply segment keeps its own.
      const bool supply = head == collector;
      // Saved before reading because the numbering has put the segment number plus 1 there. It is
      // restored before the copy to the components, so they receive the new number too.
      const int32_t numbered = segment->location.lastValue;
      const bool failed = segment->readLocationFromBauteile() != 0;
      if (failed) segment->readLegacyValues();
      if (supply) segment->location.lastValue = numbered;
      if (failed) segment->copyLocationToBauteile();
    }
  }

  network.calculateAll();
  // The diameter check stands first so that it runs even when consumers are outside. Only a passed
  // check leads to the second calculation and the riser links.
  if (!capture.checkNominalDiameters() || outside) return kTwFailed;
  network.calculateAll();
  network.drawRiserLinks();
  return kTwOk;
}
