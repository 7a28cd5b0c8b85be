#pragma once
// A radiator as the heating project's element tree describes it (a "HEIZFLAECHE" node), and its
// conversion into the radiator record a scheme symbol carries.

#include "RadiatorRecord.h"

#include <cstdint>
#include <string>

class CNode;

class CHeizkoerper {
 public:
  int32_t count = 0;          // identical radiators
  int32_t length = 0;         // mm
  int32_t height = 0;         // mm
  int32_t depth = 0;          // mm
  int32_t heatOutput = 0;     // W
  int32_t sectionLength = 0;  // mm
  int32_t expValue5 = 0;
  double gd14 = 0;
  double gd13 = 0;
  double waterContent = 0;  // l
  double massFlow = 0;
  std::string connection;
  std::string gd21;
  std::string gd26;
  std::string gd28;
  int32_t gd27 = 0;
  int32_t gd29 = 0;
  double spare = 0;
  std::string outputBasis;  // "M" per metre, "S" per section, else absolute
  std::string manufacturer;
  std::string model;
  std::string type;
  std::string connectionSet;
  std::string valve;
  std::string returnValve;
  std::string roomName;
  std::string roomNumber;
  int32_t roomIndex = 0;
  int32_t elementId = 0;  // the project element; the symbol's Pin
  std::string apartment;
  std::string storey;
  std::string buildingSection;
  int32_t reserved = 0;

  // Fills the fields whose leaves the node holds; the others keep their values.
  static void ReadFromNode(const CNode& node, CHeizkoerper& radiator);
  // The catalogue water content by the output basis, for the radiator's length.
  void UpdateWaterContent();
  static void ToRadiatorRecord(const CHeizkoerper& radiator, RadiatorRecord& record);
};
