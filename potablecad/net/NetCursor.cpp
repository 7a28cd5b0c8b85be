/*
 * Fills the item lists of the iterators with raw pointers copied from a segment, a path, a
 * circulation installation or the whole network. The init and fill methods empty the list first,
 * so an iterator can be refilled and a null source leaves it empty. The list is a snapshot: it
 * does not follow later changes, and its pointers must not be used once the network has deleted
 * the objects. Several fills step through the source with its own first and next calls, whose
 * position lies in the source, so they must not run inside another such walk over the same object.
 */
#include "NetCursor.h"

#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"

#include <algorithm>

void mvkNetBauteilIterator::init(mvkNetTeilstrecke* segment) {
  items.clear();
  if (segment) items.assign(segment->getBauteile().begin(), segment->getBauteile().end());
}

void mvkNetBauteilIterator::initFromCaptureSet(const mvkNetErfassung* capture) {
  items.clear();
  if (!capture) return;
  // Every captured component of this module is one of its components.
  for (const auto& component : capture->components)
    items.push_back(static_cast<mvkNetBauteil*>(component.get()));
}

void mvkNetZBauteilIterator::init(mvkNetTeilstrecke* segment) {
  items.clear();
  if (!segment) return;
  for (mvkNetBauteil* component = segment->firstBauteil(); component; component = segment->nextBauteil())
    items.push_back(component);
  // Turned only after the list is complete, so components A, B, C of a circulation segment come
  // out as C, B, A.
  if (segment->hasFlag(kTwZirkulation)) reverse();
}

// Circulation components come first, then the supply ones, each group in the order the
// installation keeps.
void mvkNetZBauteilIterator::initFromZirkAnlage(const mvkZirkAnlage* installation) {
  items.clear();
  if (!installation) return;
  items = installation->zirkBauteile;
  items.insert(items.end(), installation->supplyBauteile.begin(), installation->supplyBauteile.end());
}

// Upstream segments go before the path's own. Only the path that getUpstream() returns is taken;
// an upstream of that one is not followed.
void mvkNetTeilstreckeIterator::fillFromFliessweg(mvkNetFliessweg* path, bool withUpstream) {
  items.clear();
  if (!path) return;
  if (withUpstream)
    if (mvkNetFliessweg* upstream = path->getUpstream())
      for (mvkNetTeilstrecke* segment = upstream->firstTeilstrecke(); segment;
           segment = upstream->nextTeilstrecke())
        items.push_back(segment);
  for (mvkNetTeilstrecke* segment = path->firstTeilstrecke(); segment; segment = path->nextTeilstrecke())
    items.push_back(segment);
}

// With supply segments S1, S2 and branch paths that begin with R1, R1, R2, the result is S1, S2,
// R1, R2. Without a supply collector the method returns early and takes no ring closures either.
void mvkNetTeilstreckeIterator::fillFromContainer(mvkNetContainer* network) {
  items.clear();
  if (!network) return;
  mvkNetFliessweg* collector = network->firstFliessweg();
  if (!collector) return;
  items.reserve(collector->teilstrecken.size());
  for (mvkNetTeilstrecke* segment = collector->firstTeilstrecke(); segment;
       segment = collector->nextTeilstrecke())
    items.push_back(segment);
  // Of the branch list, the collector included, only the first segment of each path: a ring's closure.
  // The collector starts with the first ring's closure, which is taken once.
  for (mvkNetFliessweg* path = network->firstBranchFliessweg(); path; path = network->nextBranchFliessweg())
    if (mvkNetTeilstrecke* segment = path->firstTeilstrecke())
      if (std::find(items.begin(), items.end(), segment) == items.end()) items.push_back(segment);
}

void mvkNetZTeilstreckeIterator::fillFromZirkFliessweg(mvkNetFliessweg* path) {
  items.clear();
  if (!path) return;
  if (mvkNetFliessweg* upstream = path->getUpstream())
    for (mvkNetTeilstrecke* segment = upstream->firstTeilstrecke(); segment;
         segment = upstream->nextTeilstrecke())
      if (segment->zirkRecord) items.push_back(segment);
  // Marks where the path's own segments begin, so that the swap below leaves the upstream ones in
  // order. With U1 and then A, B, C, own is 1: one swap of items 1 and 3 gives U1, C, B, A.
  const size_t own = items.size();
  for (mvkNetTeilstrecke* segment = path->firstTeilstrecke(); segment; segment = path->nextTeilstrecke())
    if (segment->zirkRecord) items.push_back(segment);
  // The path's own segments against their flow order.
  for (size_t a = own, b = items.size(); a + 1 < b; ++a, --b) std::swap(items[a], items[b - 1]);
}

// Appends without clearing, since the fill for a whole network calls it once per installation.
// Callers check for null.
void mvkNetZTeilstreckeIterator::appendZirkAnlage(mvkZirkAnlage* installation) {
  items.insert(items.end(), installation->zirkTeilstrecken.begin(), installation->zirkTeilstrecken.end());
  items.insert(items.end(), installation->supplyTeilstrecken.begin(), installation->supplyTeilstrecken.end());
  installation->appendVenturiRingSegments(*this);
}

void mvkNetZTeilstreckeIterator::fillFromZirkAnlage(mvkZirkAnlage* installation) {
  items.clear();
  if (installation) appendZirkAnlage(installation);
}

void mvkNetZTeilstreckeIterator::fillFromContainer(mvkNetContainer* network) {
  items.clear();
  if (!network) return;
  for (const auto& installation : network->zirkAnlagen)
    if (installation) appendZirkAnlage(installation.get());
}

void mvkNetFliesswegIterator::fill(mvkNetContainer* network, int mode) {
  items.clear();
  if (!network || (mode != 0 && mode != 1)) return;
  const mvkNetContainer::FliesswegList& list =
      mode == 0 ? network->getSupplyList() : network->getBranchList();
  if (!list.exists()) return;
  // The nodes made so far bound the paths (no block is larger than the last): one buffer instead of a
  // doubling series of them, each fresh pages on a large network.
  items.reserve(list.blocks.size() * list.blockSize);
  // Starts behind the head, because that node holds the collector and not a flow path.
  for (const mvkNetContainer::FliesswegList::Node* node = list.head->next; node && node->path;
       node = node->next)
    items.push_back(node->path.get());
}
