#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#   ./test.sh                 all tests
#   ./test.sh -R climgen      extra arguments go to ctest
#   VITREL_JOBS=3 ./test.sh   at most 3 build and test jobs (default: the number of cores)
# Then the readers of outside files (tests labelled "fuzz") run once more in an AddressSanitizer /
# UndefinedBehaviorSanitizer build of the layers below the windows (the report layer without its windows),
# built with clang with the fuzz harnesses as libFuzzer programs, the build tools/fuzz-campaign.sh uses;
# VITREL_SANITIZE_RUN=0 skips that step. VITREL_SANITIZE_GUI=1 adds a third step: the windows too are built
# with AddressSanitizer / UndefinedBehaviorSanitizer (build/asan-gui), and the main-road test and every GUI
# test (label "gui") run there; it takes long, so it only runs when asked for. At its end the script prints
# the elapsed time of each step.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

# Elapsed time of each half (build and tests), printed when the script ends, also when a step fails, with the
# processor time its commands used (user + system): on a busy machine that figure, halved, tells what the half
# takes on two free cores.
timings=()
half=""
half_start=$SECONDS
half_cpu=0
times_file=$(mktemp)
# Seconds of processor time used so far by the finished commands of this script, in $cpu_now. `times` runs in
# this shell, not in a subshell, which would count nothing.
read_cpu() {
  times >"$times_file"
  cpu_now=$(awk 'NR == 2 { split($1 " " $2, t, /[ms ]+/); printf "%d", t[1] * 60 + t[2] + t[3] * 60 + t[4] }' "$times_file")
}
begin_half() { half=$1; half_start=$SECONDS; read_cpu; half_cpu=$cpu_now; }
end_half() {
  read_cpu
  local elapsed=$((SECONDS - half_start)) cpu=$((cpu_now - half_cpu))
  timings+=("$(printf '%-31s %3d min %02d s   (processor time %3d min %02d s)%s' "$half:" $((elapsed / 60)) \
               $((elapsed % 60)) $((cpu / 60)) $((cpu % 60)) "${1:-}")")
  half=""
}
print_timings() {
  local status=$?
  [ -z "$half" ] || end_half " (stopped)"
  rm -f "$times_file"
  if [ ${#timings[@]} -gt 0 ]; then
    echo "Elapsed time:"
    printf '  %s\n' "${timings[@]}"
  fi
  return $status
}
trap print_timings EXIT

jobs=${VITREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/release
begin_half "Release build and tests"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"
end_half

if [ "${VITREL_SANITIZE_RUN:-1}" != "0" ] && [ $# -eq 0 ]; then
  asan=build/asan
  begin_half "Sanitizer build and fuzz tests"
  ./scripts/configure-sanitizer-build.sh "$asan"
  fuzz_targets=$(ninja -C "$asan" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | grep -v _autogen | sort -u)
  if [ -n "$fuzz_targets" ]; then
    # shellcheck disable=SC2086
    cmake --build "$asan" -j "$jobs" --target $fuzz_targets
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$asan" --output-on-failure -L fuzz -j "$jobs"
  fi
  end_half
fi

if [ "${VITREL_SANITIZE_GUI:-0}" = "1" ] && [ $# -eq 0 ]; then
  asan_gui=build/asan-gui
  begin_half "Sanitizer build with the windows and GUI tests"
  cmake -S . -B "$asan_gui" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITREL_SANITIZE=ON \
        -DVITREL_BUILD_BENCH=OFF >/dev/null
  # Only the programs of the GUI tests (and what they depend on) are built.
  # A test run as shards (name_<i>_of_<n>) is one program.
  # A test that runs part of another program (a filter of its cases) is not a target of its own.
  gui_targets=$(comm -12 \
                <(ctest --test-dir "$asan_gui" -N -L gui | sed -n 's/^ *Test *#[0-9]*: *\([A-Za-z0-9_]*\)$/\1/p' |
                  sed 's/_[0-9]*_of_[0-9]*$//' | sort -u) \
                <(ninja -C "$asan_gui" -t targets all | sed -n 's/^\([A-Za-z0-9_]*\): .*/\1/p' | sort -u))
  # shellcheck disable=SC2086
  cmake --build "$asan_gui" -j "$jobs" --target vitrel_data $gui_targets
  # Leaks are not looked for: the platform libraries the windows load keep memory until the process ends.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan_gui" --output-on-failure -L gui -j "$jobs"
  end_half
fi
