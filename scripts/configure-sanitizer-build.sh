#!/usr/bin/env bash
# Configures the sanitizer build in the given folder (default build/asan): clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz harnesses as libFuzzer programs, the layers below the windows only.
# ./test.sh builds and runs its fuzz tests there, and tools/fuzz-campaign.sh runs its campaigns from the same
# build, so a change that breaks the campaign's build fails the test run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}

./scripts/install-deps.sh --libfuzzer
# A folder configured earlier with another compiler starts afresh: CMake refuses to change the compiler of an
# existing configuration.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVITREL_LIBFUZZER=ON -DVITREL_ONLY_CORE=ON \
      -DVITREL_BUILD_BENCH=OFF -DVITREL_WARNINGS_AS_ERRORS=OFF >/dev/null
