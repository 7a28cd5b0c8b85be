#pragma once

// Radiator catalogues from BDH-2 exchange files ("HK.DAT"): the import into a record's tables and
// the catalogue of concrete radiators with their outputs at 70/55/20 °C.

#include "ArticleDb.h"
#include "ArticleDbApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Asks for a BDH-2 file in the open dialog (template 327) and imports it into the current record.
ARTICLEDB_API void MatImportBdh();
// Imports a BDH-2 file into the current record; false when the file cannot be read.
ARTICLEDB_API bool MatImportBdhFile(const char* path);
// The manufacturer name and creation date ("06-1998") the file dialog previews.
ARTICLEDB_API void MatPreviewBdh(const char* path, std::string& manufacturer, std::string& date);

class CHeizkKatalog;

// An element record of a series: the element row of its table.
class ARTICLEDB_API CHeizkEldaten {
 public:
  int32_t values[3] = {};       // columns 0 to 2; 2 is the element length
  std::string designation;      // column 3
  double reals[6] = {};         // columns 4 to 9; 4 the nominal output (90/70/20 °C), 5 the exponent
  int32_t more[3] = {};         // columns 10 to 12; reduced length, reduction in percent, value 12
  std::string baseOrderNumber;  // column 13
  std::string text14;           // column 14
};

// A series (model line) of one manufacturer.
class ARTICLEDB_API CHeizkBaureihe {
 public:
  CHeizkBaureihe() = default;
  virtual ~CHeizkBaureihe();
  CHeizkBaureihe(const CHeizkBaureihe&) = delete;
  CHeizkBaureihe& operator=(const CHeizkBaureihe&) = delete;

  std::string name;
  int32_t codeLetter = 0;
  int32_t kindLetter = 0;  // 'M' per metre, 'S' per section, 'E' fixed, any other per radiator
  double values[4] = {};
  std::string texts[8];
  std::vector<int16_t> lengths;
  bool lengthTriples = false;  // lengths are (first, last, step)
  std::vector<std::unique_ptr<CHeizkEldaten>> elements;
  std::vector<std::string> orderTexts;         // "Bestellg1t1"
  std::vector<std::string> orderPlaceholders;  // "Bestellg1t2"
  std::vector<std::string> orderCodes;         // "Bestellg2"
  CMatTableBody* table = nullptr;
  MATHANDLE key = 0;

  // Reads the series row (row 0 under the key) of a "DA-HK-10" table.
  void ReadRow(CMatTableBody* rowTable, MATHANDLE rowKey);
};

// One radiator of the catalogue.
class ARTICLEDB_API CmvkHeizkoerper {
 public:
  uint32_t orderHandle = 0;
  std::string designation;
  int32_t status = 0;
  int32_t length = 0;
  int32_t value0 = 0;
  int32_t value1 = 0;
  int32_t elementLength = 0;
  double nominalOutput = 0;
  double threeValues[3] = {};
  std::string orderNumber;
  int32_t reducedLength = 0;
  int32_t reduction = 0;
  int32_t value12 = 0;
  double exponent = 0;
  int32_t kindLetter = 0;
  std::string seriesName;
  double returnTemperature = 0;
  int32_t output = 0;
  double massFlow = 0;
  CHeizkKatalog* owner = nullptr;

  std::string& GetName(std::string& out) const;
  int32_t GetValue1() const { return value1; }
  int32_t GetLength() const { return length; }
  int32_t GetValue0() const { return value0; }
  double GetReserved() const { return 0.0; }

  // Output (W) and mass flow (kg/h) at 70/55/20 °C.
  void ComputeOutput();
};

class ARTICLEDB_API CHeizkKatalog : public CHeizkBaureihe {
 public:
  // Appends one series per series table of "BDH2" of the handle's record.
  void LoadSeriesList(MATHANDLE recordHandle);
  // Builds the radiators of a series table (added to those already held).
  CHeizkKatalog* LoadSeries(CMatTableBody* series);
  CmvkHeizkoerper* GetHeizkoerper(int index) const;

  std::vector<std::unique_ptr<CmvkHeizkoerper>> radiators;
  std::string texts3[3];
  std::vector<std::unique_ptr<CHeizkBaureihe>> seriesList;

 private:
  void BuildOrderNumber(CmvkHeizkoerper& radiator, const CHeizkEldaten& element) const;
};

ARTICLEDB_API CHeizkKatalog& MatGetHeizkKatalog();
