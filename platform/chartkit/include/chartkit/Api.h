#pragma once

// Symbols the chart library offers to the modules.
#define CHARTKIT_API __attribute__((visibility("default")))
