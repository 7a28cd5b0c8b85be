#pragma once
// Entity-data lists (result-buffer chains with DXF group codes) built from the drawing database, the
// vertices of line-like entities and the extended data of an entity as a data-tree node. The entity
// name of the editor's lists is the object id in this host.

#include "BasePoint.h"
#include "DataTree.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"

#include <memory>
#include <string>
#include <vector>

// Line, block reference, circle, lightweight polyline and point; null for other kinds.
cad::ResBufPtr appendEntityGeometry(cad::ObjectId entity);
// The list, then (-3) and the extended data of the listed applications that have some.
cad::ResBufPtr getEntityGeometryData(cad::ObjectId entity, const cad::ResBuf* applications);
int getEntityVertices(const std::string& handle, std::vector<mvkBasePoint3d>& points);
// A node "xData" with a leaf per item of all extended data; null when there is none.
std::unique_ptr<CNode> readEntityXDataTree(cad::ObjectId entity);
void appendXDataLeaves(const cad::ResBuf* chain, CNode* node);
void bytesToHex(std::string& out, int count, const uint8_t* bytes);
