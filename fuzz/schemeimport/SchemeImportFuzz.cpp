// Heating project files (".pro") imported into a riser scheme, which is then written as a scheme file.
#include "fuzz/FuzzEntry.h"

#include "HeatingProjectData.h"
#include "StrangSchema.h"

#include <string>

MVK_FUZZ_TARGET(schemeimport) {
  mvkfuzz::QuietMessages();
  const std::string path = mvkfuzz::ScratchFile(data, size, "fuzz.pro");
  CStrangSchema scheme;
  scheme.New(CStrangSchema::kHeating);
  scheme.InsertStrang(0);
  scheme.InsertStrang(1);
  scheme.InsertStorey(0);
  scheme.InsertStorey(1);
  std::string text;
  if (scheme.ImportProFile(path)) scheme.WriteToString(text, false);
  ValveListDefault.clear();
  ReturnValveListDefault.clear();
  SchemaData::InitSymbolTypeMap();
  return 0;
}
