#pragma once

#define MODELCORE_API __attribute__((visibility("default")))
