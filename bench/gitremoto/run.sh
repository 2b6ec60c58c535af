#!/usr/bin/env bash
# Times -GETVERSAO of a version naming 300 object files of a Git remote (2,000 files, 500
# commits) served by git http-backend behind Apache on loopback, read through Git's own
# protocol, against the real git command doing the same:
#   cold: an empty cache    against  git clone --mirror + git archive of the 300 files;
#   warm: nothing changed   against  git fetch on that mirror + git archive.
# Paired rounds alternate which side goes first; medians, bests and the median of the rounds'
# ratios are printed. The script checks the files and that no request but Git's went out.
#   bench/gitremoto/run.sh [build folder] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(realpath "${1:-build}")
ROUNDS=${2:-15}
WORK=$(mktemp -d /tmp/brimlow-bench-gitremoto.XXXXXX)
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
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null HOME="$WORK/home"
mkdir -p "$WORK/repos" "$WORK/bin" "$HOME"

# The remote: 2,000 files of about 4 KB in the seven folders under db/, the first commit adding
# them all and 499 more changing four files each.
git init -q --bare "$WORK/repos/erp.git"
python3 - "$WORK/names.txt" <<'PY' | git --git-dir="$WORK/repos/erp.git" fast-import --quiet
import sys
folders = ["packages", "procedures", "triggers", "views", "views/modelo", "listasBI", "java"]
exts = ["PCK", "PRC", "TRG", "SQL", "SQL", "SQL", "SQL"]
paths = []
for i in range(2000):
    k = i % 7
    paths.append(f"db/{folders[k]}/OBJ_{i:04d}.{exts[k]}")
# The version names three files in every 20: 300 in all, from every folder.
named = [p for i, p in enumerate(paths) if i % 20 in (0, 7, 14)]
with open(sys.argv[1], "w") as out:
    out.write("\n".join(named) + "\n")
out = sys.stdout.buffer
def content(path, rev):
    lines = [f"CREATE OR REPLACE {path.rsplit('/', 1)[1]} -- %_FILE_REVISION_% rev {rev}\r\n"]
    lines += [f"  -- linha {l:02d} do objeto %_VERSAO_% gerado para medir o tempo de checkout\r\n" for l in range(60)]
    return ("".join(lines) + "/\r\n").encode()
def blob(mark, data):
    out.write(b"blob\nmark :%d\ndata %d\n" % (mark, len(data)) + data + b"\n")
mark = 0
marks = {}
for p in paths:
    mark += 1
    blob(mark, content(p, 0))
    marks[p] = mark
for c in range(500):
    changed = paths if c == 0 else [paths[(c * 4 + j) % 2000] for j in range(4)]
    if c:
        for p in changed:
            mark += 1
            blob(mark, content(p, c))
            marks[p] = mark
    msg = f"commit {c}\n".encode()
    out.write(b"commit refs/heads/develop\ncommitter Bench <bench@example.com> %d +0000\ndata %d\n" % (1700000000 + c * 60, len(msg)) + msg)
    for p in changed:
        out.write(b"M 100644 :%d %s\n" % (marks[p], p.encode()))
    out.write(b"\n")
PY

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
LoadModule cgid_module /usr/lib/apache2/modules/mod_cgid.so
LoadModule alias_module /usr/lib/apache2/modules/mod_alias.so
LoadModule env_module /usr/lib/apache2/modules/mod_env.so
$USERLINES
ServerName 127.0.0.1
Listen 127.0.0.1:$PORT
PidFile "$WORK/httpd.pid"
ErrorLog "$WORK/error.log"
LogFormat "%r" brimlow
CustomLog "$WORK/access.log" brimlow
ScriptSock "$WORK/cgid.sock"
KeepAlive On
MaxKeepAliveRequests 0
SetEnv GIT_PROJECT_ROOT "$WORK/repos"
SetEnv GIT_HTTP_EXPORT_ALL 1
SetEnv GIT_CONFIG_COUNT 1
SetEnv GIT_CONFIG_KEY_0 safe.directory
SetEnv GIT_CONFIG_VALUE_0 *
ScriptAlias /git/ /usr/lib/git-core/git-http-backend/
<Location /git>
  Require all granted
</Location>
CONF
/usr/sbin/apache2 -f "$CONF" -k start
for _ in $(seq 1 100); do
  [ -s "$WORK/httpd.pid" ] && port_open "$PORT" && break
  sleep 0.1
done
URL="http://127.0.0.1:$PORT/git/erp.git"

# The executable in a folder of its own, with its settings file and a new catalogue whose
# version names the 300 files.
cp "$BUILD/bin/brimlow" "$BUILD/bin/BrimlowDefaults.ini" "$WORK/bin/"
printf '[SESSAO]\nLogonDatabase=%s\n' "$WORK/catalogo.sqlite" > "$WORK/bin/Brimlow.ini"
"$WORK/bin/brimlow" -CRIACATALOGO > /dev/null
{
  echo "INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES ('BENCH', 'Bench', 'A');"
  echo "INSERT INTO SCRVERS (CIDVERS, CIDPROJ, CSITUVERS) VALUES ('1.0.0', 'BENCH', 'A');"
  echo "INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('BENCH', '{\"remote\": \"$URL\", \"path\": \"db\", \"branch\": \"develop\"}');"
  echo "BEGIN;"
  n=0
  while read -r path; do
    n=$((n + 1))
    echo "INSERT INTO SCRSCRI (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA) VALUES ('1.0.0', 'BENCH', 3, 4, $n, '2026-12-01 09:00:00', 'ADMIN', '${path##*/}', 'A', 0, 0);"
  done < "$WORK/names.txt"
  echo "COMMIT;"
} | sqlite3 "$WORK/catalogo.sqlite"
mapfile -t NAMES < "$WORK/names.txt"

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.6f", a - b}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
best() { sort -g | head -1; }
timed() { local t0; t0=$(now); "$@"; minus "$(now)" "$t0"; }
brimlow_run() {
  rm -rf "$WORK/out_brimlow"
  XDG_CACHE_HOME="$WORK/cache" "$WORK/bin/brimlow" -GETVERSAO BENCH 1.0.0 "$WORK/out_brimlow" > "$WORK/brimlow.log"
}
brimlow_cold() { rm -rf "$WORK/cache"; brimlow_run; }
git_archive() {
  rm -rf "$WORK/out_git" && mkdir "$WORK/out_git"
  git --git-dir="$WORK/mirror.git" archive --format=tar develop -- "${NAMES[@]}" | tar -x -C "$WORK/out_git"
}
git_cold() { rm -rf "$WORK/mirror.git"; git clone -q --mirror "$URL" "$WORK/mirror.git"; git_archive; }
git_warm() { git --git-dir="$WORK/mirror.git" fetch -q; git_archive; }
requests() { wc -l < "$WORK/access.log"; }

# pair KIND BRIMLOW GIT: ROUNDS paired rounds after one warm-up of each.
pair() {
  local kind=$1 mine=$2 theirs=$3 a b
  local -a mt=() tt=() ratios=()
  $mine; $theirs
  for r in $(seq 1 "$ROUNDS"); do
    if (( r % 2 )); then a=$(timed $mine); b=$(timed $theirs); else b=$(timed $theirs); a=$(timed $mine); fi
    mt+=("$a"); tt+=("$b"); ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f", a / b}')")
  done
  local mm tm
  mm=$(printf '%s\n' "${mt[@]}" | median); tm=$(printf '%s\n' "${tt[@]}" | median)
  printf '%-5s brimlow %7.3fs / %7.3fs   git %7.3fs / %7.3fs   ratio of medians %.2f, median ratio %.2f\n' \
    "$kind" "$mm" "$(printf '%s\n' "${mt[@]}" | best)" "$tm" "$(printf '%s\n' "${tt[@]}" | best)" \
    "$(awk -v a="$mm" -v b="$tm" 'BEGIN {print a / b}')" "$(printf '%s\n' "${ratios[@]}" | median)"
}

# The files and the requests of one run of each kind.
before=$(requests); brimlow_cold; cold_requests=$(( $(requests) - before ))
before=$(requests); brimlow_run; warm_requests=$(( $(requests) - before ))
got=$(find "$WORK/out_brimlow" -name 'OBJ_*' | wc -l)
[ "$got" = 300 ] || { echo "expected 300 object files, got $got" >&2; exit 1; }
grep -q "'1.0.0'" "$WORK/out_brimlow/OBJ_0000.PCK" || { echo "macros not substituted" >&2; exit 1; }
grep -v '^GET /git/erp.git/info/refs?service=git-upload-pack\|^POST /git/erp.git/git-upload-pack' "$WORK/access.log" \
  && { echo "requests other than Git's" >&2; exit 1; }

echo "files: 300 of 2000, commits: 500, pack: $(du -sh "$WORK/repos/erp.git/objects" | cut -f1), rounds: $ROUNDS"
echo "requests of a cold run: $cold_requests, of a warm run: $warm_requests (all Git's; no API request)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
pair cold brimlow_cold git_cold
pair warm brimlow_run git_warm
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
