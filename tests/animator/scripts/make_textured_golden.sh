#!/bin/sh
# Writes the golden picture of the textured render again
# (tests/animator/golden/textured_render.bmp): run it after a deliberate
# change to the texture mapping, the backgrounds, the shading transform or
# the actors, and look at the picture before committing it. Actors are drawn
# by Mesa's softpipe rasteriser, which gives the same pixels on every machine.
#   usage: make_textured_golden.sh BUILD_DIR
set -eu
build="${1:?usage: make_textured_golden.sh BUILD_DIR}"
SUITE_WRITE_GOLDEN=1 GALLIUM_DRIVER=softpipe "$build/tests/animator_tests" \
    --gtest_filter='TextureGolden.ReproducibleByteForByte'
