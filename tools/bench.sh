#!/usr/bin/env bash
# Runs every benchmark of a build and prints, for each, its ratio to the baseline it
# names, one line each.
#
# Usage: tools/bench.sh [--once] [build-dir] [filter]
#   build-dir  default build/ (configured with PROJ_BENCH=ON, the default)
#   filter     a regular expression of benchmark names (Google Benchmark's filter)
#   --once     every benchmark one iteration with the smallest time: a smoke run, the
#              ratios mean nothing (CTest's `benchmarks_once` runs this, so CI and
#              every landing do)
#
# The convention every benchmark follows (bench/support/baseline.h):
# - A benchmark sets up all the state it needs itself; it never relies on one that
#   ran before it (run alone, with a filter, it measures the same thing).
# - Each benchmark either is a baseline (benchsupport::isBaseline(state)) or names the
#   baseline it is measured against (benchsupport::measuredAgainst(state,
#   "BM_MemsetRows/32/1")), by its full name as Google Benchmark prints it, arguments
#   included, in the same executable. Both do the same work: the same pixels, bytes or
#   items. Where they cannot (a peer library that draws 32-bit pixels where ours are
#   8-bit), the note argument says so and is printed beside the ratio.
# - The ratio is ours / baseline: our time over the baseline's time for the same work
#   (2.00 = twice the baseline's time). When both set items processed it is per item,
#   else when both set bytes processed per byte, else per iteration (real time).
#
# Exits 1 when an executable fails or crashes, a benchmark ends with an error
# (SkipWithError), a benchmark is neither a baseline nor names one, or the baseline it
# names did not run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
once=0
if [ "${1:-}" = --once ]; then once=1; shift; fi
build="$(cd "${1:-$root/build}" && pwd)"
filter="${2:-}"
list="$build/benchmarks.txt"
if [ ! -f "$list" ]; then
  echo "bench: $list is missing: configure $build with -DPROJ_BENCH=ON and build it" >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

args=(--benchmark_format=json)
if [ "$once" = 1 ]; then
  args+=(--benchmark_min_time=0.000000001)
  echo "bench: every benchmark once (a smoke run: the ratios below mean nothing)"
fi
if [ -n "$filter" ]; then args+=("--benchmark_filter=$filter"); fi

status=0
while IFS= read -r name; do
  [ -z "$name" ] && continue
  exe="$build/bin/$name"
  if [ ! -x "$exe" ]; then
    echo "bench: $name: not built ($exe)"
    status=1
    continue
  fi
  # Benchmarks run in a folder of their own, so none depends on where it is started.
  mkdir -p "$work/$name"
  rc=0
  (cd "$work/$name" && PLAT_BACKEND=headless "$exe" "${args[@]}" >"$work/$name.json" 2>"$work/$name.err") || rc=$?
  if [ "$rc" != 0 ]; then
    echo "bench: $name: exit code $rc"
    tail -20 "$work/$name.err" | sed 's/^/  /'
    status=1
  fi
  [ -s "$work/$name.json" ] || continue
  awk -v exe="$name" '
    function value(line,   v) {
      v = line; sub(/^[^:]*: */, "", v); sub(/,[ \t]*$/, "", v)
      if (v ~ /^".*"$/) { v = substr(v, 2, length(v) - 2); gsub(/\\"/, "\"", v); gsub(/\\\\/, "\\", v) }
      return v
    }
    function ns(t, unit) { return unit == "s" ? t * 1e9 : unit == "ms" ? t * 1e6 : unit == "us" ? t * 1e3 : t }
    function human(t) {
      return t >= 1e9 ? sprintf("%.3g s", t / 1e9) : t >= 1e6 ? sprintf("%.3g ms", t / 1e6) : t >= 1e3 ? sprintf("%.3g us", t / 1e3) : sprintf("%.3g ns", t)
    }
    /^  "benchmarks": \[/ { inlist = 1; next }
    inlist && /^    \{/ { n++; name[n] = ""; kind[n] = "iteration"; items[n] = ""; bytes[n] = ""; label[n] = ""; err[n] = ""; next }
    inlist && /^      "name":/ { name[n] = value($0); next }
    inlist && /^      "run_type":/ { kind[n] = value($0); next }
    inlist && /^      "real_time":/ { real[n] = value($0) + 0; next }
    inlist && /^      "time_unit":/ { unit[n] = value($0); next }
    inlist && /^      "items_per_second":/ { items[n] = value($0) + 0; next }
    inlist && /^      "bytes_per_second":/ { bytes[n] = value($0) + 0; next }
    inlist && /^      "label":/ { label[n] = value($0); next }
    inlist && /^      "error_message":/ { err[n] = value($0); next }
    inlist && /^      "error_occurred": true/ { if (err[n] == "") err[n] = "error"; next }
    END {
      for (i = 1; i <= n; i++) if (kind[i] == "iteration") index_of[name[i]] = i
      bad = 0
      for (i = 1; i <= n; i++) {
        if (kind[i] != "iteration") continue
        if (err[i] != "") { printf "%s %s: FAILED: %s\n", exe, name[i], err[i]; bad++; continue }
        t = ns(real[i], unit[i])
        if (label[i] == "baseline") { printf "%-28s %-48s baseline   %s per iteration\n", exe, name[i], human(t); continue }
        if (label[i] !~ /^vs /) {
          printf "%s %s: names no baseline and is none (bench/support/baseline.h)\n", exe, name[i]; bad++; continue
        }
        b = substr(label[i], 4); note = ""
        if (b ~ / \| /) { note = b; sub(/^[^|]*\| /, "", note); sub(/ \| .*$/, "", b) }
        if (!(b in index_of)) { printf "%s %s: its baseline %s did not run\n", exe, name[i], b; bad++; continue }
        j = index_of[b]
        if (err[j] != "") { printf "%s %s: its baseline %s failed\n", exe, name[i], b; bad++; continue }
        if (items[i] != "" && items[j] != "" && items[i] > 0) { r = items[j] / items[i]; per = "per item" }
        else if (bytes[i] != "" && bytes[j] != "" && bytes[i] > 0) { r = bytes[j] / bytes[i]; per = "per byte" }
        else { r = t / ns(real[j], unit[j]); per = "per iteration" }
        printf "%-28s %-48s %8.2f x %s (%s%s)\n", exe, name[i], r, b, per, note == "" ? "" : "; " note
      }
      exit bad ? 1 : 0
    }
  ' "$work/$name.json" || status=1
done <"$list"
exit "$status"
