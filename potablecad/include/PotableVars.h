#pragma once
// The module's settings service: the application object's, and until it makes one a service that
// follows the working drawing.

class MARVEKVARS;

MARVEKVARS& getPotableVars();
