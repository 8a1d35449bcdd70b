#!/usr/bin/env bash
# Installs every Debian package the suite, its tests and its oracles need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the programs link against
  qt6-base-dev libqt6printsupport6 libgl-dev
  libxcb1-dev  # the frame builder's capture tool reads windows through xcb
  libjpeg62-turbo-dev libtiff-dev libpng-dev zlib1g-dev
  libosmesa6-dev libglu1-mesa-dev
  libcgal-dev  # Delaunay triangulation and natural-neighbour interpolation of the gridding library
  libavcodec-dev libavutil-dev libswscale-dev libavformat-dev
  fonts-dejavu-core
  # oracles used by the tests and fixture scripts
  imagemagick netpbm ffmpeg gdal-bin libtiff-tools libjpeg-turbo-progs
  giflib-tools libwmf-bin povray python3 xvfb xauth poppler-utils
  xdotool  # drives the programs under Xvfb in their end-to-end tests
  tesseract-ocr  # reads back the text of a message box on a screenshot
  x11-utils  # xwininfo: whether a window is shown
  x11-apps xclip  # a window to capture (xlogo) and the clipboard read back
  pngquant  # colour-reduction benchmark beside the median cut
  fonts-urw-base35  # the fonts libwmf (wmf2svg, wmf2gd) needs to read any metafile
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
