#pragma once
// A straight segment of the drawing, bound to the line (or lightweight polyline) it was read from or
// drawn as. End index 0 is the start, 1 the end.

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

class CLineSeg {
 public:
  CLineSeg() = default;
  CLineSeg(const cad::Point3d& start, const cad::Point3d& end) : start_(start), end_(end) {}

  static int OtherEnd(int index) { return index == 0 ? 1 : index == 1 ? 0 : -1; }
  bool IsCloserToEnd(const cad::Point3d& p) const { return p.distanceTo(end_) <= p.distanceTo(start_); }
  // The start for 0, the end for 1, else a point at the origin.
  const cad::Point3d& GetPoint(int index) const;
  const cad::Point3d& GetPointAlt(int index) const;
  void SetPoint(int index, const cad::Point3d& p);
  void Reverse();
  // 0 when p is the start within the tolerance, 1 when it is the end, else -1.
  int EndAt(const cad::Point3d& p, double tolerance) const;
  cad::Vector3d GetDirection() const;
  struct LineSeg3d {
    cad::Point3d start, end;
  };
  LineSeg3d AsLineSeg3d() const { return {start_, end_}; }

  // Creates a line from start to end on the layer and keeps its id; nothing (the null id) when start
  // and end are equal.
  cad::ObjectId Draw(cad::ObjectId layerId);
  bool WriteToLine(cad::ObjectId id) const;
  bool Update() const { return WriteToLine(id_); }
  // As WriteToLine, a lightweight polyline taking the start at its first vertex, the end at its last.
  bool WriteToEntity(cad::ObjectId id) const;
  bool UpdateEntity() const { return WriteToEntity(id_); }
  // From a line; otherwise both points become the origin, the id null, and the result false.
  bool ReadFromLine(cad::ObjectId id);
  // From a line or a lightweight polyline's first and last vertex; false and unchanged otherwise.
  bool ReadFromEntity(cad::ObjectId id);
  cad::ObjectId GetLayerId() const;

  cad::ObjectId id() const { return id_; }

 private:
  cad::Point3d start_, end_;
  cad::ObjectId id_;
};

bool IsNearlyZero(double value, double tolerance);
// low - tolerance < value < high + tolerance.
bool IsBetweenTol(double low, double high, double value, double tolerance);

struct SchemeRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
void orderRect(SchemeRect& rect);
int compareInts(int a, int b);
// 1 when a > b, else -1 (sorts ascending).
int compareDoublesAscending(double a, double b);
// Whether x lies within the segment's x range (1e-10 tolerance).
bool IsWithinXSpan(double x, const CLineSeg& line);
// Turns the line to run from its lower to its higher x.
void OrientLineLeftToRight(cad::ObjectId id);
