#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts Vitrel with the shipped sample data.
# Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target Vitrel

program="$build/bin/Vitrel"
# Without arguments the program opens the shipped sample house.
if [ "$#" -eq 0 ]; then
  set -- "$build/bin/samples/Sample single-family house.orma"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
fi
exec "$program" "$@"
