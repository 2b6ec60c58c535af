#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs each one in turn
# for the given number of seconds (default 600) under `nice -n 19`. New inputs go to
# build-fuzz/runs/<target>/corpus, crashes to build-fuzz/runs/<target>/, the log of each run
# to build-fuzz/runs/<target>.log; the committed corpus is only read. The time-out of one input is
# generous because the machine is shared: a slow input under load is not a finding.
# Usage: fuzz/run.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(listagem_svn respostas_bitbucket changelog_xml sqlplus_splitter)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBRIMLOW_FUZZ=ON -DBRIMLOW_TESTS=OFF \
  -DBRIMLOW_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice -n 19 cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The leak check at exit stops the world and walks the whole heap: on a shared machine, at
# nice 19, it took longer than the run itself. Leaks are left to the sanitized test build.
export ASAN_OPTIONS=detect_leaks=0
for t in "${targets[@]}"; do
  work=build-fuzz/runs/$t
  mkdir -p "$work/corpus"
  echo "$t: started $(date -u +%H:%M:%S), ${seconds} s"
  status=0
  nice -n 19 build-fuzz/bin/fuzz_$t -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "fuzz/corpus/$t" >"$work.log" 2>&1 || status=$?
  echo "$t: ended $(date -u +%H:%M:%S), status $status; $(grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)' "$work.log" | tail -1)"
done
