#!/usr/bin/env bash
# Sets up the machine, builds, creates the demo catalogue and generates its version 22.6.2.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target brimlow brimlow_ui_module

# The demo runs its own copy of the executable (with its window module), whose settings file
# names the demo catalogue; both take the core library from build/bin, where the build RPATH
# points.
demo="$root/build/demo"
rm -rf "$demo" && mkdir -p "$demo"
cp build/bin/brimlow build/bin/brimlow-ui.so build/bin/BrimlowDefaults.ini "$demo/"
printf '[SESSAO]\nLogonDatabase=demo\n\n[SAIDA]\nCodificacao=windows-1252\n' > "$demo/Brimlow.ini"
"$demo/brimlow" -CRIACATALOGO
sed "s|@FONTES@|file://$root/demo/fontes|" demo/demo.sql | sqlite3 "$demo/demo.sqlite"
"$demo/brimlow" -GETVERSAO TESSMAR 22.6.2 "$demo/saida"
echo
echo "Files of version 22.6.2 of the demo catalogue ($demo/demo.sqlite):"
ls -l "$demo/saida"
