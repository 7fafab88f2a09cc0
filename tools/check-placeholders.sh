#!/usr/bin/env bash
# Checks that no routine (or word) is both built and still a placeholder: a name
# defined by a game's placeholder library (pending.cpp) and by one of the libraries
# of the same build. The arena placeholders are weak, so the built routine would
# win silently and the stale placeholder line (and any test double marked
# PENDING_DOUBLE for it) would stay; for the strong ones the link of one program
# or another would fail later and less clearly.
#
# Usage: tools/check-placeholders.sh [build-dir]. Run by CTest as check_placeholders.
# Prints every name found twice and exits 1 when there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
lib="$build/lib"
nm="${NM:-nm}"

# placeholder library : the libraries of the same build (later folders add theirs)
groups='
arena_pending:arena_machine arena_data arena_shell arena_display arena_fighters arena_judge arena_flow arena_app
lorv_pending:lorv_front lorv_game lorv_ddraw
lorv_nv1_pending:lorv_front lorv_game lorv_nv1
'

defined() {  # the external names an archive defines (data and code), one a line
  [ -f "$1" ] || return 0
  "$nm" -g --defined-only "$1" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRVWGS]$/ { print $3 }' | sort -u
}

bad=0
checked=0
while IFS=: read -r pending built; do
  [ -z "$pending" ] && continue
  [ -f "$lib/lib$pending.a" ] || continue
  placeholders=$(defined "$lib/lib$pending.a" | grep -v 'pending_placeholder_of_' || true)
  for b in $built; do
    [ -f "$lib/lib$b.a" ] || continue
    both=$(comm -12 <(printf '%s\n' "$placeholders") <(defined "$lib/lib$b.a" | grep -v '^__x86\.get_pc_thunk' || true))
    checked=$((checked + 1))
    [ -z "$both" ] && continue
    while IFS= read -r sym; do
      [ -z "$sym" ] && continue
      echo "check-placeholders: $(printf '%s' "$sym" | c++filt) is built in lib$b.a and still a placeholder of lib$pending.a: delete its PENDING line (and any PENDING_DOUBLE of it)"
      bad=$((bad + 1))
    done <<<"$both"
  done
done <<<"$groups"
if [ "$bad" -gt 0 ]; then
  echo "check-placeholders: $bad name(s) both built and pending"
  exit 1
fi
echo "check-placeholders: $checked libraries hold no placeholder's name"
