#pragma once
// What the drawing asks of SchemeCad's service object (VxUiInterface.h) apart from its windows: the
// desktop pipe-network modules registered per net type, the consumption units' drawn entities, the
// warnings shown to the user (in the planner's message box, which the planner hands in) and the lines
// for the desktop's check log (which the desktop module hands in through the service object).

#include <string>

class CBqRnModuleExports;
class CStrangSchema;
class CVxRnModuleExports;

// Net types 0 to 2; another net type is ignored. A null module unregisters.
void RegisterSchemeModule(CBqRnModuleExports* module, int netType);
CBqRnModuleExports* RegisteredSchemeModule(int netType);
// The registered module's exports object; null without one.
CVxRnModuleExports* RegisteredSchemeExports(int netType);

// Each consumption unit's entities anew: the drawn blocks of the symbols that name the unit.
void AssignConsumUnitEntities(CStrangSchema& scheme);

// Shows a warning to the user through the sink the planner set (nothing shows before it is set).
using SchemeWarningSink = void (*)(const std::string& text);
void SetSchemeWarningSink(SchemeWarningSink sink);
void ShowSchemeWarning(const std::string& text);

// A line for the desktop's check log through the sink the desktop module set (nothing before it is
// set); null unsets.
using SchemeCheckLogSink = void (*)(const std::string& text);
void SetSchemeCheckLogSink(SchemeCheckLogSink sink);
SchemeCheckLogSink GetSchemeCheckLogSink();
void PostSchemeCheckLog(const std::string& text);
