#pragma once
// The medium object of a network module (the pipe tables' pipe-table manager): the properties of the
// fluid of the drawing's medium file, read through CFluidData and answered at a temperature in kelvin,
// interpolated along straight lines between the file's rows and clamped to their range.

#include <memory>
#include <string>

class CFluidData;

class CPipeMedium {
 public:
  CPipeMedium();
  ~CPipeMedium();
  CPipeMedium(const CPipeMedium&) = delete;
  CPipeMedium& operator=(const CPipeMedium&) = delete;

  // Reads a medium file (either form); non-zero when it holds at least one row. A file that does not
  // load leaves the medium loaded before as it was.
  int LoadMediumFile(const std::string& path);
  // The number of media held: 1 once a file loaded, else 0.
  int GetMediumCount() const;
  // kg/m³.
  double GetDensity(double kelvin) const;
  // J/(kg K); the files give kJ/(kg K).
  double GetHeatCapacity(double kelvin) const;
  // m²/s.
  double GetViscosity(double kelvin) const;
  // The medium table's rows: their number, the temperatures (°C) of the first and the last row; 0
  // without rows.
  int GetRowCount() const;
  double GetFirstRowTemperature() const;
  double GetLastRowTemperature() const;
  // The file loaded last and its medium's name; empty before.
  const std::string& GetPath() const { return path_; }
  std::string GetDisplayName() const;

 private:
  std::unique_ptr<CFluidData> fluid_;
  std::string path_;
};
