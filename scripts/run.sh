#!/usr/bin/env bash
# Installs what is missing, builds, delivers the embedded databases and the settings file
# beside the program when they are absent, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin
"$BIN/velmora-setup" --dir "$BIN" --if-missing --settings "(local)"
exec "$BIN/velmora" "$@"
