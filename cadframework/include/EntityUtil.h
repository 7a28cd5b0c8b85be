#pragma once
// Drawing entities reached by the text of their handle in the working database. Every function opens
// what it needs for the call only and closes it before it returns.

#include "BasePoint.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"

#include <cstdint>
#include <string>
#include <vector>

// One attribute of a block reference.
struct Attribute {
  std::string tag;
  std::string value;
};

// Handles and object ids.
std::string objectIdToHandle(cad::ObjectId id);
cad::ObjectId handleToObjectId(const std::string& handle);
bool isValidHandle(const std::string& handle);

// Entities by handle.
bool eraseEntity(const std::string& handle);
int highlightEntity(const std::string& handle);
int unhighlightEntity(const std::string& handle);
bool getEntityColor(const std::string& handle, int16_t& color);
int16_t getEffectiveColorIndex(const std::string& handle);

// Block references by handle.
bool getBlockRefPosition(const std::string& handle, mvkBasePoint3d& position, double& rotation);
bool getBlockRefPosition(const std::string& handle, mvkBasePoint3d& position);
std::string getEntityBlockName(const std::string& handle);
bool getDynBlockName(const std::string& handle, std::string& name);
bool getDynBlockProperty(const std::string& handle, const std::string& property, cad::Value& value);
bool hasDynBlockAbstand(const std::string& handle);
inline bool getDynBlockAbstand(const std::string& handle) {
  return hasDynBlockAbstand(handle);
}

// Attributes by handle.
bool getBlockAttribute(const std::string& handle, const std::string& tag, std::string& text);
bool getBlockAttributes(const std::string& handle, std::vector<::Attribute>& attributes);
bool setBlockAttribute(const std::string& handle, const std::string& tag, const std::string& text);
bool setBlockAttributes(const std::string& handle, const std::vector<::Attribute>& attributes);
bool getEntityConnectPoints(const std::string& handle, const std::string& tagPattern,
                            std::vector<mvkBasePoint3d>& points);

// Interaction and drawing.
int pickEntity(const std::string& prompt, std::string& handle, mvkBasePoint3d& point);
bool drawLine(const std::vector<mvkBasePoint3d>& points, const std::string& layer, int16_t colorIndex,
              double widthMm);
