// The desktop network module's library: built once per network with DESKNET_NET_TYPE (0 drinking
// water, 1 heating, 2 gas). Loading it binds the network's CAD module (its GetImplPtr, a load-time
// import) and registers with SchemeCad; the program calls the entry and hands the application object
// to the project library.

#include "DeskApp.h"
#include "DeskCad.h"
#include "DeskExports.h"
#include "DeskParameters.h"
#include "os/DebugOutput.h"

#include <string>
#include <typeinfo>

#if DESKNET_NET_TYPE == 0
#include "PotableDesk.h"
using BuildCadClass = CVxPotableDesk;
using BuildExports = desknet::CBqPotableDesk;
#elif DESKNET_NET_TYPE == 1
#include "VxHeatingDesk.h"
using BuildCadClass = CVxHeatingDesk;
using BuildExports = desknet::CBqHeatingDeskImpl;
#else
#include "VxFuelNetDesk.h"
using BuildCadClass = CVxFuelNetDesk;
using BuildExports = desknet::CBqFuelNetDesk;
#endif

// The CAD module's one import.
extern "C" CVxRnModuleExports* GetImplPtr();

namespace {

class CBuildCad : public desknet::CDeskCad {
 public:
  explicit CBuildCad(CVxRnModuleExports* held) : held_(held) {}
  CVxRnModuleExports* Cast() const override { return dynamic_cast<BuildCadClass*>(held_); }
  void SetValvePreselection(const std::string& strv, const std::string& settings) override {
#if DESKNET_NET_TYPE == 2
    (void)strv, (void)settings;
#else
    if (auto* cad = dynamic_cast<BuildCadClass*>(held_)) cad->SetValvePreselection(strv, settings);
#endif
  }
  void PrepareComponent(cad::ObjectId ref, const SchemaData::tStrangData& riser) override {
#if DESKNET_NET_TYPE == 0
    if (auto* cad = dynamic_cast<BuildCadClass*>(held_)) cad->SaveHausanschluss(ref, 4000.0f);
    (void)riser;
#elif DESKNET_NET_TYPE == 1
    if (auto* cad = dynamic_cast<BuildCadClass*>(held_)) cad->SaveKessel(ref, riser.VLTemp, riser.RLTemp);
#else
    (void)ref, (void)riser;
#endif
  }
#if DESKNET_NET_TYPE == 1
  void SetSystemLists(const std::string& thkv, const std::string& rlv) override {
    if (auto* cad = dynamic_cast<BuildCadClass*>(held_)) cad->SetSystemLists(thkv, rlv);
  }
  void WriteComponentData(cad::ObjectId ref, const std::string& thkv, const std::string& rlv) override {
    if (auto* cad = dynamic_cast<BuildCadClass*>(held_)) cad->WriteComponentData(&ref, thkv, rlv);
  }
#endif

 private:
  CVxRnModuleExports* held_;
};

// What the module makes when it is loaded, in this order, and undoes at process end.
struct ModuleObjects {
  ModuleObjects() : exports(GetImplPtr()), cad(exports.m_pExports) {
    desknet::SetDeskCad(&cad);
    desknet::SetDeskApp(&app);
    app.InitInstance(&exports);
    // For whoever reads the debugger output: whether the CAD module's object is the build's class.
    os::OutputDebugString(std::string(desknet::Desk().key) + (cad.Cast() ? ": bound " : ": not bound ") +
                          (exports.m_pExports ? typeid(*exports.m_pExports).name() : "(none)") + "\n");
  }
  ~ModuleObjects() {
    app.ExitInstance();
    desknet::SetDeskApp(nullptr);
    desknet::SetDeskCad(nullptr);
  }
  // The parameters come first: the objects below read them.
  bool parameters = (desknet::SetDesk(desknet::ParametersOfNet(DESKNET_NET_TYPE)), true);
  BuildExports exports;
  CBuildCad cad;
  desknet::CDeskApp app;
};

ModuleObjects& Module() {
  static ModuleObjects objects;
  return objects;
}

// Loading the library makes the objects (before the program calls the entry).
const bool loaded = (Module(), true);

}  // namespace

extern "C" __attribute__((visibility("default"))) gw::CZyExtensionModule* MarvekZYFunc10() {
  (void)loaded;
  return &Module().app;
}
