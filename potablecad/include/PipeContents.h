#pragma once
// The pipe-content summary of a network: length and water volume per pipe series and nominal size.

#include <cstdint>
#include <string>
#include <vector>

class PipeContents {
 public:
  struct Row {
    std::string name;          // the pipe series
    int32_t dimensionKey = 0;  // the nominal size
    double length = 0;         // m
    double volume = 0;         // m³
  };

  void reset();
  // Adds a run of pipe; one of no length or no flow area adds nothing.
  void add(double length, double flowArea, int32_t dimensionKey, const std::string& name);
  // Orders the rows by name, then size, and sums them up.
  void close();

  const std::vector<Row>& rows() const { return rows_; }
  double totalLength() const { return totalLength_; }
  double totalVolume() const { return totalVolume_; }
  bool isClosed() const { return closed_; }

 private:
  std::vector<Row> rows_;
  double totalLength_ = 0;
  double totalVolume_ = 0;
  bool closed_ = false;
};
