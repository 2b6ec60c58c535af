# Shared by the console benchmarks: sourced from the project's root folder.

# Builds a Release executable and the floor programs, and prepares $1 as a folder with the
# executable, its settings, the floors and a synthetic catalogue bench.sqlite (see
# make_catalogue.sh).
prepare_bench_folder() {
  local work=$1
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMLOW_TESTS=OFF -DBRIMLOW_BENCH=ON >/dev/null
  cmake --build build-bench --target brimlow floor_getversao floor_start >/dev/null
  rm -rf "$work" && mkdir -p "$work"
  cp build-bench/bin/brimlow build-bench/bin/BrimlowDefaults.ini build-bench/bin/floor_getversao \
     build-bench/bin/floor_start "$work/"
  printf -- '[SESSAO]\nLogonDatabase=bench\n' > "$work/Brimlow.ini"
  "$work/brimlow" -CRIACATALOGO >/dev/null
  bash bench/make_catalogue.sh "$work/bench.sqlite"
}

# Seconds taken by a command.
seconds() { local s e; s=$(date +%s.%N); "$@"; e=$(date +%s.%N); echo "$e - $s" | bc -l; }

# Best of three rounds of the functions floor and run (after one warm-up of each), into
# best_floor and best_run.
best_of_three() {
  floor; run
  best_floor=999; best_run=999
  local f r
  for _ in 1 2 3; do
    f=$(seconds floor); r=$(seconds run)
    best_floor=$(echo "if ($f < $best_floor) $f else $best_floor" | bc -l)
    best_run=$(echo "if ($r < $best_run) $r else $best_run" | bc -l)
  done
}

# paired_runs ROUNDS RUNS PREPARE FLOOR COMMAND: ROUNDS rounds of hyperfine, each timing RUNS
# runs of the floor and then of the command (PREPARE before every run), so that a change in
# the machine's load touches both sides of a round alike. Prints the median of each side and
# the median of the rounds' ratios; the load average before and after. HYPERFINE_FLAGS adds
# options (--ignore-failure for a command whose status reports findings).
paired_runs() {
  local rounds=$1 runs=$2 prepare=$3 floor=$4 command=$5 json
  json=$(mktemp -d)
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for ((i = 0; i < rounds; ++i)); do
    hyperfine -N --style none ${HYPERFINE_FLAGS:-} --warmup 1 --runs "$runs" --prepare "$prepare" \
      --export-json "$json/$i.json" "$floor" "$command" >/dev/null
  done
  echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
  python3 - "$json" <<'PY'
import json, pathlib, statistics, sys
rounds = [json.loads(p.read_text())["results"] for p in sorted(pathlib.Path(sys.argv[1]).glob("*.json"))]
floor = statistics.median(t for r in rounds for t in r[0]["times"])
run = statistics.median(t for r in rounds for t in r[1]["times"])
ratio = statistics.median(r[1]["median"] / r[0]["median"] for r in rounds)
# Processor time (user + system, the mean of each round) suffers less than wall time from a
# loaded machine.
cpu = [statistics.median(r[k]["user"] + r[k]["system"] for r in rounds) for k in (0, 1)]
print(f"floor median:        {floor * 1000:.1f} ms (processor {cpu[0] * 1000:.1f} ms)")
print(f"command median:      {run * 1000:.1f} ms (processor {cpu[1] * 1000:.1f} ms)")
print(f"ratio (median of {len(rounds)} paired rounds): {ratio:.2f} (processor {cpu[1] / cpu[0]:.2f})")
PY
  rm -rf "$json"
}
