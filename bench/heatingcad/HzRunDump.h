/*
 * Writes one calculated system as plain text, a leading letter telling the kind of record.
 * hzDumpFile turns a case name into a path, or into an empty string that hzDumpRun cannot open and
 * so skips. hzDumpRun walks the segments with their components, then the flow paths, the summary,
 * the messages and the result lines; hzDumpValues completes the line its caller began. Records
 * come in the order of the system's own containers, so a changed order shows up as a difference
 * too.
 */
#pragma once
// The records a heating calculation run leaves, written out to compare two builds to the bit: every
// segment's, flow path's and component's values (floats in hexadecimal), the run summary, its text
// lines and the messages. With MVK_HZ_OUT=<folder> the run benchmarks write one file per case.
#include "HzBerechnungsWerte.h"
#include "HzNetModel.h"
#include "ReportUtil.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Starts with a space and ends the line itself, so the caller prints its prefix without a line
// break. The order of the values is the file format: changing it makes older outputs incomparable.
inline void hzDumpValues(std::FILE* out, const HzBerechnungsWerte& v) {
  const float floats[] = {v.heatFlow,
                          v.massFlow,
                          v.value2,
                          v.length,
                          v.height,
                          v.value6,
                          v.innerDiameter,
                          v.area,
                          v.temperature,
                          v.supplyTemperature,
                          v.returnTemperature,
                          v.velocity,
                          v.roughness,
                          v.rValue,
                          v.dpFriction,
                          v.kv,
                          v.dpValve,
                          v.zeta,
                          v.dpSingle,
                          v.dpApparatus,
                          v.value21};
  std::fprintf(out, " %d %d %u %d %u", v.dn, v.dn2, v.flag, v.side, v.value24);
  // A float widens to double exactly and %a prints it without rounding, so a difference in the
  // last bit still shows in the text.
  for (float f : floats) std::fprintf(out, " %a", static_cast<double>(f));
  std::fputc('\n', out);
}

inline void hzDumpRun(heating::mvkNetAnlage& system, const std::string& file) {
  std::FILE* out = std::fopen(file.c_str(), "w");
  if (!out) return;
  for (heating::mvkNetTeilstrecke* segment : system.teilstrecken) {
    std::fprintf(out, "S %d %d %a", segment->number, segment->regelEbene,
                 static_cast<double>(segment->extraZeta));
    hzDumpValues(out, segment->calcValues);
    for (heating::mvkNetBauteil* component : segment->bauteile) {
      std::fprintf(out, " C %d %u", component->number, component->typeCode);
      // A component without calculated values still gets its line, ended here, so the next record
      // does not run into it.
      if (component->calcValues)
        hzDumpValues(out, *component->calcValues);
      else
        std::fputc('\n', out);
    }
  }
  for (heating::mvkNetFliessweg* path : system.fliesswege) {
    // An end component number of -1 marks a path that has none.
    std::fprintf(out, "P %d %zu %d", path->number, path->teilstrecken.size(),
                 path->endBauteil ? path->endBauteil->number : -1);
    hzDumpValues(out, path->calcValues);
  }
  const heating::HzAnlageSummary& s = system.summary;
  std::fprintf(out, "A %d %d %d %d %a %a %a %a %a\n", s.criticalPath, s.pathCount, s.segmentCount,
               s.componentCount, static_cast<double>(s.criticalLoss), static_cast<double>(s.totalLength),
               s.volume, s.highest, s.lowest);
  mvkReportUtil& messages = *system.getReportList();
  for (size_t i = 0; i < messages.getCount(); ++i)
    std::fprintf(out, "M %d %d %s\n", messages.getAt(i).level, messages.getAt(i).number1,
                 messages.getAt(i).text.c_str());
  for (const std::string& line : *system.getResultLines()) std::fprintf(out, "R %s\n", line.c_str());
  std::fclose(out);
}

// The file a case writes into MVK_HZ_OUT, empty when it is not set.
inline std::string hzDumpFile(const std::string& name) {
  // An empty variable counts as unset. The folder has to exist already, since nothing here creates
  // it.
  const char* folder = std::getenv("MVK_HZ_OUT");
  return folder && *folder ? std::string(folder) + "/" + name + ".txt" : std::string();
}
