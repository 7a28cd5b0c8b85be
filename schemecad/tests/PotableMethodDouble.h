#pragma once
// The drinking-water module's exports object as far as the scheme module asks it for its method.

#include "../../cadframework/tests/ExportsTestModule.h"
#include "VxPotableMethod.h"

namespace schemetest {

class PotableMethodExports : public ExportsTestModule, public CVxPotableMethod {
 public:
  explicit PotableMethodExports(bool din300) : din300_(din300) {}
  bool IsMethodDin1988_300OrSvgw() override { return din300_; }

 private:
  bool din300_;
};

}  // namespace schemetest
