#pragma once

// Symbols the platform/os library offers to the deliverables.
#define OS_API __attribute__((visibility("default")))
