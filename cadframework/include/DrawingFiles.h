#pragma once
// Drawing files read into the working database as block definitions, block references of them,
// registered applications and the error markers of a calculation run. Drawing files are DXF: a path
// ending in "dwg", "dwt" or "dxf" (any case) reads "<stem>.dxf", any other path gets ".dxf".

#include "BasePoint.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"

#include <string>
#include <vector>

// The DXF file a drawing path stands for.
std::string drawingFilePath(const std::string& path);

// Every step below that changes the drawing holds the host's lock on the current document for the whole
// call; when the host refuses it, the step changes nothing and fails (null id, RTERROR).
void insertDwgAsBlock(cad::ObjectId& blockId, const std::string& path, const std::string& blockName);
void ensureBlockDefinition(cad::ObjectId& blockId, cad::Database* db, const std::string& path,
                           const std::string& blockName);
void loadBlockDefinition(cad::ObjectId& blockId, const std::string& path, const std::string& blockName);
void insertBlockReference(cad::ObjectId& entityId, cad::ObjectId blockId, cad::ObjectId layerId,
                          const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                          const mvkBasePoint3d& normal, const std::string& spaceName,
                          const cad::ResBuf* xdata);
void insertBlockFromFile(cad::ObjectId& entityId, const std::string& path, cad::ObjectId layerId,
                         const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                         const mvkBasePoint3d& normal, const std::string& spaceName,
                         const cad::ResBuf* xdata);
void insertFileBlockReference(cad::ObjectId& entityId, const std::string& path, const std::string& layerName,
                              const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                              const mvkBasePoint3d& normal, const cad::ResBuf* xdata);
// "APPID": (0 "APPID") (2 name) (70 0); "BLOCK": one RTSHORT item; null otherwise.
cad::ResBufPtr symbolTableHas(const std::string& tableName, const std::string& entryName);
int addRegApp(const std::string& name);
void eraseReportEntities();
void insertErrorBlock(const mvkBasePoint3d& point);
void drawArrowMarker(const mvkBasePoint3d& point, int sizeFactor, double angleDegrees, int color);
// Draws each run of points as lines on the layer (made when missing) with the colour index and the line
// weight in mm (the nearest the drawing knows), the line-weight display on while drawing; the number of
// lines drawn. Marks a calculation's flow paths in the drawing.
int drawRunsOnLayer(const std::vector<std::vector<mvkBasePoint3d>>& runs, const std::string& layerName,
                    int colour, double lineWeightMm);
