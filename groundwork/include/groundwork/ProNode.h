#pragma once

#include "groundwork/Api.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

// A project node: a name, a value and child nodes, as requests and replies travel between the
// desktop and a CAD program.
class GW_API CProNodeBase {
 public:
  explicit CProNodeBase(std::string name = {}, std::string value = {})
      : name(std::move(name)), value(std::move(value)) {}
  CProNodeBase(const CProNodeBase&) = delete;
  CProNodeBase& operator=(const CProNodeBase&) = delete;

  std::string name;
  std::string value;
  std::vector<std::unique_ptr<CProNodeBase>> children;

  CProNodeBase& AddChild(std::string childName, std::string childValue = {});
  // The first child of that name (exact spelling), null when there is none.
  const CProNodeBase* FindChild(std::string_view childName) const;
};
using ProNodePtr = std::unique_ptr<CProNodeBase>;

}  // namespace gw
