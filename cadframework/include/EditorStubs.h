#pragma once
// Stand-ins for the CAD editor, which the host of the CAD modules does not have: calls report failure
// (RTERROR) and change nothing, as their callers expect.

#include "BasePoint.h"
#include "cad/Database.h"
#include "cad/Status.h"

#include <string>
#include <utility>

// Any editor call (commands, picks, input, temporary vectors, system variables): RTERROR.
template <class... Args>
int CadEditorCallStub(Args&&...) {
  return cad::RTERROR;
}
// An entity call with the two RTSHORT result buffers of an ADS entity object: RTERROR as well.
template <class... Args>
int editorEntityCallStub(Args&&... args) {
  return CadEditorCallStub(std::forward<Args>(args)...);
}
// Where a caller goes on only after an editor call succeeded.
inline int CadEditorCallStubOk() {
  return cad::RTNORM;
}

// The one editor query that succeeds: the view plane is the world XY plane.
inline int CadEditorViewPlane(mvkBasePoint3d& origin, mvkBasePoint3d& normal) {
  origin.set(0, 0, 0);
  normal.set(0, 0, 1);
  return cad::RTNORM;
}

// Holder of a system variable's value around editor calls: construction zeroes it, nothing is read,
// set or restored, so every value read through it is 0 or the empty text.
class CSysVarGuard {
 public:
  CSysVarGuard(const char* name, int resultType, int flag)
      : name_(name ? name : ""), type_(resultType), flag_(flag) {}
  CSysVarGuard(const char* name, int resultType, int flag, double) : CSysVarGuard(name, resultType, flag) {}
  CSysVarGuard(const char* name, int resultType, int flag, const char*)
      : CSysVarGuard(name, resultType, flag) {}
  double realValue() const { return 0; }
  int intValue() const { return 0; }
  const std::string& stringValue() const { return text_; }
  const std::string& name() const { return name_; }
  int type() const { return type_; }
  int flag() const { return flag_; }

 private:
  std::string name_;
  int type_;
  int flag_;
  std::string text_;
};

// Set up by dialogs before they would let the user pick in the drawing; it only keeps its fields.
struct CWndPickGuard {
  CWndPickGuard(void* window, int flag) : window(window), flag(flag) {}
  void* window;
  int flag;
};

// No break can be requested without an editor.
inline bool userBreak() {
  return false;
}

// True when the point lies strictly inside the rectangle in x and y; the corners are taken as given.
inline bool IsPointInRect2d(const mvkBasePoint3d& p, const mvkBasePoint3d& lowerLeft,
                            const mvkBasePoint3d& upperRight) {
  return lowerLeft.x < p.x && p.x < upperRight.x && lowerLeft.y < p.y && p.y < upperRight.y;
}

// Deletes an entity through Sketchport; RTNORM on success, else RTERROR.
int deleteEntity(cad::ObjectId id);
