#!/usr/bin/env bash
# Installs what is missing, builds, delivers the embedded databases and the settings file
# beside the program when they are absent, and starts the program. When the business file
# is still to be delivered, the administrator's first password is asked on the terminal
# (or taken from VELMORA_ADMIN_PASSWORD) before the long build, and checked there.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/bin
valid() { [[ "$1" =~ ^[0-9]{1,7}$ ]]; }
ADMIN_PW=
if [ ! -e "$BIN/dat/khjfdb.db" ]; then
  if [ -n "${VELMORA_ADMIN_PASSWORD:-}" ]; then
    valid "$VELMORA_ADMIN_PASSWORD" || { echo "run.sh: VELMORA_ADMIN_PASSWORD 必须是 1-7 位数字" >&2; exit 1; }
  elif [ ! -t 0 ]; then
    echo "run.sh: 第一次运行需要管理员 admin 的初始口令：请在终端运行，或用环境变量 VELMORA_ADMIN_PASSWORD 提供（1-7 位数字）；什么都没有创建" >&2
    exit 1
  else
    for _ in 1 2 3; do
      read -rsp "管理员 admin 的初始口令 (1-7 位数字): " a; echo >&2
      read -rsp "再输入一次: " b; echo >&2
      if [ "$a" = "$b" ] && valid "$a"; then ADMIN_PW=$a; break; fi
      echo "口令必须是 1-7 位数字，两次输入必须相同。" >&2
    done
    unset a b
    [ -n "$ADMIN_PW" ] || { echo "run.sh: 没有管理员口令；什么都没有创建" >&2; exit 1; }
  fi
fi
bash scripts/install-deps.sh
bash scripts/build.sh
# A settings file already there (a workstation pointed at a server) stays as it is.
SETTINGS=()
[ -e "$BIN/velmora.ini" ] || SETTINGS=(--settings "(local)")
if [ -n "$ADMIN_PW" ]; then
  # Through a pipe from the shell itself: never on a command line or in the environment.
  printf '%s\n' "$ADMIN_PW" | "$BIN/velmora-setup" --dir "$BIN" --if-missing "${SETTINGS[@]}" --admin-password-file /dev/stdin
else
  "$BIN/velmora-setup" --dir "$BIN" --if-missing "${SETTINGS[@]}"
fi
unset ADMIN_PW
exec "$BIN/velmora" "$@"
