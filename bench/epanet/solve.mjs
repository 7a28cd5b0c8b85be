// Solves each ".inp" named on the command line with the network toolkit and prints one JSON line per
// file: the median wall time of Project.solveH over the runs, and every pipe's flow (l/s) and head
// loss (m).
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
  let links = {};
  // One run first, untimed: the engine's code is compiled on its first use.
  for (let run = -1; run < runs; ++run) {
    const model = new Project(ws);
    model.open(name, "report.rpt", "out.bin");
    const start = performance.now();
    model.solveH();
    if (run >= 0) times.push(performance.now() - start);
    if (run === 0) {
      const count = model.getCount(CountType.LinkCount);
      for (let i = 1; i <= count; ++i)
        links[model.getLinkId(i)] = [model.getLinkValue(i, LinkProperty.Flow),
                                     model.getLinkValue(i, LinkProperty.Headloss)];
    }
    model.close();
  }
  times.sort((a, b) => a - b);
  console.log(JSON.stringify({ file: name, ms: times[Math.floor(times.length / 2)], links }));
}
