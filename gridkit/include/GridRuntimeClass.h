#pragma once

#include "GridkitApi.h"

#include <memory>

namespace ui {
class CWnd;
}
class CMvkGridCtrl;

// The grid's run-time class record, as ordinal 334 gives it: what a caller needs to recognise a
// grid among its controls and to have the library make one.
struct CGridRuntimeClass {
  const char* className;      // "CMvkGridCtrl"
  int objectSize;             // sizeof(CMvkGridCtrl)
  const char* baseClassName;  // "CWnd"
  // A new grid without a window; the caller owns it.
  std::unique_ptr<CMvkGridCtrl> (*createObject)();
  // Whether a window object is a grid (of this class or one derived from it); false for null.
  bool (*isKindOf)(const ui::CWnd* wnd);
};

// The record (ordinal 334).
GRIDKIT_API const CGridRuntimeClass* GetGridRuntimeClass();
