#pragma once
// The settings of a network label, each with its drawing setting.

#include <cstdint>
#include <string>

struct LabelSettings {
  int32_t mode = 2;         // TW_LABEL_MODE
  int32_t filter = 0;       // TW_LABEL_FILTER
  double textHeight = 2.5;  // RN_LABEL_TEXTHEIGHT
  std::string lastLayer;    // TW_LABEL_LASTSELLAYER
  int32_t viewLabels = 0;   // TW_LABEL_ANSICHTBESCHRIFTEN
  int32_t leaderLine = 1;   // TW_LABEL_BEZUGSLINIE
  int32_t userBlock = 1;    // TW_LABEL_USERBLOCK
  std::string leftBlock;    // TW_LABEL_BLOCKL
  std::string rightBlock;   // TW_LABEL_BLOCKR
  std::string dataPath;     // TW_LABEL_DATAPATH

  void reset() { *this = LabelSettings(); }
};
