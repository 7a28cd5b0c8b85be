// Solves each ".inp" named on the command line with the network toolkit and prints one JSON line per
// file: the median wall and processor time of Project.solveH over the runs (and each run's), the same of
// the solve alone (initH with fresh flows and runH on hydraulics opened once), the first solveH of the
// file, the solve's hydraulic iterations, and every pipe's flow (l/s) and head loss (m).
import { Project, Workspace, CountType, LinkProperty, InitHydOption, AnalysisStatistic } from "epanet-js";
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
  // Untimed runs first: the engine's WebAssembly is compiled in tiers as it runs (a baseline first, the
  // optimised code later, on threads whose processor time the timed runs would count), so the first
  // dozens of runs of a small network take up to twenty times the steady time. Warm until the optimised
  // code is in: at least `warmRuns` runs and `warmMs` of solving.
  const warmRuns = Number(process.env.EPANET_WARMUP_RUNS || 30);
  const warmMs = Number(process.env.EPANET_WARMUP_MS || 2000);
  let warmed = 0;
  let first = 0;
  for (let run = 0; run < warmRuns || warmed < warmMs; ++run) {
    const model = new Project(ws);
    model.open(name, "report.rpt", "out.bin");
    const start = performance.now();
    model.solveH();
    const took = performance.now() - start;
    if (run === 0) first = took;
    warmed += took;
    model.close();
  }
  for (let run = 0; run < runs; ++run) {
    const model = new Project(ws);
    model.open(name, "report.rpt", "out.bin");
    const start = performance.now();
    const startCpu = process.cpuUsage();
    model.solveH();
    const used = process.cpuUsage(startCpu);
    times.push(performance.now() - start);
    cpu.push((used.user + used.system) / 1000);
    if (run === 0) {
      const count = model.getCount(CountType.LinkCount);
      for (let i = 1; i <= count; ++i)
        links[model.getLinkId(i)] = [model.getLinkValue(i, LinkProperty.Flow),
                                     model.getLinkValue(i, LinkProperty.Headloss)];
    }
    model.close();
  }
  // The solve alone: the hydraulics opened once (adjacency lists, node ordering), each run from fresh
  // flows.
  const alone = [];
  const aloneCpu = [];
  let iterations = 0;
  {
    const model = new Project(ws);
    model.open(name, "report.rpt", "out.bin");
    model.openH();
    for (let run = 0; run < warmRuns; ++run) {
      model.initH(InitHydOption.InitFlow);
      model.runH();
    }
    for (let run = 0; run < runs; ++run) {
      const start = performance.now();
      const startCpu = process.cpuUsage();
      model.initH(InitHydOption.InitFlow);
      model.runH();
      const used = process.cpuUsage(startCpu);
      alone.push(performance.now() - start);
      aloneCpu.push((used.user + used.system) / 1000);
    }
    // The hydraulic iterations of the last solve (each a head-loss evaluation and a linear solve).
    iterations = model.getStatistic(AnalysisStatistic.Iterations);
    model.closeH();
    model.close();
  }
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(JSON.stringify({ file: name, ms: median([...times]), cpu_ms: median([...cpu]), ms_runs: times,
                               cpu_ms_runs: cpu, alone_ms: median([...alone]), alone_cpu_ms: median([...aloneCpu]),
                               alone_ms_runs: alone, alone_cpu_ms_runs: aloneCpu, first_ms: first, iterations, links }));
}
