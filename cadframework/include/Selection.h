#pragma once
// Selection over model space of the working database with the editor's filter lists, evaluated here
// because the host has no editor.

#include "BasePoint.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"

#include <string>
#include <vector>

// Modes "_X" and "X" select from all of model space; "_C" keeps the block references strictly inside
// the two corners. RTNORM when at least one entity was selected, else RTERROR.
int selectEntitiesFiltered(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                           const cad::ResBuf* filter, std::vector<cad::ObjectId>& ids);
// How a filter's layer items (group 8) match: as file names without regard to case, or exactly.
enum class FilterLayerMatch { kWildcardNoCase, kExact };
// The same with the layer matching given.
int selectEntitiesFilteredBy(FilterLayerMatch match, const std::string& mode, const mvkBasePoint3d* first,
                             const mvkBasePoint3d* second, const cad::ResBuf* filter,
                             std::vector<cad::ObjectId>& ids);
// Only "_X" and "X" with the clear flag set are served; the points and the last argument are not used.
int selectEntities(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                   const cad::ResBuf* filter, std::vector<cad::ObjectId>& ids, bool clear, int unused = 0);
bool selectHandles(const std::string& mode, std::vector<std::string>& handles, const cad::ResBuf* filter);
// (-4 "<OR") (8 name)... (-4 "OR>"); null for no layers.
cad::ResBufPtr buildLayerOrFilter(const std::vector<std::string>& layers);
bool selectHandlesOnLayersInteractive(const std::string& mode, std::vector<std::string>& handles,
                                      const std::vector<std::string>& layers);
bool selectModelSpaceHandles(const cad::ResBuf* filter, std::vector<std::string>& handles);
bool selectHandlesOnLayers(const std::vector<std::string>& layers, std::vector<std::string>& handles);
int keepEntitiesInBox(std::vector<cad::ObjectId>& ids, const mvkBasePoint3d& first,
                      const mvkBasePoint3d& second);
// The network modules' name for it, with the corners as the lower left and the upper right one.
inline int filterBlockReferencesInRect(std::vector<cad::ObjectId>& ids, const mvkBasePoint3d& lowerLeft,
                                       const mvkBasePoint3d& upperRight) {
  return keepEntitiesInBox(ids, lowerLeft, upperRight);
}
bool wcMatchNoCase(const std::string& text, const std::string& pattern);
