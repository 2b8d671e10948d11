#!/usr/bin/env bash
# The README's command-line examples, run literally from the top of the tree on the main
# stage's build, print what the README shows.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 tests/readme/check_readme.py "$PWD"
