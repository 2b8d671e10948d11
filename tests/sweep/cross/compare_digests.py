#!/usr/bin/env python3
"""Compares the SHA-256 of every recording in a manifest (varnock-sweep make --suite
standard) with the list kept in the tree (sweep/suite/standard.sha256)."""
import json
import sys

listed = {}
for line in open(sys.argv[2], encoding="ascii"):
    digest, ident = line.split()
    listed[ident] = digest
made = {r["id"]: r["sha256"] for r in json.load(open(sys.argv[1], encoding="utf-8"))["recordings"]}
differ = [i for i in made if listed.get(i) != made[i]]
for ident in differ[:10]:
    print(f"{ident}: {made[ident]}, listed {listed.get(ident)}")
missing = len(set(listed) - set(made))
print(f"{len(made)} recordings checked, {len(differ)} differ, {missing} listed but not made")
sys.exit(0 if not differ and not missing else 1)
