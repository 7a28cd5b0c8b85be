#pragma once
// The watcher the scheme drawing keeps on the layers of a drawing while fittings are drawn.

namespace cad {
class Database;
}

// The module's fitting layer watcher (its identity on the layer records).
const void* fittingLayerWatcher();
// When the working drawing has a layer "FITTINGS": removes the watcher from every layer of db that
// carries it; else nothing.
void detachFittingLayerReactor(cad::Database* db);
