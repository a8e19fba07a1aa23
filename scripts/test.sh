#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them on SQLite, then the
# database tests again on a throwaway PostgreSQL 15 server that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

PGBIN=/usr/lib/postgresql/15/bin
PGTMP=$(mktemp -d /tmp/velmora-pg.XXXXXX)
chmod 755 "$PGTMP"
PGPORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
AS=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$PGTMP"
  AS=(runuser -u postgres --)
fi
cleanup() {
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap cleanup EXIT
"${AS[@]}" "$PGBIN/initdb" -D "$PGTMP/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
"${AS[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/log" -w \
  -o "-k $PGTMP -p $PGPORT -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null

rc=0
echo "== tests on SQLite =="
(cd build && ctest --output-on-failure -j"$(nproc)") || rc=1
echo "== database tests on PostgreSQL =="
# The one server is what the database tests wait on: more than four at once only stretch each
# test's time (the whole run takes as long with four as with eight).
PGJOBS=$(( $(nproc) < 4 ? $(nproc) : 4 ))
(cd build && VELMORA_TEST_PG="$PGTMP|$PGPORT|postgres" ctest --output-on-failure -j"$PGJOBS" -L db) || rc=1
exit $rc
