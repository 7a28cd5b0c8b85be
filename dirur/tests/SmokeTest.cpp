#include "SmallViews.h"

#include <gtest/gtest.h>
