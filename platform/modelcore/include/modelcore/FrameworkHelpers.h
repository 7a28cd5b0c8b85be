#pragma once
// The layer framework's definition of the layer-name parts: how long a key of each part may be.

#include "modelcore/Api.h"

class MODELCORE_API FrameworkHelpers {
 public:
  // The longest key of a layer-name part by its letter ('E' storeys); 0 for a letter the framework
  // does not define.
  static int GetMaxLayerKeyLength(char part);
  // Changes a part's definition (a length of 0 or less drops the part); returns the former length.
  static int SetMaxLayerKeyLength(char part, int length);
};
