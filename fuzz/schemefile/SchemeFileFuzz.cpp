// Riser-scheme files loaded into a scheme over a provider and written back; the same text read as the
// project nodes a desktop module keeps the records in.
#include "fuzz/FuzzEntry.h"

#include "StrangSchema.h"
#include "StrangSchemaIO.h"
#include "schemecad/tests/SchemeProvider.h"

#include <string>

MVK_FUZZ_TARGET(schemefile) {
  mvkfuzz::QuietMessages();
  const std::string path = mvkfuzz::ScratchFile(data, size, "fuzz.scheme");
  schemetest::TestProvider provider;
  CStrangSchema scheme;
  scheme.SetBqImplPtr(&provider);
  scheme.InsertStrang(0);
  scheme.InsertStorey(0);
  std::string text;
  if (scheme.ReadFromFile(path) == CStrangSchema::kRead) scheme.WriteToString(text, false);
  CStrangSchema own;
  if (own.ReadFromFile(path) == CStrangSchema::kRead) own.WriteToString(text, true);

  if (ProNodePtr node = ProNodeFromText(std::string_view(reinterpret_cast<const char*>(data), size))) {
    SchemaData::tStorey storey;
    SchemaData::tStrangData riser;
    SchemaData::tSchemeSettings settings;
    StrangSchemaIO::ReadStoreyNode(node.get(), storey);
    StrangSchemaIO::ReadStrangDataNode(node.get(), riser);
    StrangSchemaIO::ReadSettingsNode(node.get(), settings);
    CProNodeBase parent("P");
    StrangSchemaIO::AddStoreyNode(&parent, storey);
    StrangSchemaIO::AddSettingsNode(&parent, settings);
  }
  SchemaData::InitSymbolTypeMap();
  return 0;
}
