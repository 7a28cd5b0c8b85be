#include "TreeInternal.h"

namespace vdi {

std::unique_ptr<CNode> Import(const std::string&) {
  return nullptr;
}
std::string Export(const CNode&) {
  return {};
}

}  // namespace vdi
