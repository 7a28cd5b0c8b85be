#pragma once
// The dimension record of a component or pipe segment: nominal size, diameters and the chain of inner
// records (the inner pipe of a pipe-in-pipe circulation), which the record owns.

#include "SameBits.h"

#include <cstdint>
#include <memory>

class RohrDimension {
 public:
  RohrDimension() = default;
  ~RohrDimension();
  // Copies the values and the inner chain: a target without inner record gets one, a source without
  // one frees the target's.
  RohrDimension(const RohrDimension& other);
  // The calculation hands a segment's size to its components again and again: a record without inner
  // records that holds the values already is left as it is (its cache line stays clean), inline.
  RohrDimension& operator=(const RohrDimension& other) {
    if (!inner_ && !other.inner_ && fixed == other.fixed && dn == other.dn &&
        sameBits(innerDiameter, other.innerDiameter) && sameBits(outerDiameter, other.outerDiameter) &&
        sameBits(roughness, other.roughness))
      return *this;
    return assign(other);
  }

  // Zeroes the values of this record and of every inner record; the chain stays.
  void clear();
  void freeInner();
  RohrDimension* getInner() const { return inner_.get(); }
  // Creates the inner record (cleared) when missing and copies the given record into it.
  void setInner(const RohrDimension& inner);
  // The free cross-section in m² (less the inner pipe with pipe-in-pipe circulation on).
  double getFlowArea() const;
  // The inner diameter, less the inner pipe's outer diameter with pipe-in-pipe circulation on (m).
  double getHydraulicDiameter() const;
  // Pipe-in-pipe circulation on and an inner record present.
  bool isInliner() const;

  bool fixed = false;        // the size was fixed in the drawing
  int32_t dn = 0;            // nominal size
  double innerDiameter = 0;  // m
  double outerDiameter = 0;  // m
  double roughness = 0;      // m, from the pipe table

 private:
  RohrDimension& assign(const RohrDimension& other);

  std::unique_ptr<RohrDimension> inner_;
};
