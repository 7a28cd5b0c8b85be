#include "ToolshelfApi.h"
