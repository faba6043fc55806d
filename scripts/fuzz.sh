#!/usr/bin/env bash
# Runs each fuzzing harness of build/fuzz for SECONDS (default 60), or only HARNESS.
#   scripts/fuzz.sh [SECONDS] [HARNESS]
# FUZZ_JOBS=N runs up to N harnesses at once (default 1: one after another).
# Seeds come from fuzz/corpus/<harness>/ (left as it is); what the fuzzer finds new goes to
# build/fuzz/corpus/<harness>/, and a failing input to build/fuzz/artifacts/. A failing input
# that is fixed belongs in fuzz/corpus/<harness>/ so the corpus replay test keeps running it.
# Prints one line per harness with its executions; exits non-zero when any harness failed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
only="${2:-}"
jobs="${FUZZ_JOBS:-1}"
case "$jobs" in ''|*[!0-9]*|0) echo "fuzz: FUZZ_JOBS must be a positive whole number, not '$jobs'" >&2; exit 2;; esac
bin=build/fuzz/fuzz

# One harness: its run, then its one-line result in build/fuzz/<name>.result.
run_harness() {
  local program="$1" name
  name="$(basename "$program" _fuzz)"
  local work="build/fuzz/corpus/$name" artifacts="build/fuzz/artifacts/$name/"
  local log="build/fuzz/$name.log" result="build/fuzz/$name.result"
  mkdir -p "$work" "$artifacts"
  # -timeout: an input that takes over a second is a hang; -rss_limit_mb: a memory blow-up.
  "$program" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"$log" 2>&1
  local rc=$?
  local runs
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
  if [ $rc -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} executions in ${seconds} s, clean" >"$result"
  else
    {
      echo "fuzz: $name: FAILED after ${runs:-?} executions (see $log; the input is in $artifacts)"
      grep -m3 -E 'ERROR|SUMMARY|runtime error' "$log" | sed 's/^/  /'
    } >"$result"
  fi
  return $rc
}

names=()
for program in "$bin"/*_fuzz; do
  [ -x "$program" ] || continue
  name="$(basename "$program" _fuzz)"
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  names+=("$name")
  rm -f "build/fuzz/$name.result"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_harness "$program" &
done
wait

status=0
for name in "${names[@]}"; do
  cat "build/fuzz/$name.result"
  grep -q "clean$" "build/fuzz/$name.result" || status=1
done
exit $status
