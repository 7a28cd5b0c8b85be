#pragma once

#include "NumString.h"
#include "ToolshelfApi.h"
#include "ui/Dialog.h"

// Dialog data exchange of numbers that accepts ',' as the decimal point, and of numeric expression
// texts (CNumString).
TOOLSHELF_API void DDX_BFText(ui::CDataExchange* dx, int id, float& value);
TOOLSHELF_API void DDX_BFText(ui::CDataExchange* dx, int id, double& value);
// An empty text reads as 0.0; otherwise the framework's double exchange decides.
TOOLSHELF_API void DDX_TextEx(ui::CDataExchange* dx, int id, double& value);
TOOLSHELF_API void DDX_NumiString(ui::CDataExchange* dx, int id, CNumString& value);
TOOLSHELF_API void DDX_CBNumfString(ui::CDataExchange* dx, int id, CNumString& value);
TOOLSHELF_API void DDX_CBNumiString(ui::CDataExchange* dx, int id, CNumString& value);
