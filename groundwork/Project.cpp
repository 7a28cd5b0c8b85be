/*
 * Holds the project's element tree and the extensions of its elements. Elements own their children
 * and are found by id, depth first from the root, which has id 0.
 */
#include "groundwork/Project.h"

#include "groundwork/ProElements.h"

namespace gw {

CElement::~CElement() = default;

CElementExt* CElement::GetExtension(int moduleId) {
  auto it = extensions_.find(moduleId);
  return it == extensions_.end() ? nullptr : it->second.get();
}

CElementExt& CElement::AddExtension(int moduleId) {
  // Creates the extension on first use and returns the existing one afterwards, so repeated calls
  // keep its state.
  auto& slot = extensions_[moduleId];
  if (!slot) slot = std::make_unique<CElementExt>();
  return *slot;
}

CProject::CProject() : root_(0, 0, "Projekt") {}

CElement* CProject::FindIn(CElement& element, int id) {
  if (element.id == id) return &element;
  for (auto& child : element.children)
    if (CElement* found = FindIn(*child, id)) return found;
  return nullptr;
}

CElement* CProject::Find(int id) {
  return FindIn(root_, id);
}

CElement* CProject::AddElement(int parentId, int id, int kind, const std::string& name) {
  // Id 0 belongs to the root, and an id already in use is refused, because Find would reach only
  // one of the two.
  if (id == 0 || Find(id)) return nullptr;
  CElement* parent = parentId ? Find(parentId) : &root_;
  // An unknown parent id does not lose the element: it goes below the root.
  if (!parent) parent = &root_;
  auto element = std::make_unique<CElement>(id, kind, name);
  element->parent = parent;
  parent->children.push_back(std::move(element));
  // Attached once the element is in the tree, so an extension reading its data can already follow
  // the parent.
  AttachExtensions(*parent->children.back(), false);
  return parent->children.back().get();
}

}  // namespace gw
