#pragma once

#include "groundwork/Api.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gw {

// What one module keeps on an element: its remark and whether it calculates the element.
struct GW_API CElementExt {
  std::string remark;
  bool active = true;
};

// The drawing handles of an element in a CAD program ([kind][variant]) and its further drawing
// objects. They belong to the element and end with it.
struct GW_API CCadHandles {
  std::array<std::array<std::string, 2>, 2> text;
  std::vector<std::string> objects;
};

// An element of the project tree.
class GW_API CElement {
 public:
  CElement(int id, int kind, std::string name) : id(id), kind(kind), name(std::move(name)) {}
  CElement(const CElement&) = delete;
  CElement& operator=(const CElement&) = delete;

  int id;
  int kind;
  std::string name;
  std::string remark;
  CElement* parent = nullptr;
  std::vector<std::unique_ptr<CElement>> children;
  // Null until a handle is set (groundwork/CadInterplay.h).
  std::unique_ptr<CCadHandles> cadHandles;

  // The module's extension, or null when the module keeps none on this element.
  CElementExt* GetExtension(int moduleId);
  // Creates the module's extension when it is missing.
  CElementExt& AddExtension(int moduleId);
  const std::map<int, std::unique_ptr<CElementExt>>& Extensions() const { return extensions_; }
  void ClearExtensions() { extensions_.clear(); }

 private:
  std::map<int, std::unique_ptr<CElementExt>> extensions_;
};

// The open project: a tree of elements under a root and the changed flag.
class GW_API CProject {
 public:
  CProject();
  CProject(const CProject&) = delete;
  CProject& operator=(const CProject&) = delete;

  CElement& Root() { return root_; }
  // Adds an element below the parent (the root when the parent id is unknown or 0). Ids are unique:
  // an id already in the tree gives null.
  CElement* AddElement(int parentId, int id, int kind, const std::string& name);
  CElement* Find(int id);
  // The element of the id in the subtree of element (element itself included), else null.
  static CElement* FindIn(CElement& element, int id);
  // Every call counts as a change, whatever the flag: the document's recovery copies follow it.
  void SetModifiedFlag(bool modified = true) {
    modified_ = modified;
    ++changes_;
  }
  bool IsModified() const { return modified_; }
  // The number of SetModifiedFlag calls so far.
  uint64_t ChangeCount() const { return changes_; }

 private:
  CElement root_;
  bool modified_ = false;
  uint64_t changes_ = 0;
};

}  // namespace gw
