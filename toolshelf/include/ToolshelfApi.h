#pragma once

// Symbols Toolshelf offers to the other deliverables. The module convention is compiled into other
// deliverables too; there the linker hides these symbols again (each keeps its own copy).
#define TOOLSHELF_API __attribute__((visibility("default")))

// The plain functions of the module convention every loadable deliverable exports by name.
#define MVK_EXPORT extern "C" __attribute__((visibility("default")))
