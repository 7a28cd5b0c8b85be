#pragma once
// What SchemeCad exports to the desktop modules: the scheme records, the scheme object, its project-node
// functions and the interface object. Classes whose run-time type a module casts to are exported
// from both sides.

#define SCHEMECAD_API __attribute__((visibility("default")))
