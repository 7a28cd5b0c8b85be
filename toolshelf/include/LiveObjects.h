#pragma once
// A process-wide list of live objects by kind. The static framework linked into each module keeps its
// own copy of its state, so objects that other modules must find (a module's exports object) are
// listed here, in the one shared library they all link. Objects add themselves when made and remove
// themselves when destroyed; nothing here owns them.

#include "ToolshelfApi.h"

#include <vector>

namespace mvk {

TOOLSHELF_API void addLiveObject(const char* kind, void* object);
TOOLSHELF_API void removeLiveObject(const char* kind, void* object);
// The live objects of a kind, oldest first.
TOOLSHELF_API std::vector<void*> liveObjects(const char* kind);

}  // namespace mvk
