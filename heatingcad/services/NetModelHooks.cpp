// The heating module's answers to what the framework asks of a network module's model (NetModel.h).
#include "HeatingServices.h"
#include "NetModel.h"

mvkNetErfassung* getNetErfassung() {
  return getHzNetErfassung();
}
