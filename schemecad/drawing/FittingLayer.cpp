/*
 * Takes the fitting watcher off the layer records of a database, the watcher being just the
 * address of a file-local constant used as a unique key.
 */
#include "FittingLayer.h"

#include "cad/Objects.h"

namespace {
// A fitting layer watcher is only an identity on the layer records.
const char kFittingLayerWatcher = 0;

bool HasFittingsLayer(cad::Database* db) {
  cad::ObjectPointer<cad::SymbolTable> layers(db->layerTableId(), cad::OpenMode::kForRead);
  return layers && layers->has("FITTINGS");
}
}  // namespace

const void* fittingLayerWatcher() {
  return &kFittingLayerWatcher;
}

void detachFittingLayerReactor(cad::Database* db) {
  cad::Database* working = cad::workingDatabase();
  if (!db || !working || !HasFittingsLayer(working)) return;
  cad::ObjectPointer<cad::SymbolTable> layers(db->layerTableId(), cad::OpenMode::kForRead);
  if (!layers) return;
  for (cad::ObjectId id : layers->recordIds()) {
    // Opened for write because removing a watcher changes the record; a record that cannot be
    // opened is passed over.
    cad::ObjectPointer<cad::LayerTableRecord> layer(id, cad::OpenMode::kForWrite);
    if (layer && layer->hasWatcher(fittingLayerWatcher())) layer->removeWatcher(fittingLayerWatcher());
  }
}
