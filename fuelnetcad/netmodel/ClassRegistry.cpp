// The class registry of the gas module: network objects are created by class name ("#TYP", the
// container and application class names of the technical-data list).
#include "GasNetContainer.h"
#include "GasTecListe.h"
#include "mvkDisplayColor.h"
#include "mvkGasAnlage.h"
#include "mvkGasAusgang.h"
#include "mvkGasFliessweg.h"
#include "mvkGasLabel.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include <cctype>
#include <map>

namespace fuelnet {

namespace {
// The map is a function-local static, so it is built on first use. registerNetModelClasses() runs
// from the constructor of the namespace-scope library entry object while the library is loading,
// and a map at namespace scope here might not be constructed by then.
std::map<std::string, const mvkRuntimeClass*>& classRegistry() {
  static std::map<std::string, const mvkRuntimeClass*> registry;
  return registry;
}
}  // namespace

// The registry keeps the address and not a copy, so the descriptor must outlive its entry; the
// ones passed here are static class members. Registering a name a second time replaces the earlier
// descriptor.
void registerClass(const mvkRuntimeClass& cls) {
  classRegistry()[cls.className] = &cls;
}

// The result is null both for an unregistered name and for a class registered without a factory,
// so callers have to test it. Otherwise the caller owns the new object.
std::unique_ptr<mvkNetObject> createObjectByName(const std::string& className) {
  auto it = classRegistry().find(className);
  if (it == classRegistry().end() || !it->second->createObject) return nullptr;
  return it->second->createObject();
}

// Drops the name entries but leaves the descriptors alone. After this createObjectByName() answers
// null until registerNetModelClasses() has run again.
void clearClassRegistry() {
  classRegistry().clear();
}

std::string getTecListText(TecListText which) {
  return GetTecListe()->texts[static_cast<size_t>(which)];
}

// Works on a copy, because the connection pattern is changed before it is stored; the other texts
// are kept exactly as given. The cast to unsigned char is needed since toupper() is undefined for
// negative char values.
void setTecListText(TecListText which, const std::string& text) {
  std::string stored = text;
  // The connection attribute pattern is compared upper-cased.
  if (which == kTecConnectionKey)
    for (char& c : stored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  GetTecListe()->texts[static_cast<size_t>(which)] = stored;
}

// Must run before the first createObjectByName() call, which otherwise finds no class. Running it
// again does no harm to the entries made here: they are overwritten with the same descriptors, and
// texts that are already set stay as they are.
void registerNetModelClasses() {
  for (const mvkRuntimeClass* cls : {&mvkNetBauteil::classMvkNetBauteil,
                                     &mvkNetAbzweig::classMvkNetAbzweig,
                                     &mvkNetDoppelabzweig::classMvkNetDoppelabzweig,
                                     &mvkNetUebergang::classMvkNetUebergang,
                                     &mvkNetRichtungsaenderung::classMvkNetRichtungsaenderung,
                                     &mvkNetRohr::classMvkNetRohr,
                                     &mvkNetEingang::classMvkNetEingang,
                                     &mvkNetAusgang::classMvkNetAusgang,
                                     &mvkNetEndbauteil::classMvkNetEndbauteil,
                                     &mvkNetTeilstrecke::classMvkNetTeilstrecke,
                                     &mvkNetFliessweg::classMvkNetFliessweg,
                                     &mvkNetAnlage::classMvkNetAnlage,
                                     &mvkNetContainer::classMvkNetContainer,
                                     &mvkNetApplication::classMvkNetApplication,
                                     &mvkGasNetContainer::classMvkGasNetContainer,
                                     &mvkGasNetApplication::classMvkGasNetApplication,
                                     &mvkGasAusgang::classMvkGasAusgang,
                                     &mvkGasDisplayColor::classMvkGasDisplayColor,
                                     &mvkGasLabel::classMvkGasLabel,
                                     &mvkGasTeilstrecke::classMvkGasTeilstrecke,
                                     &mvkGasFliessweg::classMvkGasFliessweg,
                                     &mvkGasAnlage::classMvkGasAnlage})
    registerClass(*cls);
  // Apart from the connection pattern, these are class names that are looked up in the registry,
  // so a changed name here needs a class registered under the same name.
  const std::pair<TecListText, const char*> defaults[] = {
      {kTecConnectionKey, "P[1-9],G*"},
      {kTecPipeClass, "mvkGasRohr"},
      {kTecSegmentClass, "mvkGasTeilstrecke"},
      {kTecFlowPathClass, "mvkGasFliessweg"},
      {kTecInstallationClass, "mvkGasAnlage"},
      {kTecContainerClass, "mvkGasNetContainer"},
      {kTecApplicationClass, "mvkGasNetApplication"},
  };
  // A default goes in only where the text is still empty, so a text set before this call wins.
  for (const auto& [which, name] : defaults)
    if (getTecListText(which).empty()) setTecListText(which, name);
  registerGasComponentClasses();
}

}  // namespace fuelnet
