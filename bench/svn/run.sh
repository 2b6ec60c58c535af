#!/usr/bin/env bash
# Times -GETVERSAO of a version naming 300 object files on a local Subversion server
# (Apache httpd with mod_dav_svn on loopback) against `svn export` of the same tree,
# alternating the two, and prints the median and best times and their ratios. Then times
# -VERIFICAVERSAO of the same version (no file downloaded) against `svn list` of the seven
# folders the lookup reads, in paired rounds.
#   bench/svn/run.sh [build folder] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(realpath "${1:-build}")
ROUNDS=${2:-15}
FILES=300
WORK=$(mktemp -d /tmp/brimlow-bench-svn.XXXXXX)
# A loopback port nobody answers on.
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
PORT=$(( 20000 + RANDOM % 30000 ))
while port_open "$PORT"; do PORT=$(( 20000 + RANDOM % 30000 )); done
CONF="$WORK/httpd.conf"
finish() {
  if [ -e "$WORK/httpd.pid" ]; then /usr/sbin/apache2 -f "$CONF" -k stop 2>/dev/null || true; fi
  for _ in $(seq 1 100); do [ -e "$WORK/httpd.pid" ] || break; sleep 0.1; done
  rm -rf "$WORK"
}
trap finish EXIT
[ -n "${KEEP:-}" ] && trap - EXIT

mkdir -p "$WORK/tree/trunk"/{packages,procedures,triggers,views/modelo,listasBI,java} "$WORK/bin"

# 300 object files of about 4 KB, spread over the folders the lookup reads.
folders=(packages procedures triggers views)
exts=(PCK PRC TRG SQL)
sql="INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES ('BENCH', 'Bench', 'A');
INSERT INTO SCRVERS (CIDVERS, CIDPROJ, CSITUVERS) VALUES ('1.0.0', 'BENCH', 'A');
INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('BENCH', 'http://127.0.0.1:$PORT/svn/trunk');
BEGIN;"
body=$(for l in $(seq 1 60); do printf -- '  -- linha %02d do objeto %%_VERSAO_%% gerado para medir o tempo de checkout\r\n' "$l"; done)
for i in $(seq 1 $FILES); do
  k=$(( i % 4 ))
  name=$(printf 'OBJ_%03d.%s' "$i" "${exts[$k]}")
  printf 'CREATE OR REPLACE %s -- %%_FILE_REVISION_%%\r\n%s\r\n/\r\n' "$name" "$body" > "$WORK/tree/trunk/${folders[$k]}/$name"
  sql+="
INSERT INTO SCRSCRI (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA)
VALUES ('1.0.0', 'BENCH', 3, 4, $i, '2026-12-01 09:00:00', 'ADMIN', '@$name;', 'A', 0, 0);"
done
sql+="
COMMIT;"

svnadmin create "$WORK/repo"
svn import -q --non-interactive --config-dir "$WORK/svnconfig" -m "synthetic tree" "$WORK/tree" "file://$WORK/repo"

# Apache started by root serves as www-data, which must read the repository.
USERLINES=""
if [ "$(id -u)" = 0 ] && getent passwd www-data >/dev/null; then
  USERLINES=$'User www-data\nGroup www-data'
  chmod -R a+rX "$WORK"
fi
cat > "$CONF" <<CONF
ServerRoot "$WORK"
LoadModule mpm_event_module /usr/lib/apache2/modules/mod_mpm_event.so
LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so
LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so
LoadModule dav_svn_module /usr/lib/apache2/modules/mod_dav_svn.so
$USERLINES
ServerName 127.0.0.1
Listen 127.0.0.1:$PORT
PidFile "$WORK/httpd.pid"
ErrorLog "$WORK/error.log"
KeepAlive On
MaxKeepAliveRequests 0
<Location /svn>
  DAV svn
  SVNPath "$WORK/repo"
  Require all granted
</Location>
CONF

/usr/sbin/apache2 -f "$CONF" -k start
for _ in $(seq 1 100); do
  [ -s "$WORK/httpd.pid" ] && port_open "$PORT" && break
  sleep 0.1
done

# The executable in a folder of its own, with its settings file and a new catalogue.
cp "$BUILD/bin/brimlow" "$BUILD/bin/BrimlowDefaults.ini" "$WORK/bin/"
printf '[SESSAO]\nLogonDatabase=%s\n' "$WORK/catalogo.sqlite" > "$WORK/bin/Brimlow.ini"
"$WORK/bin/brimlow" -CRIACATALOGO > /dev/null
sqlite3 "$WORK/catalogo.sqlite" <<< "$sql"

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.6f", a - b}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
best() { sort -g | head -1; }
run_brimlow() {
  rm -rf "$WORK/out_brimlow"
  local t0; t0=$(now)
  "$WORK/bin/brimlow" -GETVERSAO BENCH 1.0.0 "$WORK/out_brimlow" > /dev/null
  brimlow_times+=("$(minus "$(now)" "$t0")")
}
run_svn() {
  rm -rf "$WORK/out_svn"
  local t0; t0=$(now)
  svn export -q --non-interactive --config-dir "$WORK/svnconfig" "http://127.0.0.1:$PORT/svn/trunk" "$WORK/out_svn"
  svn_times+=("$(minus "$(now)" "$t0")")
}
brimlow_times=()
svn_times=()
# One warm-up of each, then rounds that alternate which of the two goes first.
run_brimlow; run_svn; brimlow_times=(); svn_times=()
for r in $(seq 1 "$ROUNDS"); do
  if (( r % 2 )); then run_brimlow; run_svn; else run_svn; run_brimlow; fi
done

got=$(find "$WORK/out_brimlow" -name 'OBJ_*' | wc -l)
[ "$got" = "$FILES" ] || { echo "expected $FILES object files, got $got" >&2; exit 1; }
grep -q "'1.0.0'" "$WORK/out_brimlow/OBJ_001.PRC" || { echo "macros not substituted" >&2; exit 1; }
bm=$(printf '%s\n' "${brimlow_times[@]}" | median)
sm=$(printf '%s\n' "${svn_times[@]}" | median)
bb=$(printf '%s\n' "${brimlow_times[@]}" | best)
sb=$(printf '%s\n' "${svn_times[@]}" | best)
printf 'files: %d, rounds: %d, load average: %s\n' "$FILES" "$ROUNDS" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-20s %8s %8s\n' '' median best
printf '%-20s %7.3fs %7.3fs\n' 'brimlow -GETVERSAO' "$bm" "$bb"
printf '%-20s %7.3fs %7.3fs\n' 'svn export' "$sm" "$sb"
printf '%-20s %8s %8s\n' 'ratio' "$(ratio "$bm" "$sm")" "$(ratio "$bb" "$sb")"

# The check lists the folders and downloads nothing: against the client listing them, in
# hyperfine's paired rounds (see bench/common.sh) of RUNS runs each.
folders_url=()
for f in packages procedures triggers views views/modelo listasBI java; do
  folders_url+=("http://127.0.0.1:$PORT/svn/trunk/$f/")
done
# The synthetic version has no frame: the check ends with status 3.
"$WORK/bin/brimlow" -VERIFICAVERSAO BENCH 1.0.0 > "$WORK/achados.txt" || [ $? -eq 3 ]
if grep -q '\[Repositório\]' "$WORK/achados.txt"; then
  echo "the check did not find every object file:" >&2
  grep '\[Repositório\]' "$WORK/achados.txt" | head -3 >&2
  exit 1
fi
source bench/common.sh
echo "-VERIFICAVERSAO against svn list (7 folders):"
HYPERFINE_FLAGS=--ignore-failure paired_runs "$ROUNDS" "${RUNS:-5}" true \
  "svn list --non-interactive --config-dir $WORK/svnconfig ${folders_url[*]}" \
  "$WORK/bin/brimlow -VERIFICAVERSAO BENCH 1.0.0"
echo "goal: ratio <= 1.2"
