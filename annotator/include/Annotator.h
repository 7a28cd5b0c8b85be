#pragma once
// Annotator's exports: label printing for print data of a calling program. Each opens the label
// choice and returns when it closes; the data stay the caller's. folders: the folders of the label
// files, the first the main folder (null: the current folder, no main folder).

#include "ProNode.h"
#include "ToolshelfApi.h"

#include <string>
#include <vector>

class CNode;

MVK_EXPORT void Annotator(const std::vector<std::string>* folders, CProNodeBase* data);
// The same for a Toolshelf data tree (converted for the call); a null tree does nothing.
MVK_EXPORT void Annotator2(const std::vector<std::string>* folders, CNode* tree);

// The bracket tree of a data tree: node names, children, every leaf as an attribute.
ProNodePtr ProNodeFromTree(const CNode& tree);
using AnnotatorFn = void (*)(const std::vector<std::string>*, CProNodeBase*);
