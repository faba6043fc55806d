#!/usr/bin/env bash
# `make bench`: every benchmark of the release build, the peers run side by side with ours on
# the same work, then bench_table's one table.
#   bash bench/run.sh BUILD_DIR        (BUILD_DIR: build/release)
# Rounds (BENCH_ROUNDS, default 3) interleave ours and the peers': in each round the park at
# each size runs in park_bench and then in the Godot 3 peer, and the BigNumber rows in
# text_bench and then in break_infinity.js; bench_table takes the medians over the rounds. The
# park of 10 000 animals runs in the first BENCH_BIG_ROUNDS rounds only (default 1): the Godot
# peer takes a minute or more for it on a loaded machine.
# Results (JSON, Google Benchmark's shape for the peers too) go to BUILD_DIR/bench/results/.
# BENCH_CPUS (e.g. "4-7") pins every program of the run to those cores with taskset.
set -euo pipefail
build=$(cd "${1:?usage: bench/run.sh BUILD_DIR}" && pwd)
rounds=${BENCH_ROUNDS:-3}
big_rounds=${BENCH_BIG_ROUNDS:-1}
bench=$build/bench
results=$bench/results
peers=$bench/peers
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$results"
mkdir -p "$results"

pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi

# The peers: Godot 3's headless server from Debian (scripts/bootstrap.sh --bench) and
# break_infinity.js at the version its lock file pins, installed into the build folder.
godot=$(command -v godot3-server || true)
if [ -z "$godot" ]; then
  echo "bench: godot3-server is missing (scripts/bootstrap.sh --bench installs it)" >&2
  exit 1
fi
mkdir -p "$peers/break_infinity"
cp "$here/peers/break_infinity/package.json" "$here/peers/break_infinity/package-lock.json" "$here/peers/break_infinity/bignumber.js" "$peers/break_infinity/"
if ! cmp -s "$here/peers/break_infinity/package-lock.json" "$peers/break_infinity/node_modules/.package-lock.json" 2>/dev/null; then
  (cd "$peers/break_infinity" && npm ci --silent --no-audit --no-fund --ignore-scripts) || {
    echo "bench: npm ci of break_infinity.js failed" >&2
    exit 1
  }
  cp "$here/peers/break_infinity/package-lock.json" "$peers/break_infinity/node_modules/.package-lock.json"
fi

# The peers' inputs, written by our benchmarks from the game's own scene and values.
"$bench/park_bench" --peer-workload="$results/workload" >/dev/null
"$bench/text_bench" --peer-values="$results/workload/bignumbers.json"

# Runs one of our benchmarks: run NAME OUT [google benchmark flags...]
run() {
  local program=$1 out=$2
  shift 2
  "${pin[@]}" "$bench/$program" --benchmark_out="$results/$out.json" --benchmark_out_format=json "$@" >"$results/$out.txt" || {
    cat "$results/$out.txt" >&2
    echo "bench: $program failed" >&2
    exit 1
  }
}
# Runs a peer's command; its PEER_JSON line becomes OUT.json.
peer() {
  local out=$1
  shift
  "${pin[@]}" "$@" >"$results/$out.txt" 2>"$results/$out.err" || {
    cat "$results/$out.err" >&2
    echo "bench: peer $* failed" >&2
    exit 1
  }
  sed -n 's/^PEER_JSON //p' "$results/$out.txt" >"$results/$out.json"
  [ -s "$results/$out.json" ] || { echo "bench: peer $* printed no result" >&2; exit 1; }
}

for round in $(seq 1 "$rounds"); do
  echo "== round $round of $rounds: park frames (ours, then Godot 3), BigNumber (ours, then break_infinity.js)"
  for n in 31 1000 10000; do
    if [ "$n" -eq 10000 ] && [ "$round" -gt "$big_rounds" ]; then continue; fi
    run park_bench "park_${n}_r$round" --benchmark_filter="^Park/$n/"
    peer "godot_${n}_r$round" "$godot" --audio-driver Dummy --path "$here/peers/godot" --fixed-fps 60 --script res://park.gd -- "$results/workload/park_$n.json"
  done
  run text_bench "text_r$round" --benchmark_filter=BigNumber
  peer "break_infinity_r$round" node "$peers/break_infinity/bignumber.js" "$results/workload/bignumbers.json"
done

echo "== park_bench: the scene alone, the frame with its draw list"
run park_bench park_other --benchmark_filter='^(Frame/0|DrawList)/'
for b in "$bench"/*_bench; do
  name=$(basename "$b")
  case $name in park_bench) continue ;; esac
  case $name in startup_bench | frame_bench | simulate_bench) reps=1 ;; *) reps=3 ;; esac
  filter=()
  case $name in text_bench) filter=(--benchmark_filter=ChangeMoney) ;; esac
  echo "== $name"
  run "$name" "$name" --benchmark_repetitions=$reps --benchmark_report_aggregates_only=true "${filter[@]}"
done
"$bench/bench_table" "$results"/*.json
