#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: a cluster in a temporary folder, listening only on a
# Unix socket in that folder, run as an unprivileged user (root may not run the server).
#   servidor-postgres.sh start STATE   writes the server's URI to STATE ("AUSENTE" when the
#                                      server binaries are missing)
#   servidor-postgres.sh stop STATE    stops the server and removes its folder
#   servidor-postgres.sh pause STATE   stops the server, keeping its folder (a server that went away)
#   servidor-postgres.sh resume STATE  starts the paused server again on the same socket
set -euo pipefail
acao=$1
estado=$2

binarios() {
  local pg_config_dir
  for pg_config_dir in /usr/lib/postgresql/*/bin; do
    [ -x "$pg_config_dir/initdb" ] && [ -x "$pg_config_dir/pg_ctl" ] && echo "$pg_config_dir"
  done | sort -V | tail -n 1
}

como_usuario() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

inicia() {
  como_usuario "$1/pg_ctl" -D "$2/dados" -l "$2/servidor.log" -w -t 60 \
    -o "-c listen_addresses='' -k $2 -c fsync=off -c max_connections=60" start > /dev/null
}

case "$acao" in
start)
  bin=$(binarios)
  if [ -z "$bin" ]; then
    echo "AUSENTE" > "$estado"
    echo "PostgreSQL server binaries not found: the tests that need a server are skipped"
    exit 0
  fi
  pasta=$(mktemp -d /tmp/brimlow-pg.XXXXXX)
  chmod 0755 "$pasta"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$pasta"
  usuario=$(como_usuario id -un)
  como_usuario "$bin/initdb" -D "$pasta/dados" -U "$usuario" -A trust -E UTF8 --locale=C.UTF-8 > "$pasta/initdb.log"
  inicia "$bin" "$pasta"
  echo "postgresql:///postgres?host=$pasta&user=$usuario" > "$estado"
  echo "$pasta" > "$estado.pasta"
  echo "$bin" > "$estado.bin"
  ;;
stop)
  [ -f "$estado.pasta" ] || exit 0
  pasta=$(cat "$estado.pasta")
  bin=$(cat "$estado.bin")
  como_usuario "$bin/pg_ctl" -D "$pasta/dados" -m fast -w stop > /dev/null || true
  rm -rf "$pasta" "$estado" "$estado.pasta" "$estado.bin"
  ;;
pause)
  como_usuario "$(cat "$estado.bin")/pg_ctl" -D "$(cat "$estado.pasta")/dados" -m fast -w stop > /dev/null
  ;;
resume)
  inicia "$(cat "$estado.bin")" "$(cat "$estado.pasta")"
  ;;
esac
