#include "modelcore/AppDbx.h"

#include <set>

namespace {
std::set<std::string>& AppDbxServices() {
  static std::set<std::string> names;
  return names;
}
}  // namespace

AcRxService::~AcRxService() = default;

MvkAppDbx::MvkAppDbx(const std::string& appName, os::HINSTANCE instance)
    : appName_(appName), instance_(instance) {}

MvkAppDbx::~MvkAppDbx() {
  if (registered_) AppDbxServices().erase(appName_);
}

int MvkAppDbx::entryPoint(int message, void*) {
  switch (message) {
    case kInitAppMsg:
      onAppStart();
      return initApp();
    case kLoadDwgMsg:
      return initDwg();
    case kUnloadDwgMsg:
      return exitDwg();
    case kQuitMsg:
      return preQuitMsg();
    case kSaveMsg:
      return saveDwg();
    case kUnloadAppMsg:
      return unRegisterServices();
    default:
      return kRetOK;
  }
}

int MvkAppDbx::onAppStart() {
  return kRetOK;
}

int MvkAppDbx::initApp() {
  return registerServices();
}

int MvkAppDbx::initDwg() {
  return kRetOK;
}

int MvkAppDbx::saveDwg() {
  return kRetOK;
}

int MvkAppDbx::exitDwg() {
  return kRetOK;
}

int MvkAppDbx::preQuitMsg() {
  return kRetOK;
}

int MvkAppDbx::registerServices() {
  if (registered_) return kRetOK;
  if (appName_.empty() || !AppDbxServices().insert(appName_).second) return 1;
  registered_ = true;
  return kRetOK;
}

int MvkAppDbx::unRegisterServices() {
  if (registered_) AppDbxServices().erase(appName_);
  registered_ = false;
  return kRetOK;
}

bool MvkAppDbx::isServiceRegistered(const std::string& appName) {
  return AppDbxServices().count(appName) != 0;
}
