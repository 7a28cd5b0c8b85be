#pragma once

#include "DataTree.h"

#include <memory>
#include <string>
#include <string_view>

// The VDI 3805 record form of a tree, used by the tree file reader and writer for ".vdi" files.
namespace vdi {

// The tree of a VDI 3805 file's text; null when the text does not start with a 010 record.
std::unique_ptr<CNode> Import(const std::string& text);
// The record lines of a tree.
std::string Export(const CNode& root);

}  // namespace vdi

bool HasVdiExtension(const char* path);

// The pooled copy of an item name: items of the same name share it (process-wide, never freed).
const std::string& InternTreeName(std::string_view name);
