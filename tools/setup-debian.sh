#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and run.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ cmake ninja-build pkg-config mold \
  libgtest-dev libgmock-dev libbenchmark-dev \
  zlib1g-dev libminizip-dev libmspack-dev gcab \
  libsecret-1-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libfreetype-dev libpng-dev libjpeg-dev \
  libpugixml-dev liblitehtml-dev libeigen3-dev \
  netpbm libtiff-tools libjpeg-turbo-progs \
  libcups2-dev libx11-dev xvfb x11-xkb-utils xdotool libxtst6 xclip x11-utils x11-apps gdb \
  fonts-liberation2 poppler-utils \
  python3 python3-openpyxl python3-ezdxf python3-iapws >/dev/null
# The fuzz targets (tools/fuzz.sh, fuzz/NOTES.md) build with clang and libFuzzer; CI replays their
# corpora with g++ and needs none of this. MVK_FUZZ_TOOLS=1 installs them.
if [ "${MVK_FUZZ_TOOLS:-0}" = 1 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends clang-14 libfuzzer-14-dev libclang-rt-14-dev >/dev/null
fi
