#!/usr/bin/env python3
"""Checks that the lines of the C and C++ sources written or changed since the format
was set follow .clang-format; lines untouched since keep the form they have.

Usage: tools/check-format.py [--fix] [base]
  base   default: the commit that brought .clang-format in
  --fix  rewrite those lines in place instead of reporting them

A line counts as written since the base when the commit that last changed it (git
blame) descends from the base, or when it is not committed yet: work that began before
the format was set and was merged later keeps its form, as lines untouched do.
Prints what clang-format would change and exits 1 when there is anything.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys


def git(*args, check=True):
    r = subprocess.run(["git", *args], capture_output=True, text=True)
    if check and r.returncode != 0:
        raise SystemExit(f"check-format: git {' '.join(args)}: {r.stderr.strip()}")
    return r


def changed_lines(base):
    """{file: set of line numbers of the working tree} changed since base."""
    out = git("diff", "-U0", "--no-color", "--no-renames", base, "--", "*.cpp", "*.h", "*.c").stdout
    files, current = {}, None
    for line in out.splitlines():
        if line.startswith("+++ "):
            current = None if line == "+++ /dev/null" else line[6:]
            if current:
                files.setdefault(current, set())
        elif line.startswith("@@") and current:
            new = line.split(" ")[2]  # +start[,count]
            start, _, count = new[1:].partition(",")
            n = int(count) if count else 1
            files[current].update(range(int(start), int(start) + n))
    return {f: s for f, s in files.items() if s and os.path.exists(f)}


def written_since(base, path, lines, since):
    """The lines of `lines` last changed by a commit of `since` (or not committed)."""
    keep = set()
    ranges = to_ranges(sorted(lines))
    args = ["blame", "--porcelain"]
    for a, b in ranges:
        args += ["-L", f"{a},{b}"]
    r = git(*args, "--", path, check=False)
    if r.returncode != 0:  # a file git does not know yet: all of it is new
        return set(lines)
    for line in r.stdout.splitlines():
        parts = line.split(" ")
        if len(parts) >= 3 and len(parts[0]) == 40 and parts[1].isdigit() and parts[2].isdigit():
            if parts[0] in since:
                keep.add(int(parts[2]))
    return keep & set(lines)


def descendants(base):
    """The commits that descend from base (base included) on the way to HEAD, and the
    id blame gives lines not committed yet: every commit blame can name for a line of
    the working tree is an ancestor of HEAD."""
    out = git("rev-list", "--ancestry-path", f"{base}..HEAD").stdout.split()
    return set(out) | {git("rev-parse", base).stdout.strip(), "0" * 40}


def check_file(tool, base_since, path, lines, fix):
    """Formats the lines of one file written since the base: with fix in place, else
    the diff clang-format would make ("" when none)."""
    keep = written_since(base_since[0], path, lines, base_since[1])
    if not keep:
        return ""
    cmd = [tool, "-style=file"] + [f"--lines={a}:{b}" for a, b in to_ranges(sorted(keep))]
    if fix:
        subprocess.run(cmd + ["-i", path], check=True)
        return ""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        before = f.read()
    after = subprocess.run(cmd + [path], capture_output=True, text=True, errors="surrogateescape",
                           check=True).stdout
    if after == before:
        return ""
    return subprocess.run(["diff", "-u", "--label", path + " (as written)", "--label", path + " (formatted)",
                           path, "-"], input=after, capture_output=True, text=True,
                          errors="surrogateescape").stdout or "\n"


def to_ranges(numbers):
    ranges = []
    for n in numbers:
        if ranges and n == ranges[-1][1] + 1:
            ranges[-1][1] = n
        else:
            ranges.append([n, n])
    return ranges


def main():
    args = sys.argv[1:]
    fix = "--fix" in args
    args = [a for a in args if a != "--fix"]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    if git("rev-parse", "--git-dir", check=False).returncode != 0:
        print("check-format: not a git checkout; nothing to compare with")
        return 0
    base = args[0] if args else git("log", "--diff-filter=A", "--format=%H", "--", ".clang-format").stdout.split()
    if isinstance(base, list):
        base = base[-1] if base else ""
    if not base or git("cat-file", "-e", base + "^{commit}", check=False).returncode != 0:
        print("check-format: the base commit is not in this clone (a shallow clone?): fetch its history",
              file=sys.stderr)
        return 1
    tool = next((t for t in ("clang-format", "clang-format-14", "clang-format-15", "clang-format-16")
                 if shutil.which(t)), None)
    if not tool:
        print("check-format: clang-format not found (tools/setup.sh installs it)", file=sys.stderr)
        return 1
    # The files are independent: a blame and a clang-format each, run a few at once.
    since = (base, descendants(base))
    files = sorted(changed_lines(base).items())
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        diffs = list(pool.map(lambda item: check_file(tool, since, item[0], item[1], fix), files))
    bad = 0
    for d in diffs:
        if d:
            bad += 1
            sys.stdout.write(d)
    if bad:
        print(f"check-format: {bad} file(s) above have lines written since {base[:12]} that do not follow "
              f".clang-format; tools/check-format.py --fix rewrites them")
        return 1
    if not fix:
        print(f"check-format: the lines written since {base[:12]} follow .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
