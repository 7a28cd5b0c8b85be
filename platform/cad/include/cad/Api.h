#pragma once
// Symbols the platform/cad library offers to the CAD modules.
#define CAD_API __attribute__((visibility("default")))
