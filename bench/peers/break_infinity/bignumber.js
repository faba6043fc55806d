// The break_infinity.js peer of text_bench's BigNumber rows: the same operations on the same
// values (`text_bench --peer-values=FILE` writes them: two lists of numbers as "mantissa e
// exponent" texts). Each operation runs for about half a second after a warm-up; prints one
// line in Google Benchmark's JSON shape, for bench_table:
//   PEER_JSON {"benchmarks": [{"name": "BreakInfinity/Add", "items_per_second": ...}, ...]}
//
//   node bignumber.js VALUES.json    (with break_infinity.js under node_modules/ beside it)
"use strict";
const fs = require("fs");
const path = require("path");
const Decimal = require(path.join(__dirname, "node_modules", "break_infinity.js"));

const values = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const a = values.a.map((t) => new Decimal(t));
const b = values.b.map((t) => new Decimal(t));
const n = a.length;
let sink = 0;

// Runs `step(k)` over the values in batches until `seconds` pass; operations per second.
function measure(step, opsPerStep, seconds) {
  const batch = 4096;
  let k = 0;
  let done = 0;
  const begin = process.hrtime.bigint();
  const end = begin + BigInt(Math.round(seconds * 1e9));
  let now = begin;
  while (now < end) {
    for (let i = 0; i < batch; ++i) {
      step(k);
      k = k + 1 === n ? 0 : k + 1;
    }
    done += batch;
    now = process.hrtime.bigint();
  }
  return (done * opsPerStep) / (Number(now - begin) / 1e9);
}

const operations = {
  Add: [(k) => { sink += a[k].add(b[k]).exponent; }, 1],
  Multiply: [(k) => { sink += a[k].mul(b[k]).exponent; }, 1],
  MultiplyNumber: [(k) => { sink += a[k].mul(1.5).exponent + a[k].mul(7).exponent; }, 2],
  Compare: [(k) => { sink += a[k].lt(b[k]) ? 1 : 0; }, 1],
  ToString: [(k) => { sink += a[k].toString().length; }, 1],
};

const benchmarks = [];
for (const [name, [step, ops]] of Object.entries(operations)) {
  measure(step, ops, 0.1);  // warm-up: the JIT compiles the loop
  const perSecond = measure(step, ops, 0.5);
  benchmarks.push({ name: "BreakInfinity/" + name, run_name: "BreakInfinity/" + name, items_per_second: perSecond });
}
if (sink === 0.5) console.error("unreachable");  // keeps the results alive
console.log("PEER_JSON " + JSON.stringify({ benchmarks }));
