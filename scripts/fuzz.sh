#!/usr/bin/env bash
# Runs each fuzzing harness of build/fuzz for SECONDS (default 60), or only HARNESS.
#   scripts/fuzz.sh [SECONDS] [HARNESS]
# Seeds come from fuzz/corpus/<harness>/ (left as it is); what the fuzzer finds new goes to
# build/fuzz/corpus/<harness>/, and a failing input to build/fuzz/artifacts/. A failing input
# that is fixed belongs in fuzz/corpus/<harness>/ so the corpus replay test keeps running it.
# Prints one line per harness with its executions; exits non-zero when any harness failed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
only="${2:-}"
bin=build/fuzz/fuzz
status=0
for program in "$bin"/*_fuzz; do
  [ -x "$program" ] || continue
  name="$(basename "$program" _fuzz)"
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  work="build/fuzz/corpus/$name"
  artifacts="build/fuzz/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  log="build/fuzz/$name.log"
  # -timeout: an input that takes over a second is a hang; -rss_limit_mb: a memory blow-up.
  "$program" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
  if [ $rc -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} executions in ${seconds} s, clean"
  else
    echo "fuzz: $name: FAILED after ${runs:-?} executions (see $log; the input is in $artifacts)"
    grep -m3 -E 'ERROR|SUMMARY|runtime error' "$log" | sed 's/^/  /'
    status=1
  fi
done
exit $status
