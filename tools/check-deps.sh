#!/usr/bin/env bash
# Checks the #include lines of the sources against the dependency order of the
# layout (see arena/README.md and lorvantis/README.md):
#
#   platform <- content <- padsetup <- arena, lorvantis, starter <- tools, fuzz
#   arena:      machine <- data <- shell <- display <- display/raster
#               <- display/sprites <- display/planes <- display/geom
#               <- display/overlay <- fighters <- judge <- flow <- app
#   lorvantis:  front <- game <- ddraw, nv1      (ddraw and nv1 never include each other)
#   platform:   win <- gdi, mm, dize, dpctrl, help <- ddraw, dsound, dialog <- nv1 <- backend/sdl, backend/headless
#   content:    formats <- arena, lorvantis
#
# A folder includes only folders before it; two folders of the same rank never
# include each other. A folder below a listed one (arena/flow/screens) takes
# the rank of the listed one; such folders may include each other, but no two
# folders may include each other in a cycle. A fuzz target (fuzz/) may include any
# header of the games: it drives a reader through its own entry point. A tool
# includes content and platform, never a game. Only platform/backend/sdl includes SDL; game code and content include
# no host system header (files, processes and time go through platform/); and no
# source includes a test or benchmark. Tests and benchmarks define no weak symbol: a
# weak test double silently gives way to the real routine, or takes its place when
# the link changes.
#
# Usage: tools/check-deps.sh [repository root]. Prints every offending include and
# exits 1 when there is one; exits 0 and prints a one-line summary otherwise.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# The order: group, folder, rank. Within a group a folder may include only
# folders of a lower rank.
order='
top platform 0
top content 1
top arena 2
top lorvantis 2
top padsetup 1.5
top starter 2
top tools 3
top fuzz 3
platform platform/win 1
platform platform/gdi 2
platform platform/mm 2
platform platform/dize 2
platform platform/dpctrl 2
platform platform/help 2
platform platform/dialog 3
platform platform/nv1 3.5
platform platform/ddraw 3
platform platform/dsound 3
platform platform/backend/sdl 4
platform platform/backend/headless 4
content content/formats 1
content content/arena 2
content content/lorvantis 2
arena arena/machine 1
arena arena/data 2
arena arena/shell 3
arena arena/display 4
arena arena/display/raster 5
arena arena/display/sprites 6
arena arena/display/planes 7
arena arena/display/geom 8
arena arena/display/overlay 9
arena arena/fighters 10
arena arena/judge 11
arena arena/flow 12
arena arena/app 13
lorvantis lorvantis/front 1
lorvantis lorvantis/game 2
lorvantis lorvantis/ddraw 3
lorvantis lorvantis/nv1 3
'

sources=(platform content arena lorvantis padsetup starter tools fuzz)
present=()
for d in "${sources[@]}"; do [ -d "$d" ] && present+=("$d"); done

# file <TAB> kind <TAB> target: "q" for a quoted include resolved from the root,
# "a" for an angle include (only SDL is looked at).
edges=$(
  find "${present[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) | sort |
  while IFS= read -r file; do
    awk -v f="$file" '
      /^[ \t]*#[ \t]*include[ \t]*"/ { s = $0; sub(/^[^"]*"/, "", s); sub(/".*$/, "", s); print f "\tq\t" s; next }
      /^[ \t]*#[ \t]*include[ \t]*</ { s = $0; sub(/^[^<]*</, "", s); sub(/>.*$/, "", s); print f "\ta\t" s }
    ' "$file"
  done
)

# Resolve quoted includes: from the root, else beside the including file.
resolved=$(
  printf '%s\n' "$edges" | while IFS=$'\t' read -r file kind target; do
    [ -z "$file" ] && continue
    if [ "$kind" = a ]; then printf '%s\ta\t%s\n' "$file" "$target"; continue; fi
    if [ -f "$target" ]; then
      printf '%s\tq\t%s\n' "$file" "$target"
    elif [ -f "$(dirname "$file")/$target" ]; then
      printf '%s\tq\t%s\n' "$file" "$(dirname "$file")/$target"
    fi
  done
)

printf '%s\n' "$resolved" | awk -F'\t' -v order="$order" '
function dirof(p,   d) { d = p; if (d !~ /\//) return "."; sub(/\/[^\/]*$/, "", d); return d }
function topof(p,   a) { split(p, a, "/"); return a[1] }
# The listed folder a folder belongs to in its group: itself or its nearest listed
# ancestor; "" when none.
function listed(g, d,   x) {
  x = d
  while (x != "") {
    if ((g SUBSEP x) in rank) return x
    if (x !~ /\//) return ""
    sub(/\/[^\/]*$/, "", x)
  }
  return ""
}
function fail(msg) { print "check-deps: " msg; bad++ }
BEGIN {
  n = split(order, lines, "\n")
  for (i = 1; i <= n; i++) {
    if (split(lines[i], w, " ") != 3) continue
    rank[w[1] SUBSEP w[2]] = w[3]
    groups[w[1]] = 1
  }
  bad = 0; count = 0
}
{
  file = $1; kind = $2; target = $3; count++
  from = dirof(file)
  if (kind == "a") {
    if (target ~ /^SDL/ && from !~ /^platform\/backend\/sdl(\/|$)/)
      fail(file " includes <" target ">: only platform/backend/sdl includes SDL")
    else if (target ~ /^(sys\/|unistd\.h|dirent\.h|fcntl\.h|dlfcn\.h|pthread\.h|filesystem|thread|chrono|ctime|time\.h)/ &&
             from ~ /^(arena|lorvantis|padsetup|starter|content)(\/|$)/)
      fail(file " includes <" target ">: game code reaches files, processes and time only through platform/")
    next
  }
  to = dirof(target)
  if (topof(target) == "tests" || topof(target) == "bench") { fail(file " includes " target ": a source never includes a test or benchmark"); next }
  if (from == to) next
  ft = topof(from); tt = topof(to)
  if (ft != tt) {
    rf = rank["top" SUBSEP ft]; rt = rank["top" SUBSEP tt]
    if (rf == "" || rt == "") { fail(file " includes " target ": " (rf == "" ? ft : tt) " has no place in the order"); next }
    if (ft == "tools" && rt == 2) { fail(file " includes " target ": a tool includes content and platform, never a game"); next }
    if (rt + 0 >= rf + 0) fail(file " includes " target ": " ft " may not include " tt)
    next
  }
  # Same top folder: the order inside it, where it has one.
  g = ft
  if (!(g in groups)) { graph[from SUBSEP to] = 1; next }
  lf = listed(g, from); lt = listed(g, to)
  if (lf == "" || lt == "") { fail(file " includes " target ": " (lf == "" ? from : to) " has no place in the order of " g " (tools/check-deps.sh)"); next }
  rf = rank[g SUBSEP lf]; rt = rank[g SUBSEP lt]
  if (lf == g || lt == g) { fail(file " includes " target ": " (lf == g ? from : to) " has no place in the order of " g " (tools/check-deps.sh)"); next }
  if (lf == lt) { graph[from SUBSEP to] = 1; next }
  if (rf + 0 == rt + 0) { fail(file " includes " target ": " lf " and " lt " never include each other"); next }
  if (rt + 0 > rf + 0) { fail(file " includes " target ": " lf " comes before " lt " and may not include it"); next }
  graph[from SUBSEP to] = 1
}
function visit(v,   k, parts, w) {
  state[v] = 1; stack[++depth] = v
  for (k in graph) {
    split(k, parts, SUBSEP)
    if (parts[1] != v) continue
    w = parts[2]
    if (state[w] == 1) {
      path = w
      for (i = depth; i >= 1 && stack[i] != w; i--) path = stack[i] " -> " path
      fail("include cycle between folders: " w " -> " path)
      continue
    }
    if (state[w] == 0) visit(w)
  }
  depth--; state[v] = 2
}
END {
  for (k in graph) { split(k, parts, SUBSEP); nodes[parts[1]] = 1; nodes[parts[2]] = 1 }
  for (v in nodes) state[v] = 0
  for (v in nodes) if (state[v] == 0) visit(v)
  if (bad) { print "check-deps: " bad " include(s) against the order"; exit 1 }
  print "check-deps: " count " includes follow the order"
}
'

weak=$(grep -rnE '__attribute__ *\(\( *weak|#pragma +weak' tests bench 2>/dev/null || true)
if [ -n "$weak" ]; then
  printf '%s\n' "$weak" | sed 's/^/check-deps: a weak definition in a test: /'
  exit 1
fi
