// Project-node files (bracket text trees in UTF-8, UTF-16 or code page 1252, plain or scrambled): read,
// every value taken apart into fields, and written back.
#include "fuzz/FuzzEntry.h"

#include "ProNode.h"

#include <string>

namespace {

void ProNodeFuzzFields(const CProNodeBase& node) {
  for (const auto& att : node.Atts()) {
    ProNodeSetTextPos(att->value.c_str());
    std::string text;
    int number = 0;
    double real = 0;
    for (int i = 0; i < 4; ++i) {
      ProNodeReadString(text, i % 2 == 0);
      ProNodeReadInt(number, true);
      ProNodeReadDouble(real, i % 2 == 1);
    }
  }
  for (const auto& child : node.Nodes()) ProNodeFuzzFields(*child);
}

}  // namespace

MVK_FUZZ_TARGET(pronode) {
  mvkfuzz::QuietMessages();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool scrambled : {false, true}) {
    ProNodePtr root = ProNodeFromText(ProNodeDecodeBytes(bytes, scrambled));
    if (!root) continue;
    ProNodeFuzzFields(*root);
    std::string text;
    root->WriteToString(text, true);
  }
  return 0;
}
