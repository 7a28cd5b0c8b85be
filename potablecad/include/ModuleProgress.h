#pragma once
// The progress the engine's long runs report (the capture, the calculation, the material
// determination): the module's windows put their wait message behind it at start-up
// (installPotableWindows, shell/); without it a run shows nothing.

#include <memory>
#include <string>

class ZirkSimulationProgress;

class ModuleProgress {
 public:
  virtual ~ModuleProgress() = default;
  virtual void setText(const std::string& text) = 0;
  virtual void setPercent(int percent) = 0;
  // Shows the progress over the program's main window.
  virtual void show() = 0;
  virtual void hide() = 0;
  // Redraws the drawing and gives the user a moment to see it.
  virtual void showDrawing() = 0;
  // What the circulation calculation hands each simulation run it starts (ZirkSimulation.h): the
  // window of the simulation; null for none.
  virtual ZirkSimulationProgress* simulation() = 0;
};

// Replaces the module's progress (null removes it).
void setModuleProgress(std::unique_ptr<ModuleProgress> progress);
// The module's progress; null while none is installed.
ModuleProgress* getModuleProgress();
