#pragma once

#include "ProNode.h"
#include "groundwork/Api.h"
#include "groundwork/FlatMap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class CElement;

// A module's extension of an element. Groundwork creates one for every element of a registered kind,
// saves what WriteData gives into the project file and hands it back to ReadData when it reads one.
class GW_API CProElex {
 public:
  CProElex(std::string elexKey, int module) : key(std::move(elexKey)), moduleNumber(module) {}
  virtual ~CProElex();
  CProElex(const CProElex&) = delete;
  CProElex& operator=(const CProElex&) = delete;

  virtual bool DefaultAnswer() { return false; }
  virtual bool HasNode() { return true; }
  // Takes the node over; true when read.
  virtual bool ReadData(ProNodePtr node) = 0;
  virtual ProNodePtr WriteData() = 0;
  // Events of the element (3: its view was activated).
  virtual void OnEvent(int event) { (void)event; }

  std::string key;
  int moduleNumber;
  CElement* element = nullptr;
};

// What one module keeps on an element: its remark and whether it calculates the element.
struct GW_API CElementExt {
  // Cut from the elements' blocks (groundwork/ElementPool.cpp), beside the element read just before.
  static void* operator new(std::size_t size);
  static void operator delete(void* ext, std::size_t size) noexcept;

  std::string remark;
  bool active = true;
};

// The drawing handles of an element in a CAD program ([kind][variant]) and its further drawing
// objects. They belong to the element and end with it.
struct GW_API CCadHandles {
  std::array<std::array<std::string, 2>, 2> text;
  std::vector<std::string> objects;
};

// An element of the project tree. A project holds up to a million of them: the parts most elements
// lack (attributes, extensions, stored data) cost a pointer each until they are set.
class GW_API CElement {
 public:
  CElement(int id, int kind, std::string name) : id(id), kind(kind), name(std::move(name)) {}
  ~CElement();
  CElement(const CElement&) = delete;
  CElement& operator=(const CElement&) = delete;
  // Elements are cut from blocks that go with their last element (groundwork/ElementPool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* element, std::size_t size) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  int id;
  int kind;
  std::string name;
  std::string remark;
  CElement* parent = nullptr;
  std::vector<std::unique_ptr<CElement>> children;
  // Null until a handle is set (groundwork/CadInterplay.h).
  std::unique_ptr<CCadHandles> cadHandles;

  // The element's number (storeys count from 0, risers from 1), the riser a riser link points at,
  // its attributes by 32-bit key, a storey's upper level (m), a riser's supply and return
  // temperatures, and the data node of rooms, storeys and distributors (groundwork/ProElements.h).
  int number = 0;
  int linkedId = 0;
  FlatMap<uint32_t, int> attributes;
  double upperLevel = 0.0;
  double supplyTemp = 0.0;
  double returnTemp = 0.0;
  ProNodePtr data;
  // Module extensions by key, and the stored data of extensions whose module is not loaded (kept
  // and written back unchanged).
  FlatMap<std::string, std::unique_ptr<CProElex>> elex;
  FlatMap<std::string, ProNodePtr> storedElex;

  // The module's extension, or null when the module keeps none on this element.
  CElementExt* GetExtension(int moduleId);
  // Creates the module's extension when it is missing.
  CElementExt& AddExtension(int moduleId);
  const FlatMap<int, std::unique_ptr<CElementExt>>& Extensions() const { return extensions_; }
  void ClearExtensions() { extensions_.clear(); }

 private:
  FlatMap<int, std::unique_ptr<CElementExt>> extensions_;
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
