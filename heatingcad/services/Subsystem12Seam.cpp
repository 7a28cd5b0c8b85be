// The registrations of the calculation subsystem's interfaces.
#include "HzSubsystem12.h"

namespace {

// Each interface type gets its own instantiation and so its own static slot. Two registrations of
// the same type would share one.
template <class Interface>
std::unique_ptr<Interface>& Subsystem12Slot() {
  static std::unique_ptr<Interface> registered;
  return registered;
}

template <class Interface>
std::unique_ptr<Interface> Subsystem12Register(std::unique_ptr<Interface> next) {
  // The former registration is returned to the caller, who decides whether it ends or is restored
  // later.
  std::swap(Subsystem12Slot<Interface>(), next);
  return next;
}

}  // namespace

// For HzReportRoutines this makes getHzReportRoutines and setHzReportRoutines. The getter returns
// null until something is registered, so its callers have to test the pointer.
#define HZ_SUBSYSTEM12_SLOT(Interface, Name)                                      \
  Interface* get##Name() {                                                        \
    return Subsystem12Slot<Interface>().get();                                    \
  }                                                                               \
  std::unique_ptr<Interface> set##Name(std::unique_ptr<Interface> registration) { \
    return Subsystem12Register<Interface>(std::move(registration));               \
  }
HZ_SUBSYSTEM12_SLOT(HzSystemOperations, HzSystemOperations)
HZ_SUBSYSTEM12_SLOT(HzCalculationRun, HzCalculationRun)
HZ_SUBSYSTEM12_SLOT(HzWaterProperties, HzWaterProperties)
HZ_SUBSYSTEM12_SLOT(HzReportRoutines, HzReportRoutines)
HZ_SUBSYSTEM12_SLOT(HzDialogServices, HzDialogServices)
HZ_SUBSYSTEM12_SLOT(HzModuleCommands, HzModuleCommands)
#undef HZ_SUBSYSTEM12_SLOT
