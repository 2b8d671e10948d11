#!/usr/bin/env python3
"""Runs the README's varnock-cli examples literally, from the top of the tree, and checks
that they print what the README shows: byte for byte, or, where the README leaves lines out
with "...", each shown piece in its order. Examples whose files the tree does not hold (a
decoder of the reader's own) and the one shown compacted are left out, and say so."""
import glob
import os
import shlex
import subprocess
import sys

root = sys.argv[1]
lines = open(os.path.join(root, "README.md"), encoding="utf-8").read().split("\n")

# Indented blocks (four spaces or more, after a blank line) that start with "$ ".
blocks = []
i = 0
while i < len(lines):
    line = lines[i]
    stripped = line.lstrip(" ")
    indent = len(line) - len(stripped)
    if indent >= 4 and stripped.startswith("$ ") and (i == 0 or not lines[i - 1].strip()):
        block = [line[indent:]]
        i += 1
        while i < len(lines) and (lines[i].startswith(" " * indent) or not lines[i].strip()):
            if not lines[i].strip() and (i + 1 >= len(lines) or not lines[i + 1].startswith(" " * indent)):
                break
            block.append(lines[i][indent:])
            i += 1
        after = next((l for l in lines[i:] if l.strip()), "")
        blocks.append((block, after))
    else:
        i += 1

checked = skipped = 0
failures = []
for block, after in blocks:
    command = block[0][2:]
    shown = block[1:]
    if not command.startswith("build/cli/varnock-cli"):
        continue
    args = []
    for word in shlex.split(command):
        matches = sorted(glob.glob(os.path.join(root, word))) if any(c in word for c in "*?[") else []
        args += [os.path.relpath(m, root) for m in matches] or [word]
    missing = [a for a in args[1:] if a.endswith(".txt") and not os.path.exists(os.path.join(root, a))]
    if missing or after.startswith("(shown compacted"):
        print(f"readme: not run (a file of the reader's own, or shown compacted): {command}")
        skipped += 1
        continue
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE", "NO_COLOR")}
    env["LC_ALL"] = "C"
    run = subprocess.run(args, cwd=root, env=env, capture_output=True, text=True)
    output = (run.stdout + run.stderr).rstrip("\n").split("\n")
    checked += 1
    if "..." not in shown:
        if output != shown:
            failures.append((command, shown, output))
        continue
    # Each piece between the "..." lines, in order.
    pieces, piece = [], []
    for l in shown:
        if l == "...":
            pieces.append(piece)
            piece = []
        else:
            piece.append(l)
    pieces.append(piece)
    at = 0
    for piece in pieces:
        if not piece:
            continue
        found = next((k for k in range(at, len(output) - len(piece) + 1) if output[k:k + len(piece)] == piece), None)
        if found is None:
            failures.append((command, piece, output))
            break
        at = found + len(piece)

for command, shown, output in failures:
    print(f"readme: `{command}` does not print what the README shows:", file=sys.stderr)
    print("  shown:\n    " + "\n    ".join(shown), file=sys.stderr)
    print("  printed:\n    " + "\n    ".join(output[:40]), file=sys.stderr)
print(f"readme: {checked} examples run and as shown, {skipped} left out" if not failures else f"readme: {len(failures)} of {checked} examples differ")
sys.exit(1 if failures else 0)
