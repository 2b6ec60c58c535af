#!/usr/bin/env bash
# Unpacks the package under a temporary root and runs the installed executable on the demo,
# with its settings in the user's configuration folder, and in window mode from its installed
# module. Arguments: the package folder, the version.
set -euo pipefail
debs=("$1"/brimlow_"$2"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package in $1"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

dpkg -x "${debs[0]}" "$work/root"
exe="$work/root/usr/bin/brimlow"
doc="$work/root/usr/share/doc/brimlow"
for f in "$exe" "$work/root/usr/share/brimlow/BrimlowDefaults.ini" "$doc/README.md" "$doc/demo/demo.sql" \
  "$doc/demo/fontes/packages/PKG_CLIENTE.pck" "$work/root/usr/share/applications/brimlow.desktop" \
  "$work/root/usr/share/icons/hicolor/scalable/apps/brimlow.svg"; do
  [ -e "$f" ] || fail "not installed: ${f#"$work/root"}"
done

# The executable and the windows module take the core library from the package's private folder,
# found relative to their own folders.
private=$(realpath "$work"/root/usr/lib/*/brimlow)
for binary in "$exe" "$private/brimlow-ui.so"; do
  core=$(ldd "$binary" | sed -n 's/^\s*libbrimlow-core\.so => \(\S*\) .*/\1/p')
  [ -n "$core" ] && [ "$(realpath "$core")" = "$private/libbrimlow-core.so" ] \
    || fail "${binary#"$work/root"} takes the core library from ${core:-nowhere}"
done

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
settings="$XDG_CONFIG_HOME/brimlow"
mkdir -p "$settings" "$work/elsewhere"
printf '[SESSAO]\nLogonDatabase=demo\n' > "$settings/Brimlow.ini"
# Run from another folder: the catalogue is relative to the settings file, not to the current folder.
cd "$work/elsewhere"

out=$("$exe" --version)
grep -qx "Brimlow $2" <<<"$out" || fail "--version: $out"

# Window mode loads the installed module; without a catalogue it ends with status 2 after its
# alert (answered at once).
status=0
out=$(QT_QPA_PLATFORM=offscreen BRIMLOW_DIALOGOS_AUTOMATICOS=1 "$exe" 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -qx "Entering GUI Mode" <<<"$out" || fail "window mode ended with $status: $out"

out=$("$exe" -CRIACATALOGO)
grep -qx "Catálogo criado: $settings/demo.sqlite" <<<"$out" || fail "-CRIACATALOGO: $out"
sed "s|@FONTES@|file://$doc/demo/fontes|" "$doc/demo/demo.sql" | sqlite3 "$settings/demo.sqlite"

out=$("$exe" -GETVERSAO TESSMAR 22.6.2 saida) || fail "-GETVERSAO ended with $?: $out"
tail -n1 <<<"$out" | grep -qx "done." || fail "-GETVERSAO: $out"
for f in Script_22.6.2.pdc Changelogs_22.6.2.pdc Changelogs_22.6.2.pt.txt Changelogs_22.6.2.es.txt PKG_CLIENTE.pck \
  PRC_ATUALIZA_SALDO.prc; do
  [ -s "saida/$f" ] || fail "-GETVERSAO did not write $f"
done
grep -q "PKG_CLIENTE.pck" saida/Script_22.6.2.pdc || fail "the deployment script does not call PKG_CLIENTE.pck"
grep -q "C_VERSAO CONSTANT VARCHAR2(20) := '22.6.2';" saida/PKG_CLIENTE.pck || fail "PKG_CLIENTE.pck without its macros replaced"
cmp -s saida/LeitorXml.jar "$doc/demo/fontes/java/LeitorXml.jar" || fail "LeitorXml.jar differs from the demo's"
[ -z "$(ls -A "$work/root/usr/bin" | grep -v '^brimlow$')" ] || fail "files written beside the installed executable"
echo "installed package works"
