// Solves each ".inp" named on the command line with the network toolkit and prints one JSON line per
// file: the median wall and processor time of Project.solveH over the runs, and every pipe's flow
// (l/s) and head loss (m).
import { Project, Workspace, CountType, LinkProperty } from "epanet-js";
import fs from "fs";
import path from "path";

const runs = Number(process.env.EPANET_RUNS || 11);
const ws = new Workspace();
await ws.loadModule();
for (const file of process.argv.slice(2)) {
  const name = path.basename(file);
  ws.writeFile(name, fs.readFileSync(file, "utf8"));
  const times = [];
  const cpu = [];
  let links = {};
  // One run first, untimed: the engine's code is compiled on its first use.
  for (let run = -1; run < runs; ++run) {
    const model = new Project(ws);
    model.open(name, "report.rpt", "out.bin");
    const start = performance.now();
    const startCpu = process.cpuUsage();
    model.solveH();
    const used = process.cpuUsage(startCpu);
    if (run >= 0) {
      times.push(performance.now() - start);
      cpu.push((used.user + used.system) / 1000);
    }
    if (run === 0) {
      const count = model.getCount(CountType.LinkCount);
      for (let i = 1; i <= count; ++i)
        links[model.getLinkId(i)] = [model.getLinkValue(i, LinkProperty.Flow),
                                     model.getLinkValue(i, LinkProperty.Headloss)];
    }
    model.close();
  }
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(JSON.stringify({ file: name, ms: median(times), cpu_ms: median(cpu), links }));
}
