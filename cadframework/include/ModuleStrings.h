#pragma once
// The module's string resources, loaded while its language resources are current: what the engines of a
// CAD module read without a dialog.

#include <string>

// Loads a string resource while the module's language resources are current.
bool mvkLoadString(std::string& text, unsigned id);
// The string in a module-wide buffer of 1024 characters (at most 1023 bytes copied, never cutting a
// UTF-8 character); null for a missing or empty string. Every call overwrites the buffer.
const char* mvkLoadStringBuffer(unsigned id);
