#!/bin/sh
# Runs kestrune on a map under the private X server the test started, answers the
# about box and the parameters dialog with Return, waits for the first
# render and takes a screenshot of the main window; with a fourth argument
# also one of the parameters dialog before it is confirmed.
#   kestrune-xvfb.sh KESTRUNE MAP.lem SHOT.png [DIALOG.png]
set -u
kestrune=$1 map=$2 shot=$3 dialogshot=${4:-}
. "$(dirname "$0")/kestrune-steps.sh"
start_kestrune "$map" || exit 1
if [ -n "$dialogshot" ]; then
    dialog=$(wait_for "^Projection Parameters$")
    [ -n "$dialog" ] || exit 1
    # Once the preview shows the terrain's shades.
    shoot_until "$dialog" "$dialogshot" \
        '[ "$(convert "$1" -gravity East -crop 30%x50%+10+0 +repage -format %k info:)" -gt 8 ]' || exit 1
fi
confirm "^Projection Parameters$" || exit 1
wait_for_render "$shot" || exit 1
