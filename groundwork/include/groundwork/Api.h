#pragma once

// Symbols the project library offers to the desktop program.
#define GW_API __attribute__((visibility("default")))
