#pragma once

#include "groundwork/Api.h"
#include "groundwork/Project.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class CZyExtensionModule;
class ProjectTextReader;
class CProjectFileText;

// The current project as the desktop program sees it: the registered desktop modules, the root
// elements, the module flag word and the document. The building structure is the central object's
// project tree; the riser view, the master tables and the recovery copies are roots of their own.
class GW_API CProjekt {
 public:
  enum RootKind { kBuilding = 0, kRiser = 1, kMasterTables = 2, kRecovery = 3, kRootKinds = 4 };
  // Root ids: the building root keeps 0, the others take ids no element gets.
  static constexpr int kRootIds[kRootKinds] = {0, -2, -3, -4};

  CProjekt();
  ~CProjekt();
  CProjekt(const CProjekt&) = delete;
  CProjekt& operator=(const CProjekt&) = delete;

  // The application object (null when withdrawn) and the project document.
  void SetApp(void* app) { app_ = app; }
  void* GetApp() const { return app_; }
  void SetDocument(void* document) { document_ = document; }
  void* GetDocument() const { return document_; }

  // Registered modules, in registration order; a walk starts at the head position (0 is the end).
  void RegisterModule(CZyExtensionModule* module);
  // Removes the first entry that is the module; false when it is not registered.
  bool RemoveModule(CZyExtensionModule* module);
  std::size_t GetModuleHeadPosition() const { return modules_.empty() ? 0 : 1; }
  CZyExtensionModule* GetNextModule(std::size_t& pos) const;
  const std::vector<CZyExtensionModule*>& Modules() const { return modules_; }

  // Root elements and the list of roots the trees show.
  CElement& Root(RootKind kind);
  const std::vector<CElement*>& RootElements() const { return rootList_; }
  // Adds the root to the list unless it is in it already.
  void AddRootElement(CElement* root);
  // The root whose tree holds the element, or null.
  CElement* RootOf(const CElement* element);

  uint32_t moduleFlags = 0;

  // True when no root holds an element.
  bool IsEmpty() const;
  // Removes every element below the roots and the flag word; the module list stays.
  void Empty();

  // The project file (".pro"): the bracket text form, UTF-8. Store writes the whole project into
  // the open file; Load reads the rest of the open file and replaces the project only when all of
  // it is sound (a damaged file leaves the project as it was). Both false on failure.
  bool Store(std::FILE* file) const;
  bool Load(std::FILE* file);
  bool StoreToText(std::string& text) const;
  bool LoadFromText(const std::string& text);
  // Load in two steps, so the project that is open stays until the file is known to be sound:
  // Prepare reads and checks the rest of the open file and keeps what it read; TakePrepared puts it
  // into the project (false when nothing is prepared). Elements whose ids collide (or are not above
  // 0) get free ids there, told in the check log.
  bool Prepare(std::FILE* file);
  bool TakePrepared();
  // Where the last load found the file unsound: the line (from 1; 0 when the file as a whole), the
  // leaf or node there and the reason.
  struct LoadError {
    int line = 0;
    std::string field;
    std::string reason;
  };
  const LoadError& GetLoadError() const { return loadError_; }

 private:
  // The project as text; with a file, written there in pieces as it goes (false when that fails).
  bool WriteText(std::string& text, std::FILE* file) const;
  bool LoadText(std::string_view text);
  // The text ends with a zero byte at its size. The file's text, when it is one, is told how far
  // reading got, and a zero byte in it refuses the file.
  bool PrepareText(std::string_view text, CProjectFileText* file = nullptr);
  // The elements below the roots, walked in the file's order.
  static void RenumberCollidingIds(const std::vector<CElement*>& roots);

  void* app_ = nullptr;
  void* document_ = nullptr;
  std::vector<CZyExtensionModule*> modules_;
  std::unique_ptr<CElement> ownRoots_[kRootKinds];
  std::vector<CElement*> rootList_;
  std::unique_ptr<ProjectTextReader> prepared_;
  LoadError loadError_;
};

// The library's project object.
GW_API CProjekt& GetProjekt();

}  // namespace gw
