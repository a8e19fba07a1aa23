#!/usr/bin/env bash
# Configures and builds into build/ (the program and its files land in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
LAUNCHER=()
if command -v ccache >/dev/null; then
  # Paths relative to the checkout, so clones and work trees share one compiler cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # The precompiled headers: ccache may use and make them only when told that their
  # macros, __DATE__/__TIME__ and the headers' times do not change a result.
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
OPTIONS=()
# VELMORA_DEBUG_INFO=OFF: no debug information (the CI run); unset keeps the folder's choice.
[ -n "${VELMORA_DEBUG_INFO:-}" ] && OPTIONS+=(-DVELMORA_DEBUG_INFO="$VELMORA_DEBUG_INFO")
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" "${OPTIONS[@]}" >/dev/null
# New Q_OBJECT headers in an existing build folder are not always seen by AUTOMOC:
# let it scan again (cheap) so an incremental build links.
find build -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build build -j"$(nproc)"
