#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#   ./test.sh                 all tests
#   ./test.sh -R climgen      extra arguments go to ctest
#   VITREL_JOBS=3 ./test.sh   at most 3 build and test jobs (default: the number of cores)
# Then the readers of outside files (tests labelled "fuzz") run once more in an AddressSanitizer /
# UndefinedBehaviorSanitizer build of the layers below the windows (the report layer without its windows);
# VITREL_SANITIZE_RUN=0 skips that step.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=${VITREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"

if [ "${VITREL_SANITIZE_RUN:-1}" != "0" ] && [ $# -eq 0 ]; then
  asan=build/asan
  cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITREL_SANITIZE=ON \
        -DVITREL_ONLY_CORE=ON -DVITREL_BUILD_BENCH=OFF >/dev/null
  fuzz_targets=$(ninja -C "$asan" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | grep -v _autogen | sort -u)
  if [ -n "$fuzz_targets" ]; then
    # shellcheck disable=SC2086
    cmake --build "$asan" -j "$jobs" --target $fuzz_targets
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$asan" --output-on-failure -L fuzz -j "$jobs"
  fi
fi
