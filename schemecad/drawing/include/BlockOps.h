#pragma once
// Symbol blocks from drawing files and the extended data the scheme file stores as text.

#include "BasePoint.h"
#include "cad/ObjectId.h"

#include <string>
#include <vector>

namespace schemecad {

// The block definition of the file in the working drawing, loaded from the file when missing; an
// empty block name is the file's base name. The null id when it cannot be had.
cad::ObjectId loadBlockDefinition(const std::string& path, const std::string& blockName);
// A reference of the file's block in "*Paper_Space" (paperSpace) or "*Model_Space" on the layer; the
// null id on failure.
cad::ObjectId insertBlockInSpace(const std::string& path, const std::string& layer,
                                 const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                                 bool paperSpace);
// Reads the text as a tree node (':' separating values) and gives the entity the extended data its
// leaves describe, by group code: 1000/1001/1002/1005 a text, 1004 "<count>:<hex digits>" bytes, 1011
// "x:y:z", 1040 a real, 1070/1071 an integer, -3 the marker; other codes are ignored. False for an
// empty or unreadable text, or when the entity cannot be opened or refuses the data (kept as it was).
bool setXDataFromText(cad::ObjectId entity, const std::string& text);
// Erases the attribute definitions of the block definition (its tags are not shown while it is
// previewed) and appends their ids.
void hideAttributeDefinitions(cad::ObjectId blockId, std::vector<cad::ObjectId>& ids);
// Un-erases every entity of the list; the number of ids.
int restoreErasedEntities(const std::vector<cad::ObjectId>& ids);

}  // namespace schemecad
