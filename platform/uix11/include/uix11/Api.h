#pragma once

// Symbols the on-screen host offers to programs.
#define UIX11_API __attribute__((visibility("default")))
