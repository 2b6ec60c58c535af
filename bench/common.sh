# Shared by the console benchmarks: sourced from the project's root folder.

# Builds a Release executable and prepares $1 as a folder with the executable, its settings
# and a synthetic catalogue bench.sqlite (see make_catalogue.sh).
prepare_bench_folder() {
  local work=$1
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMLOW_TESTS=OFF >/dev/null
  cmake --build build-bench --target brimlow >/dev/null
  rm -rf "$work" && mkdir -p "$work"
  cp build-bench/bin/brimlow build-bench/bin/BrimlowDefaults.ini "$work/"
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
