#pragma once
// The base of a CAD module's application object. The host sends the module's entry point its
// messages; `entryPoint` dispatches them to the operations a module overrides.

#include "modelcore/Api.h"
#include "os/Module.h"

#include <string>

// A service the host knows by name.
class MODELCORE_API AcRxService {
 public:
  virtual ~AcRxService();
};

class MODELCORE_API MvkAppDbx : public AcRxService {
 public:
  // The host's messages (the values of the CAD host's entry-point calls).
  enum Message : int {
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kQuitMsg = 8,
    kSaveMsg = 9
  };
  // What the operations answer: 0 accepted, 3 an error.
  enum : int { kRetOK = 0, kRetError = 3 };

  MvkAppDbx(const std::string& appName, os::HINSTANCE instance);
  ~MvkAppDbx() override;
  MvkAppDbx(const MvkAppDbx&) = delete;
  MvkAppDbx& operator=(const MvkAppDbx&) = delete;

  const std::string& appName() const { return appName_; }
  os::HINSTANCE instance() const { return instance_; }

  // Init runs onAppStart, then initApp; a drawing's load runs initDwg, its unload exitDwg; quit runs
  // preQuitMsg; unload runs unRegisterServices; save runs saveDwg. The answer of the operation, kRetOK
  // for other messages.
  virtual int entryPoint(int message, void* packet);

  // Called first on the init message (the module's own set-up of keys and files).
  virtual int onAppStart();
  // Registers the application's services; non-zero when an application of the same name runs.
  virtual int initApp();
  virtual int initDwg();
  virtual int saveDwg();
  virtual int exitDwg();
  virtual int preQuitMsg();
  virtual int registerServices();
  virtual int unRegisterServices();

  // Whether an application of that name has registered its services.
  static bool isServiceRegistered(const std::string& appName);

 private:
  std::string appName_;
  os::HINSTANCE instance_;
  bool registered_ = false;
};
