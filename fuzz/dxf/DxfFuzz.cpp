// DXF drawings read into a drawing database, from memory, then written back.
#include "fuzz/FuzzEntry.h"

#include "cad/Database.h"

MVK_FUZZ_TARGET(dxf) {
  mvkfuzz::QuietMessages();
  cad::Database db;
  if (db.readDxfText(std::string_view(reinterpret_cast<const char*>(data), size)) == cad::Status::eOk)
    db.dxfText();
  return 0;
}
