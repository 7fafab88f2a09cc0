#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang-16, 32-bit, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz) and runs each.
#
# Usage: tools/fuzz.sh [seconds-per-target]            (default 60)
#        FUZZ_RUNS=N tools/fuzz.sh                      (N inputs per target instead, as CI does)
#        FUZZ_RUNS=N tools/fuzz.sh 600                  (N inputs, or 600 s if that comes first)
#        FUZZ_TARGETS="menus sights" tools/fuzz.sh 600  (only these targets)
#        FUZZ_PARALLEL=3 tools/fuzz.sh 600              (that many targets at once; default 1)
#        FUZZ_JOBS=N                                    (build jobs; default 4)
#
# Each target starts from seeds that its own seed mode writes with content/'s writers
# (build-fuzz/fuzz/corpus/<target>; what a run finds is added there and kept for the
# next run) and, where there is one, the dictionary fuzz/dict/<target>.dict. Printed
# per target: the inputs run, the coverage, and any crash file (build-fuzz/fuzz/
# crashes/<target>/). Exit status 1 when a target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
seconds_given="${1:-}"
runs="${FUZZ_RUNS:-}"
parallel="${FUZZ_PARALLEL:-1}"
build="${FUZZ_BUILD:-$root/build-fuzz}"

FUZZ_CLANG=1 "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/fuzz/i386-clang.cmake" -DPROJ_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target fuzz_all

targets="${FUZZ_TARGETS:-$(cat "$build/fuzz_targets.txt")}"
work="$build/fuzz"
mkdir -p "$work/tmp"

run_one() {
  local t="$1" corpus="$work/corpus/$1" crashes="$work/crashes/$1" log="$work/$1.log"
  mkdir -p "$corpus" "$crashes"
  rm -f "$crashes"/*
  local bin="$build/bin/fuzz_$t"
  FUZZ_SEED_DIR="$corpus" TMPDIR="$work/tmp" "$bin" >/dev/null 2>&1 || { echo "fuzz: $t: seeds not written"; return 1; }
  # An input slower than the timeout is a finding (a timeout file); one that is only
  # slow is not: the first input of the game targets writes the whole data set.
  local args=(-rss_limit_mb=2048 -timeout=20 -report_slow_units=20 -print_final_stats=1 -artifact_prefix="$crashes/")
  [ -f "$root/fuzz/dict/$t.dict" ] && args+=(-dict="$root/fuzz/dict/$t.dict")
  if [ -n "$runs" ]; then args+=(-runs="$runs"); fi
  if [ -z "$runs" ] || [ -n "$seconds_given" ]; then args+=(-max_total_time="$seconds"); fi
  local status=0
  # The scratch folders of the inputs are made under TMPDIR and go with it.
  local tmp; tmp="$(mktemp -d "$work/tmp/$t.XXXXXX")"
  # Crash files are replayed by absolute path: the target works in its scratch folder.
  (cd "$tmp" && TMPDIR="$tmp" ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer "$bin" "${args[@]}" "$corpus" >"$log" 2>&1) || status=$?
  rm -rf "$tmp"
  local done cov
  done=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -oE '(#[0-9]+\s+DONE|#[0-9]+\s+(INITED|pulse|NEW|REDUCE))\s+cov: [0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+' || echo "cov: ?")
  local found
  found=$(ls "$crashes" 2>/dev/null | head -5 | sed "s|^|$crashes/|" | tr '\n' ' ')
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    printf 'fuzz: %-14s runs %-9s %-10s FOUND %s (log %s)\n' "$t" "$done" "$cov" "${found:-exit $status}" "$log"
    return 1
  fi
  printf 'fuzz: %-14s runs %-9s %-10s no finding\n' "$t" "$done" "$cov"
}

status=0
pids=()
for t in $targets; do
  run_one "$t" &
  pids+=($!)
  if [ "${#pids[@]}" -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit "$status"
