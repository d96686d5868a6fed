#!/usr/bin/env bash
# Timed coverage-guided campaign over the fuzz harnesses (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang in build/asan, the sanitizer build of ./test.sh).
#
#   tools/fuzz-campaign.sh [-t seconds per harness] [-j harnesses at once] [-f workers per harness]
#                          [-d dictionary] [harness names...]
#
# Defaults: 300 s per harness, 3 at once, 1 worker each, every harness. Each harness runs in libFuzzer's fork
# mode, so a crash, leak, timeout or out-of-memory input is saved and the campaign goes on. A dictionary
# (-d, libFuzzer's format: one "quoted token" a line) is given to every selected harness; without -d a
# harness takes the dictionary <seed corpus>.dict beside its seed corpus when there is one. Each harness runs
# on a working copy of its corpus (build/asan/campaign/<name>/corpus, kept between campaigns) with its seed
# corpus beside it. What a harness finds is saved in build/asan/campaign/<name>/findings and copied into the
# harness's seed corpus as failed-<kind>-<hash>, so that ./test.sh replays it from then on (and fails until
# the reader is mended). The summary lists executions, corpus size and findings per harness; the exit status
# is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=300
parallel=3
workers=1
dictionary=""
while getopts "t:j:f:d:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    f) workers=$OPTARG ;;
    d) dictionary=$(realpath "$OPTARG") ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ -z "$dictionary" ] || [ -f "$dictionary" ] || { echo "no dictionary $dictionary" >&2; exit 2; }

build=build/asan
./scripts/configure-sanitizer-build.sh "$build"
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
  local dict=$dictionary
  [ -n "$dict" ] || [ ! -f "$seeds.dict" ] || dict=$seeds.dict
  local options=()
  [ -z "$dict" ] || options+=("-dict=$dict")
  # A reader that takes longer than 10 s for one input, or more than 2 GB, is a finding too. Fork mode runs
  # the inputs in child processes and goes on after each finding.
  (cd "$dir" && VITREL_PROGRAM_DIR="$PWD/../../bin" ASAN_OPTIONS=detect_leaks=1 \
     "../../bin/harness_$name" corpus "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
     -artifact_prefix=findings/ -print_final_stats=1 "${options[@]}" >log.txt 2>&1) || true
}
export -f run_one
export build seconds workers dictionary
printf '%s\n' "${selected[@]}" | xargs -d '\n' -P "$parallel" -I{} bash -c 'run_one "$1"' _ {}

found=0
printf '%-22s %12s %8s %9s\n' harness executions corpus findings
for entry in "${selected[@]}"; do
  name=${entry%%|*} seeds=${entry#*|}
  dir=$build/campaign/$name
  # Fork mode reports its progress as "#<executions>: cov: ..." lines; the last one is the total.
  execs=$(sed -n 's/^#\([0-9][0-9]*\):.*/\1/p' "$dir/log.txt" | tail -1)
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
