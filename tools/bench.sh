#!/usr/bin/env bash
# Runs every benchmark of a build and prints, for each, its ratio to the baseline it
# names and its own time, one line each; then the speed goals the benchmarks hold,
# each with its figure and whether it is met.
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
# - Each benchmark either is a baseline (benchsupport::isBaseline(state), with a note
#   where it does not do quite the same work as those measured against it) or names the
#   baseline it is measured against (benchsupport::measuredAgainst(state,
#   "BM_MemsetRows/32/1")), by its full name as Google Benchmark prints it, arguments
#   included, in the same executable. Both do the same work: the same pixels, bytes or
#   items. Where they cannot (a peer library that draws 32-bit pixels where ours are
#   8-bit), the note argument says so and is printed beside the ratio.
# - The ratio is ours / baseline: our time over the baseline's time for the same work
#   (2.00 = twice the baseline's time). When both set items processed it is per item,
#   else when both set bytes processed per byte, else per iteration (real time).
#
# - The time beside the ratio is the benchmark's own, per iteration: a ratio against a
#   baseline much shorter than the benchmark swings with the machine; the time shows
#   what moved.
#
# The goals (the table `goals` below): each names benchmarks by executable and full
# name and a limit: a time per iteration at most, a rate (items a second) at least,
# iterations a second at least, or a ratio of two benchmarks (per item, per byte or per
# iteration, as above) at most. A goal whose benchmark did not run is said so; an
# unmet goal does not change the exit code.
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
results="$work/results.tsv"
: >"$results"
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
  awk -v exe="$name" -v results="$results" '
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
        printf "%s\t%s\t%.6g\t%s\t%s\n", exe, name[i], t, items[i], bytes[i] >> results
        if (label[i] ~ /^baseline( \| |$)/) {
          note = label[i]; sub(/^baseline( \| )?/, "", note)
          printf "%-28s %-48s baseline   %s per iteration%s\n", exe, name[i], human(t), note == "" ? "" : " (" note ")"
          continue
        }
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
        printf "%-28s %-48s %8.2f x %s (%s%s) [%s]\n", exe, name[i], r, b, per, note == "" ? "" : "; " note, human(t)
      }
      exit bad ? 1 : 0
    }
  ' "$work/$name.json" || status=1
done <"$list"

# The goals: description | kind | executable benchmark [executable benchmark] | limit.
goals='
patrol: a stage frame (game step, HUD, text layer, flip)|time_at_most|lorvantis_ddraw_bench BM_StageFramePatrol/iterations:600/manual_time|0.33 ms
patrolnv: a stage frame, within 2x of patrol'"'"'s|ratio_at_most|lorvantis_nv1_bench BM_StageFrameChip/iterations:600/manual_time lorvantis_ddraw_bench BM_StageFramePatrol/iterations:600/manual_time|2
patrolnv: headless stage steps a second|per_second_at_least|lorvantis_nv1_bench BM_StageFrameChip/iterations:600/manual_time|300
arena: exec to the first frame|time_at_most|programs_bench BM_FirstFrame/0/iterations:12/manual_time|100 ms
patrol: exec to the first frame|time_at_most|programs_bench BM_FirstFrame/1/iterations:12/manual_time|100 ms
patrolnv: exec to the first frame|time_at_most|programs_bench BM_FirstFrame/2/iterations:12/manual_time|100 ms
arena: opaque textured quads of 16 px, pixels a second|rate_at_least|arena_display_raster_bench BM_TexturedQuads/side:16/kind:0|1e9
arena: keyed textured quads of 16 px, pixels a second|rate_at_least|arena_display_raster_bench BM_TexturedQuads/side:16/kind:1|1e9
arena: backed textured quads of 16 px, pixels a second|rate_at_least|arena_display_raster_bench BM_TexturedQuads/side:16/kind:2|1e9
arena: dithered textured quads of 16 px, pixels a second|rate_at_least|arena_display_raster_bench BM_TexturedQuads/side:16/kind:3|1e9
arena: floor tiles of 16 px, pixels a second|rate_at_least|arena_display_raster_bench BM_TexturedQuads/side:16/kind:4|1e9
patrol: DIZE textured quads of 16 px, 8 bits, pixels a second|rate_at_least|lorvantis_ddraw_bench BM_TexturedQuad8/16/0/0|1e9
patrol: DIZE transparent textured quads of 16 px, 8 bits, pixels a second|rate_at_least|lorvantis_ddraw_bench BM_TexturedQuad8/16/0/1|1e9
patrol: DIZE textured quads of 16 px, 16 bits, pixels a second|rate_at_least|lorvantis_ddraw_bench BM_TexturedQuad16/16/0/0|1e9
the present, 8 to 32 bits, a game frame, within 2x of memcpy|ratio_at_most|platform_ddraw_bench BM_ConvertFrame8To32/frame:0 platform_ddraw_bench BM_MemcpyFrame32|2
the present, 8 to 32 bits, a noisy frame, within 2x of memcpy|ratio_at_most|platform_ddraw_bench BM_ConvertFrame8To32/frame:1 platform_ddraw_bench BM_MemcpyFrame32|2
the present, 8 to 32 bits, a striped frame, within 2x of memcpy|ratio_at_most|platform_ddraw_bench BM_ConvertFrame8To32/frame:2 platform_ddraw_bench BM_MemcpyFrame32|2
the present, 8 to 32 bits, a fading frame, within 2x of memcpy|ratio_at_most|platform_ddraw_bench BM_ConvertFrame8To32Fading/sse2:0 platform_ddraw_bench BM_MemcpyFrame32|2
the present, 16 to 32 bits, within 2x of memcpy|ratio_at_most|platform_ddraw_bench BM_ConvertFrame16To32/sse2:0 platform_ddraw_bench BM_MemcpyFrame32|2
a logged flip (hashed) of a 640 x 480 8-bit frame|time_at_most|platform_ddraw_bench BM_LoggedFlip|0.1 ms
arena: flat triangles of 8 px, at most SDL2'"'"'s software renderer'"'"'s time|ratio_at_most|arena_display_raster_bench BM_FlatTriangles/8 arena_display_raster_bench BM_SdlSoftwareTriangles/8|1
arena: flat triangles of 32 px, at most SDL2'"'"'s software renderer'"'"'s time|ratio_at_most|arena_display_raster_bench BM_FlatTriangles/32 arena_display_raster_bench BM_SdlSoftwareTriangles/32|1
arena: flat triangles of 128 px, at most SDL2'"'"'s software renderer'"'"'s time|ratio_at_most|arena_display_raster_bench BM_FlatTriangles/128 arena_display_raster_bench BM_SdlSoftwareTriangles/128|1
'
echo
if [ "$once" = 1 ]; then echo "bench: goals (a smoke run: the figures mean nothing)"; else echo "bench: goals"; fi
printf '%s' "$goals" | awk -F'|' -v results="$results" -v once="$once" '
  function human(t) {
    return t >= 1e9 ? sprintf("%.3g s", t / 1e9) : t >= 1e6 ? sprintf("%.3g ms", t / 1e6) : t >= 1e3 ? sprintf("%.3g us", t / 1e3) : sprintf("%.3g ns", t)
  }
  function limitNs(v,   n) { n = v + 0; return v ~ /ms$/ ? n * 1e6 : v ~ /us$/ ? n * 1e3 : v ~ / s$/ ? n * 1e9 : n }
  BEGIN {
    while ((getline line < results) > 0) {
      split(line, f, "\t"); key = f[1] " " f[2]
      t[key] = f[3] + 0; items[key] = f[4]; bytes[key] = f[5]
    }
  }
  NF < 4 { next }
  {
    split($3, b, " "); first = b[1] " " b[2]; second = b[3] " " b[4]
    if (!(first in t) || ($2 == "ratio_at_most" && !(second in t))) { printf "  %-76s not measured (did not run)\n", $1; next }
    if ($2 == "time_at_most") { figure = t[first]; met = figure <= limitNs($4); shown = human(figure); want = "at most " $4 }
    else if ($2 == "rate_at_least") { figure = items[first] + 0; met = figure >= $4 + 0; shown = sprintf("%.3g/s", figure); want = "at least " $4 "/s" }
    else if ($2 == "per_second_at_least") { figure = 1e9 / t[first]; met = figure >= $4 + 0; shown = sprintf("%.0f/s", figure); want = "at least " $4 "/s" }
    else if ($2 == "ratio_at_most") {
      if (items[first] != "" && items[second] != "" && items[first] > 0) figure = items[second] / items[first]
      else if (bytes[first] != "" && bytes[second] != "" && bytes[first] > 0) figure = bytes[second] / bytes[first]
      else figure = t[first] / t[second]
      met = figure <= $4 + 0; shown = sprintf("%.2f x (%s)", figure, human(t[first])); want = "at most " $4 " x"
    } else { printf "  %-76s unknown goal kind %s\n", $1, $2; next }
    printf "  %-76s %-24s %-16s %s\n", $1, shown, want, once ? "-" : (met ? "met" : "NOT MET")
  }
'
exit "$status"
