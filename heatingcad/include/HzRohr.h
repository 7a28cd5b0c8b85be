#pragma once
// The heating pipe (type 40): a LINE (rigid) or a polyline (flexible) of the drawing with its pipe
// series, its current dimension within the series, length and height from the drawing or entered by
// hand, an insulation code, and the segment's result record behind its own header in its data block.

#include "HzNetBauteil.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pt {
class CPipeSeries;
struct CPipeSizeEntry;
}  // namespace pt

namespace ui {
class CWnd;
}

namespace heating {

class Rohr;

// The pipe's values as its dialog edits them (modes -1 before the dialog takes them).
struct HzPipeDialogValues {
  std::string axis;  // the vertical axis' letter
  int heightMode = -1;
  float height = 0;
  float length = 0;
  int lengthMode = -1;
  std::string roughness;
  int locked = 0;  // the network has results: lengths and heights are shown only
};
// The pipe's dialog behind `edit` (the windows install it): its result, the values taken on OK (1).
using HzPipeEditor = int (*)(Rohr& pipe, HzPipeDialogValues& values, ui::CWnd* parent);
// The one installed before.
HzPipeEditor setHzPipeEditor(HzPipeEditor editor);

// The pipe's own header of its data block (little-endian, packed; the older form ends after
// `lengthMode`, 18 bytes).
inline constexpr int kHzPipeHeaderSize = 26;
inline constexpr int kHzPipeLegacyHeaderSize = 18;
inline constexpr int kHzPipeBlockSize = kHzPipeHeaderSize + static_cast<int>(sizeof(HzPipeRecord));

class Rohr : public mvkNetBauteil {
 public:
  Rohr(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
       const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);
  ~Rohr() override;

  // The factory row's function: a series name of the older stored form that PipeTables knows becomes
  // its number in the pipe-system registry (with a hint in the network's messages).
  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  mvkBasePoint3d getCenter() const override;
  void getVertices(std::vector<mvkBasePoint3d>& points) const override;
  bool isRohr() const override { return true; }
  std::string getDisplayName() const override;
  std::string getDescription() const override;
  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  bool readXData() override;
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override { materialResult = 0; }
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return &dimension; }
  int setStartDimension() override;
  int increaseDimension() override;
  int decreaseDimension() override;
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  // The pipe's dialog; on OK its length, height and their modes are stored in the header. Without a
  // dialog installed 2 (cancelled).
  int edit(ui::CWnd* parent) override;
  int getDimensionText(std::string& text) override;
  int getDnText(std::string& text) override;
  bool getPipeRecord(HzPipeRecord& record) override;
  bool setPipeRecord(const HzPipeRecord& record) override;
  // Text codes (36, 59, 60) take a std::string.
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string&, std::string&) override { return false; }
  std::string getBlockName() const override { return {}; }

  std::string getSeriesShortName() const;
  // True with an empty name for no code or an unknown one; false when the entry has no table.
  bool getInsulationName(std::string& name) const;
  // Kelvin from the "RohrListe" row of the dimension; -1.0 without row or value.
  double getMaxTemperature() const;
  double getMinTemperature() const;
  // In m, from the drawing (connection points of a rigid pipe, the vertex chain of a flexible one).
  float getDrawnLength() const;
  // Mode 0 by the settings, 1 the drawing's, 2 the entered one.
  float getLength(int mode) const;
  float getHeight(int mode) const;
  const pt::CPipeSeries* resolveSeries();
  // The bar length of the pipe system's "Rohr" table for the series; false when there is none.
  static bool getCouplingLength(const pt::CPipeSeries* series, const CRohrNetzSystem* system, float& length);
  // Writes the 26-byte header into the data block (a longer block keeps its length).
  bool storeHeader();
  // Re-reads the 26-byte header alone from the block (value code 60).
  bool readHeader();

  float manualLength = 0;
  float manualHeight = 0;
  uint8_t spare[4] = {};
  int16_t insulationKind = 0;
  int16_t heightMode = 0;
  int16_t lengthMode = 0;
  char insulationCode[8] = {};
  float roughness = 0;
  uint16_t seriesId = 0;
  int32_t isFlexible = 0;
  HzRohrDimension dimension;
  int32_t usePrintLanguage = 0;
  const pt::CPipeSeries* series = nullptr;  // not owned

 private:
  void encodeHeader(uint8_t* bytes) const;
  void decodeHeader(const uint8_t* bytes, int size);
  // The size PipeTables fills for the request (its DN into filledDn); PipeTables' code.
  int lookupSize(int requestedDn, int direction, int* filledDn = nullptr);
};

// The module string 15227 with the DN ("DN %d" while the language module has none).
std::string hzDnText(int dn);
// Couplings of a pipe length in bars: none while the bar is longer, else the bars rounded half up.
int hzCouplingCount(float quantity, float barLength);

// Copies a size of the pipe tables into a dimension record (its article keys as database handles).
void hzApplySizeEntry(const pt::CPipeSizeEntry& entry, HzRohrDimension& dimension);

// The held "Marvek" block of a data list: its length, its bytes; and writing a block in its place
// (chunks of at most 127 bytes behind the application's other items).
int hzStoredBlockLength(const RESBUFCLASS* list);
bool hzReadStoredBlock(const RESBUFCLASS* list, std::vector<uint8_t>& bytes);
bool hzWriteStoredBlock(RESBUFCLASS* list, const std::vector<uint8_t>& bytes);

}  // namespace heating
