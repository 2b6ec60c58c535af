#!/usr/bin/env bash
# The package at home on the system: unpacked under a temporary root, man finds its manual page
# (which documents every command -HELP lists), bash completes its commands and the catalogue's
# projects and versions, and its AppStream metadata validates with its desktop entry.
# Arguments: the package folder, the version, the source folder.
set -euo pipefail
debs=("$1"/brimlow_"$2"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package in $1"; exit 1; }
sources=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$work/root"
dpkg -x "${debs[0]}" "$root"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" PATH="$root/usr/bin:$PATH"
mkdir -p "$XDG_CONFIG_HOME/brimlow"
printf '[SESSAO]\nLogonDatabase=catalogo\n' > "$XDG_CONFIG_HOME/brimlow/Brimlow.ini"
cd "$work"

# The manual page: where man looks, clean for groff, and every command of -HELP in it.
page=$(MANPATH="$root/usr/share/man" man -w brimlow) || fail "man -w brimlow found nothing"
[ "$page" = "$root/usr/share/man/man1/brimlow.1.gz" ] || fail "manual page at $page"
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
usages=$(brimlow -HELP | sed -n '/^Commands:/,/^Exit statuses:/{/^  -/p}' | sed 's/^  //')
[ "$(wc -l <<<"$usages")" -ge 8 ] || fail "-HELP lists: $usages"
while IFS= read -r usage; do
  # The manual page prints "<argument>" in italics, without the brackets.
  plain=$(sed 's/[<>]//g' <<<"$usage")
  grep -qF -- "$plain" <<<"$text" || fail "the manual page lacks: $usage"
done <<<"$usages"
for section in "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
  grep -qx "$section" <<<"$text" || fail "the manual page has no $section section"
done
statuses=$(brimlow -HELP | sed -n '/^Exit statuses:/,${/^  [0-9]/p}')
[ "$(wc -l <<<"$statuses")" -ge 5 ] || fail "-HELP lists the statuses: $statuses"
squeezed=$(tr -s ' ' <<<"$text")
while read -r status when; do
  grep -qxF " $status $when." <<<"$squeezed" || fail "the manual page lacks exit status $status: $when"
done <<<"$statuses"

# A catalogue with two projects, one of them with a name that a shell would expand.
brimlow -CRIACATALOGO >/dev/null
sqlite3 "$XDG_CONFIG_HOME/brimlow/catalogo.sqlite" <<'SQL'
INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('TESSMAR', 'A'), ('TESTE', 'A'), ('$(touch pwned)', 'A');
INSERT INTO SCRVERS (CIDPROJ, CIDVERS, DDTABVERS) VALUES
  ('TESSMAR', '22.6.1', '2024-01-01'), ('TESSMAR', '22.6.2', '2024-02-01'), ('TESTE', '1.0', '2024-03-01'),
  ('$(touch pwned)', '1.0', '2024-04-01');
SQL

# What bash offers on Tab at the end of a line, with bash-completion finding the file where the
# package put it.
completes() {
  XDG_DATA_DIRS="$root/usr/share" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _completion_loader brimlow
    spec=$(complete -p brimlow) || exit 3
    function=$(sed -n "s/.* -F \([^ ]*\) .*/\1/p" <<<"$spec")
    "$function" brimlow "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$1"
}
expect() {
  local got
  got=$(completes "$1") || fail "no completion for \"$1\""
  [ "$got" = "$2" ] || fail "\"$1\" completes to [$got], expected [$2]"
}
expect "brimlow -GETV" $'-GETVERSAO\n-GETVERSAO_LB'
expect "brimlow -LISTAV" "-LISTAVERSOES"
expect "brimlow -GETVERSAO TES" $'TESSMAR\nTESTE'
expect "brimlow -GETVERSAO_LB TESS" "TESSMAR"
expect "brimlow -GETVERSAO TESSMAR " $'22.6.1\n22.6.2'
expect "brimlow -NOVAVERSAO TESSMAR 22.7.0 22.6." $'22.6.1\n22.6.2'
expect "brimlow -LOCALIZAR palavra " $'1\n2\n3'
expect "brimlow -GETVERSAO " $'$(touch pwned)\nTESSMAR\nTESTE'
[ -z "$(find "$work" -name pwned)" ] || fail "a catalogue identifier was run by the shell"

# The software centre's metadata, with the desktop entry it launches.
metainfo="$root/usr/share/metainfo/io.halvorn.brimlow.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metadata in usr/share/metainfo"
grep -q '<launchable type="desktop-id">brimlow.desktop</launchable>' "$metainfo" || fail "no launchable"
[ -f "$root/usr/share/applications/brimlow.desktop" ] || fail "the launchable desktop entry is not installed"
appstreamcli validate --no-net --strict --pedantic "$metainfo" || fail "appstreamcli validate"
# Its screenshots are the pictures of docs/, published under the home page.
pictures=$(grep -o '<image type="source">[^<]*' "$metainfo" | sed 's|.*/docs/|docs/|')
[ -n "$pictures" ] || fail "no screenshots"
while IFS= read -r picture; do
  [ -f "$sources/$picture" ] || fail "screenshot $picture is not in the sources"
done <<<"$pictures"
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"
echo "manual page, completion and software centre metadata work"
