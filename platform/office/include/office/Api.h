#pragma once

// Symbols the platform/office library offers.
#define OFFICE_API __attribute__((visibility("default")))
