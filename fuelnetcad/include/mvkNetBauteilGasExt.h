#pragma once
// What every gas component carries beyond the general component: its pipe series and selected size
// (records of the container's pipe tables, not owned), the pipe data taken from them, the passive
// protection and the segment data each component stores for its segment.

#include <cstdint>
#include <string>

class CRohrNetzSystem;
class mvkDbXDataFiler;

namespace pt {
class CPipeSeries;
struct CPipeDimension;
}  // namespace pt

namespace fuelnet {

class mvkNetBauteilGasExt {
 public:
  mvkNetBauteilGasExt() = default;
  virtual ~mvkNetBauteilGasExt() = default;

  // The items of the filer's record kind: 2 the third text; 9 passive protection, second and first
  // text; 3 fixed DN, 90° and 45° bends, series index; others none. The status of the last item, 0
  // when there is none.
  virtual int readData(mvkDbXDataFiler& filer);
  virtual int writeData(mvkDbXDataFiler& filer);

  // The series of the index's additional pipe system, else of the default text of the component's
  // kind; stored as the component's series (null when none).
  pt::CPipeSeries* getRohrreihe();
  bool hasDimension(int dn) const;
  // The first available size of that DN becomes the selected size with its diameters; false (nothing
  // changed) without series or such a size.
  bool selectDimension(int dn);
  // False without pipe tables; otherwise whether a series was found (roughness from it, else 0).
  bool updateRohrreihe();
  // The series' pipe-system data for the medium "Gas"; null without series or system table.
  CRohrNetzSystem* getSystemArtikelSet();
  std::string getRohrreiheName() const;
  const pt::CPipeDimension* getSizeRecord() const { return selectedSize; }
  std::string getSizeArtikelText() const;
  std::string getRefZetaName() const;

  pt::CPipeSeries* pipeSeries = nullptr;
  uint8_t flexible = 0;
  int32_t nominalSize = 0;
  double roughness = 0.0;      // m
  double outerDiameter = 0.0;  // m
  double innerDiameter = 0.0;  // m
  const pt::CPipeDimension* selectedSize = nullptr;
  int32_t pipeSeriesIndex = -1;  // into the container's additional pipe systems; -1 the default
  std::string firstText;
  std::string secondText;
  std::string thirdText;
  int32_t passiveProtection = 0;
  int32_t fixedNominalSize = 0;
  int32_t bends45 = 0;
  int32_t bends90 = 0;
};

// A pass keeping segment results starts (true) or ends (false): the rows of sizes found while such a
// pass lasts are kept until the next start or end (`GasErgebnisseBehalten` calls it).
void gasGroessenZeilenBehalten(bool keeping);

}  // namespace fuelnet
