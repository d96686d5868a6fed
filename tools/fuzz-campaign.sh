#!/usr/bin/env bash
# Timed coverage-guided campaign over the fuzz harnesses (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang in build/fuzz).
#
#   tools/fuzz-campaign.sh [-t seconds per harness] [-j harnesses at once] [harness names...]
#
# Defaults: 300 s per harness, 3 at once, every harness. Each harness runs on a working copy of its corpus
# (build/fuzz/campaign/<name>/corpus, kept between campaigns) with its seed corpus beside it. What a harness
# finds (crash, leak, timeout, out-of-memory inputs) is saved in build/fuzz/campaign/<name>/findings and
# copied into the harness's seed corpus as failed-<kind>-<hash>, so that ./test.sh replays it from then on
# (and fails until the reader is mended). The summary lists executions, corpus size and findings per
# harness; the exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=300
parallel=3
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

./scripts/install-deps.sh --libfuzzer
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVITREL_LIBFUZZER=ON -DVITREL_ONLY_CORE=ON \
      -DVITREL_BUILD_BENCH=OFF -DVITREL_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build "$build" -j "$parallel" --target fuzz_harnesses

# "name|seed corpus" lines written by the configuration.
mapfile -t entries < <(grep '|' "$build/fuzz_harnesses.txt")
selected=()
for entry in "${entries[@]}"; do
  name=${entry%%|*}
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then selected+=("$entry"); fi
done
[ ${#selected[@]} -gt 0 ] || { echo "no harness selected" >&2; exit 2; }

run_one() {
  local name=${1%%|*} seeds=${1#*|}
  local dir=$build/campaign/$name
  mkdir -p "$dir/corpus" "$dir/findings"
  # What an earlier campaign found was copied into the seed corpus then: this run reports only its own.
  rm -f "$dir"/findings/*
  # A reader that takes longer than 10 s for one input, or more than 2 GB, is a finding too.
  (cd "$dir" && VITREL_PROGRAM_DIR="$PWD/../../bin" ASAN_OPTIONS=detect_leaks=1 \
     "../../bin/harness_$name" corpus "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -artifact_prefix=findings/ -print_final_stats=1 >log.txt 2>&1) || true
}
export -f run_one
export build seconds
printf '%s\n' "${selected[@]}" | xargs -d '\n' -P "$parallel" -I{} bash -c 'run_one "$1"' _ {}

found=0
printf '%-22s %12s %8s %9s\n' harness executions corpus findings
for entry in "${selected[@]}"; do
  name=${entry%%|*} seeds=${entry#*|}
  dir=$build/campaign/$name
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -1)
  units=$(find "$dir/corpus" -type f | wc -l)
  n=0
  for f in "$dir"/findings/*; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    base=$(basename "$f")
    cp "$f" "$seeds/failed-${base}"
  done
  [ "$n" -eq 0 ] || found=1
  printf '%-22s %12s %8s %9s\n' "$name" "${execs:-?}" "$units" "$n"
done
[ "$found" -eq 0 ] || echo "Findings were copied into the seed corpora (failed-*); logs in $build/campaign/<name>/log.txt" >&2
exit "$found"
