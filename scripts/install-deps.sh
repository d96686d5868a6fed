#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vitrel needs.
# Quiet when everything is already there; runs `apt-get update` once, only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config mold
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libqt6svg6
  libgl-dev libxkbcommon-dev
  libpugixml-dev libssl-dev libcurl4-openssl-dev libzip-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Google Benchmark's compare.py and the SciPy it needs (tools/bench-compare.sh).
  libbenchmark-tools python3-scipy
  xvfb xauth x11-utils ccache python3 clang-format
  fonts-dejavu-core poppler-utils libxml2-utils
  qt6-translations-l10n
  libifcplusplus-dev libboost-dev
  hunspell hunspell-fr hunspell-de-ch hunspell-en-gb hunspell-it
)
# The 32-bit build of the climate library needs the multilib toolchain; it exists on amd64 only.
if [ "$(dpkg --print-architecture 2>/dev/null)" = "amd64" ]; then
  packages+=(g++-multilib)
fi

# The libFuzzer build of the fuzz harnesses (tools/fuzz-campaign.sh, which passes --libfuzzer) needs clang
# and its sanitizer and fuzzer run-time libraries; the normal build and ./test.sh do not.
if [ "${1:-}" = "--libfuzzer" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root (or install them with apt-get) and try again." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
