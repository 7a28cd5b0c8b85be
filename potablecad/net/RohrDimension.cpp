/*
 * Holds a pipe's dimension and, as a chain of owned records, that of a pipe lying inside it.
 * Copies take the whole chain along, and flow area and hydraulic diameter allow for the inner pipe
 * when the configuration uses it.
 */
#include "RohrDimension.h"

#include "Config1988.h"

#include <numbers>

RohrDimension::~RohrDimension() = default;

RohrDimension::RohrDimension(const RohrDimension& other) {
  *this = other;
}

RohrDimension& RohrDimension::assign(const RohrDimension& other) {
  if (this == &other) return *this;
  // Values already there are not written, so their cache lines stay clean.
  if (fixed != other.fixed || dn != other.dn || !sameBits(innerDiameter, other.innerDiameter) ||
      !sameBits(outerDiameter, other.outerDiameter) || !sameBits(roughness, other.roughness)) {
    fixed = other.fixed;
    dn = other.dn;
    innerDiameter = other.innerDiameter;
    outerDiameter = other.outerDiameter;
    roughness = other.roughness;
  }
  if (other.inner_)
    setInner(*other.inner_);
  else if (inner_)
    freeInner();
  return *this;
}

// Zeroes each record of the chain but keeps the inner ones allocated, so isInliner answers as
// before.
void RohrDimension::clear() {
  for (RohrDimension* record = this; record; record = record->inner_.get()) {
    record->fixed = false;
    record->dn = 0;
    record->innerDiameter = 0;
    record->outerDiameter = 0;
    record->roughness = 0;
  }
}

void RohrDimension::freeInner() {
  // Unlinked one by one, so a long chain is not freed by recursion.
  std::unique_ptr<RohrDimension> rest = std::move(inner_);
  while (rest) rest = std::move(rest->inner_);
}

void RohrDimension::setInner(const RohrDimension& inner) {
  if (&inner == inner_.get()) return;
  if (!inner_) inner_ = std::make_unique<RohrDimension>();
  *inner_ = inner;
}

namespace {

bool rohrDimensionHasAnnulus(const RohrDimension& record) {
  const RohrDimension* inner = record.getInner();
  // An inner pipe as wide as the outer one or wider leaves no gap, and the full bore is used
  // instead.
  return inner && getC1988Config().inlinerZirkulation != 0 && inner->outerDiameter < record.innerDiameter;
}

}  // namespace

double RohrDimension::getFlowArea() const {
  const double quarterPi = std::numbers::pi / 4;
  if (rohrDimensionHasAnnulus(*this))
    return quarterPi * (innerDiameter * innerDiameter - inner_->outerDiameter * inner_->outerDiameter);
  return quarterPi * innerDiameter * innerDiameter;
}

// For a ring, four times the area over the wetted perimeter comes down to the difference of the
// diameters: 26 and 12 give 14.
double RohrDimension::getHydraulicDiameter() const {
  return rohrDimensionHasAnnulus(*this) ? innerDiameter - inner_->outerDiameter : innerDiameter;
}

bool RohrDimension::isInliner() const {
  return inner_ && getC1988Config().inlinerZirkulation != 0;
}
