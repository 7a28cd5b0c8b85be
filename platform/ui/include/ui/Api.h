#pragma once

// Symbols the platform/ui library offers to the deliverables.
#define UI_API __attribute__((visibility("default")))
