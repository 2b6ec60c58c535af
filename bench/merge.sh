#!/usr/bin/env bash
# Times the merge of the synthetic 10,000-script version (bench/make_catalogue.sh) into an
# empty version, and the same merge again. BUILD names a build folder configured with
# -DBRIMLOW_BENCH=ON (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD:-build}
work="$root/bench/work/merge"
cmake --build "$build" --target bench_merge brimlow >/dev/null
rm -rf "$work" && mkdir -p "$work"
cp "$build/bin/brimlow" "$build/bin/BrimlowDefaults.ini" "$work/"
printf -- '[SESSAO]\nLogonDatabase=bench\n' > "$work/Brimlow.ini"
"$work/brimlow" -CRIACATALOGO >/dev/null
bash bench/make_catalogue.sh "$work/bench.sqlite"
"$build/bin/bench_merge" "$work/bench.sqlite"
