#pragma once
// The material output of the pre-walls: material lists per wall or for the project, tenders per wall
// and tenders by covered area (project, storey, flat, room) as positions of the desktop's material
// list, printed (texts) or for the export (articles by handle).

#include <string>

namespace videdud {

class CVidedudProElement;

// With query: whether the project holds walls. Otherwise writes the positions of the project's list
// form into the desktop's material list; false without project, or when the export's options are
// refused (a warning box).
bool MaterialOutput(bool query, bool exportFlag);
// A wall's tender text by its type and dimensions.
std::string WallDescription(const CVidedudProElement& wall);

}  // namespace videdud
