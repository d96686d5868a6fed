#!/usr/bin/env bash
# Side-by-side speed of the benchmarks of a former commit (BASE) and of the working tree, on one pinned core.
#
#   tools/bench-compare.sh [-r rounds] [-n repetitions] [-c core] BASE [benchmarks...]
#
# BASE is any commit name git knows (c50ba94, main, HEAD~3). Its benchmark programs are built in a git
# worktree of their own beside this one, ../<this folder>-bench-<commit>, in its build/release with the same
# Release configuration as the current ones (build/release here): the same layout lets ccache reuse the
# objects of the files both sides share, and a later comparison with the same commit reuses the worktree.
# A benchmark is named by its program (bench_project_tree: all of its benchmarks) or by its own name
# (BM_BuildTree; a regular expression of Google Benchmark's --benchmark_filter); without names every
# benchmark of every program both sides have runs.
# Each program runs on core -c (default: the last one) under taskset, BASE's and the current one in turns,
# -r rounds (default 3) of -n repetitions each (--benchmark_repetitions, default 3), so that a burst of load on
# the machine weighs on both sides alike. The repetitions of all rounds are put together per side (with their
# mean, median and standard deviation) in build/bench-compare/<commit>/, and Google Benchmark's compare.py
# (Debian package libbenchmark-tools) prints its table of the aggregates with its U test: the "Time" column
# is (current - BASE) / BASE, so -0.25 is 25 % faster now, +0.10 10 % slower; the ratio current/BASE is 1
# plus that figure. Quote the _median rows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

rounds=3
repetitions=3
core=$(($(nproc) - 1))
usage() { sed -n '2,19p' "$0" >&2; exit 2; }
while getopts "r:n:c:h" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    n) repetitions=$OPTARG ;;
    c) core=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
base=$(git rev-parse --verify "$1^{commit}")
shift
short=$(git rev-parse --short "$base")

compare=/usr/share/benchmark/compare.py
# compare.py needs SciPy; Debian's interpreter has it (python3-scipy), a private one on the PATH may not.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
[ -f "$compare" ] || { echo "compare.py is missing: run scripts/install-deps.sh" >&2; exit 1; }

base_src=$(dirname "$root")/$(basename "$root")-bench-$short
base_build=$base_src/build/release
current_build=$root/build/release
results=$root/build/bench-compare/$short
mkdir -p "$results"

# BASE's sources in their own worktree (made once, kept for later comparisons).
if [ ! -d "$base_src" ]; then
  git worktree add --detach "$base_src" "$base" >/dev/null
fi

configure_and_build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVITREL_BUILD_BENCH=ON >/dev/null
  local targets
  targets=$(ninja -C "$2" -t targets all | sed -n 's/^\(bench_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
  # The run-time data the programs read from the build's program folder.
  if ninja -C "$2" -t targets all | grep -q '^vitrel_data:'; then targets="vitrel_data $targets"; fi
  # shellcheck disable=SC2086
  cmake --build "$2" -j "${VITREL_JOBS:-4}" --target $targets
}
echo "Building the benchmarks of $short in $base_build ..." >&2
configure_and_build "$base_src" "$base_build"
echo "Building the current benchmarks in $current_build ..." >&2
configure_and_build "$root" "$current_build"

# Which programs run, with which --benchmark_filter.
programs=()
filter=""
for name in "$@"; do
  if [[ $name == bench_* ]]; then
    programs+=("$name")
  else
    filter=${filter:+$filter|}$name
  fi
done
if [ ${#programs[@]} -eq 0 ]; then
  for p in "$current_build"/bench/bench_*; do
    [ -x "$p" ] || continue
    prog=$(basename "$p")
    # With a filter, only the programs that hold a benchmark it names.
    # (A program may print a line of its own before the list: only benchmark names count.)
    if [ -n "$filter" ] && ! "$p" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null | grep -q '^BM_'; then
      continue
    fi
    programs+=("$prog")
  done
fi
[ ${#programs[@]} -gt 0 ] || { echo "No benchmark program matches: $*" >&2; exit 1; }

run() {  # program path, output json
  local args=(--benchmark_repetitions="$repetitions" --benchmark_out="$2" --benchmark_out_format=json)
  [ -z "$filter" ] || args+=(--benchmark_filter="$filter")
  taskset -c "$core" "$1" "${args[@]}" >/dev/null 2>"$2.log" || {
    echo "  $1 failed (see $2.log)" >&2
    return 1
  }
}

status=0
for prog in "${programs[@]}"; do
  if [ ! -x "$base_build/bench/$prog" ]; then
    echo "$prog: $short has no such program, skipped" >&2
    continue
  fi
  rm -f "$results/$prog".*.json "$results/$prog".*.log
  ok=1
  for ((r = 1; r <= rounds; ++r)); do
    echo "$prog: round $r of $rounds on core $core ..." >&2
    run "$base_build/bench/$prog" "$results/$prog.base.$r.json" || ok=0
    run "$current_build/bench/$prog" "$results/$prog.current.$r.json" || ok=0
  done
  if [ $ok -eq 0 ]; then
    status=1
    continue
  fi
  # The rounds of each side as one run: every repetition, then the aggregates computed over all of them.
  for side in base current; do
    "$python" - "$results/$prog.$side.json" "$results/$prog.$side".[0-9]*.json <<'EOF'
import json, statistics, sys
out, inputs = sys.argv[1], sys.argv[2:]
merged, runs = None, {}
for path in inputs:
    with open(path) as f:
        data = json.load(f)
    if merged is None:
        merged = {"context": data["context"], "benchmarks": []}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        runs.setdefault(b["run_name"], []).append(b)
for name, reps in runs.items():
    for i, b in enumerate(reps):
        merged["benchmarks"].append(dict(b, repetitions=len(reps), repetition_index=i))
    for agg in ("mean", "median", "stddev"):
        entry = dict(reps[0], name=name + "_" + agg, run_type="aggregate", aggregate_name=agg,
                     repetitions=len(reps), iterations=len(reps))
        entry.pop("repetition_index", None)
        for field in ("real_time", "cpu_time"):
            values = [b[field] for b in reps]
            mean = statistics.fmean(values)
            sd = statistics.stdev(values) if len(values) > 1 else 0.0
            entry[field] = {"mean": mean, "median": statistics.median(values), "stddev": sd}[agg]
        merged["benchmarks"].append(entry)
with open(out, "w") as f:
    json.dump(merged, f, indent=1)
EOF
  done
  echo
  echo "== $prog: $short (baseline) against the working tree, $((rounds * repetitions)) runs each"
  "$python" "$compare" -a --no-color benchmarks "$results/$prog.base.json" "$results/$prog.current.json" |
    sed -n '/^Comparing/,$p' || status=1
done
exit $status
