#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts Vitrel with the shipped sample data, saying each step.
# Without a display it runs under Xvfb, and says so.
set -euo pipefail
cd "$(dirname "$0")"
say() { printf 'run.sh: %s\n' "$*"; }

say "installing the packages that are missing (scripts/install-deps.sh)"
./scripts/install-deps.sh

build=build/release
say "building Vitrel (Release) in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target Vitrel

program="$build/bin/Vitrel"
# Without arguments the program opens the shipped sample house.
if [ "$#" -eq 0 ]; then
  set -- "$build/bin/samples/Sample single-family house.orma"
fi
say "starting $program on $*"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  say "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): Vitrel runs under Xvfb, a screen in memory"
  say "that nobody sees; it ends when you press Ctrl+C. To see its window, run ./run.sh in a desktop session"
  say "or over 'ssh -X' (X forwarding sets DISPLAY)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
fi
exec "$program" "$@"
