#pragma once
// Drawing steps the label operations share: extents of entities, inserting and moving label blocks.

#include "BasePoint.h"
#include "cad/Database.h"

#include <string>
#include <vector>

namespace cad {
class Entity;
}

namespace netlabel {

// The geometric extents of an entity (a block reference with its block's entities and its attributes);
// false when it has none. Texts are measured by their height and character count.
bool entityExtents(const cad::Entity& entity, mvkBaseExtents& extents);
// The boxes an entity gives the layout: one per straight piece of a polyline, else its extents.
void entityBoxes(const cad::Entity& entity, std::vector<mvkBaseExtents>& boxes);

// Inserts a block by name into model space (with its attributes) on a layer; the handle text of the
// reference, empty when the block is missing or the insertion fails.
std::string insertLabelBlock(const std::string& blockName, const mvkBasePoint3d& position, double rotation,
                             double scale, const mvkBasePoint3d& normal, const std::string& layer);
// Moves a block reference with its attributes.
void moveBlockReference(const std::string& handle, const mvkBasePoint3d& offset);
// Whether the working drawing defines a block of that name.
bool hasBlock(const std::string& blockName);

}  // namespace netlabel
