#pragma once

// Symbols the platform/gfx library offers to the deliverables.
#define GFX_API __attribute__((visibility("default")))
