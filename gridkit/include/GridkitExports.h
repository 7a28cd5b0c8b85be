#pragma once

#include "GridColor.h"
#include "GridkitApi.h"

#include <cstdint>

// Gridkit's operations as other deliverables bind them: by ordinal, member operations as plain
// functions taking the object first. The table "mvkOrdinalExports" lists them all.
extern "C" {
// 300-327: the colour object.
GRIDKIT_API bool glColor_hasBookName(const glColor* c);                  // 300
GRIDKIT_API bool glColor_hasColorName(const glColor* c);                 // 301
GRIDKIT_API int glColor_acceptArgument(const glColor* c, int argument);  // 306 308 313 314 315 317 325
GRIDKIT_API int glColor_acceptNothing(const glColor* c);                 // 307 309
GRIDKIT_API uint8_t glColor_blue(const glColor* c);                      // 310
GRIDKIT_API uint8_t glColor_green(const glColor* c);                     // 311
GRIDKIT_API uint8_t glColor_red(const glColor* c);                       // 312
GRIDKIT_API int glColor_acceptThree(const glColor* c, int, int, int);    // 316
GRIDKIT_API uint32_t glColor_color(const glColor* c);                    // 318
GRIDKIT_API bool glColor_answerTrue(const glColor* c);                   // 319-324 326
GRIDKIT_API void glColor_destroy(glColor* c);                            // 327
}

// The ordinals the library exports, in ascending order (for enumeration).
GRIDKIT_API const os::OrdinalExport* GridkitOrdinalTable();
