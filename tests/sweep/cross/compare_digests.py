#!/usr/bin/env python3
"""Reads SuiteSamples' output on standard input and compares each recording's SHA-256
with the list given as the argument (sweep/suite/standard.sha256)."""
import hashlib
import sys

expected = {}
for line in open(sys.argv[1], encoding="ascii"):
    digest, ident = line.split()
    expected[ident] = digest
stream = sys.stdin.buffer
checked = mismatched = 0
while True:
    header = stream.readline()
    if not header:
        break
    ident, samples = header.decode("ascii").split()
    data = stream.read(2 * int(samples))
    digest = hashlib.sha256(data).hexdigest()
    checked += 1
    if expected.get(ident) != digest:
        mismatched += 1
        if mismatched <= 10:
            print(f"{ident}: {digest}, listed {expected.get(ident)}")
print(f"{checked} recordings checked, {mismatched} differ, {len(expected) - checked} listed but not made")
sys.exit(0 if checked == len(expected) and mismatched == 0 else 1)
