#!/bin/sh
# Runs kestrune on a map under the private X server the test started, answers the
# about box and the parameters dialog with Return, waits for the first
# render and takes a screenshot of the main window; with a fourth argument
# also one of the parameters dialog before it is confirmed.
#   kestrune-xvfb.sh KESTRUNE MAP.lem SHOT.png [DIALOG.png]
set -u
kestrune=$1 map=$2 shot=$3 dialogshot=${4:-}
"$kestrune" "$map" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
wait_for() {  # a window title; prints its id
    timeout 20 xdotool search --sync --name "$1" | head -n 1
}
# Presses Return in the dialog of this title until it has closed.
confirm() {
    id=$(wait_for "$1")
    [ -n "$id" ] || return 1
    n=0
    while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        [ $n -lt 20 ] || return 1
        xdotool windowfocus "$id" 2>/dev/null
        xdotool key Return
        sleep 0.3
        n=$((n + 1))
    done
}
confirm "^About Kestrune$" || exit 1
# Screenshots of a window into a file until shell code given the file as $1
# is true, within 60 s.
shoot_until() {  # WINDOW FILE CHECK
    i=0
    while [ $i -lt 300 ]; do
        import -window "$1" "$2" 2>/dev/null && sh -c "$3" check "$2" && return 0
        sleep 0.2
        i=$((i + 1))
    done
    echo "the window never passed: $3"
    return 1
}
if [ -n "$dialogshot" ]; then
    dialog=$(wait_for "^Projection Parameters$")
    [ -n "$dialog" ] || exit 1
    # Once the preview shows the terrain's shades.
    shoot_until "$dialog" "$dialogshot" \
        '[ "$(convert "$1" -gravity East -crop 30%x50%+10+0 +repage -format %k info:)" -gt 8 ]' || exit 1
fi
confirm "^Projection Parameters$" || exit 1
main=$(wait_for "^Kestrune - International Edition$") || exit 1
# Once the render has ended (its progress form is gone) and the window shows
# the sky and the terrain's shades.
shoot_until "$main" "$shot" \
    '! xdotool search --name "^Drawing Projection$" >/dev/null 2>&1 &&
     [ "$(convert "$1" -fill black +opaque "rgb(120,170,230)" -format "%[fx:mean>0.02]" info:)" = 1 ] &&
     [ "$(convert "$1" -format %k info:)" -gt 8 ]' || exit 1
