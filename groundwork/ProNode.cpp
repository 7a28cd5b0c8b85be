/*
 * Adds and finds children of a tree node. The node owns them, and the search covers direct
 * children only and returns the first match.
 */
#include "groundwork/ProNode.h"

namespace gw {

CProNodeBase& CProNodeBase::AddChild(std::string childName, std::string childValue) {
  children.push_back(std::make_unique<CProNodeBase>(std::move(childName), std::move(childValue)));
  return *children.back();
}

const CProNodeBase* CProNodeBase::FindChild(std::string_view childName) const {
  for (const auto& child : children)
    if (child->name == childName) return child.get();
  return nullptr;
}

}  // namespace gw
