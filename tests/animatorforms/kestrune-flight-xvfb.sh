#!/bin/sh
# Runs kestrune under the private X server the test started as a user
# would: File > Load Map with the map's name typed into the file dialog,
# then for each flight script Animation > Load Script (its name typed) and
# Animation > Run Script, confirming the flight's dialog. Each of these runs
# must end in an error box: a screenshot of the screen with the box goes to
# FOLDER/flight-N.png and the box's text, read back by tesseract, to
# FOLDER/flight-N.txt; the box is then closed with Return and the next
# script is taken through the menus again.
#   kestrune-flight-xvfb.sh KESTRUNE MAP.lem FOLDER SCRIPT.srp...
set -u
kestrune=$1 map=$2 folder=$3
shift 3
. "$(dirname "$0")/kestrune-steps.sh"
start_kestrune || exit 1
# "Load Map", the File menu's first entry, is the one the open menu marks.
choose f Return "^Open$" || exit 1
open_file "$map" || exit 1
confirm "^Projection Parameters$" || exit 1
wait_for_render "$folder/render.png" || exit 1
case_no=0
for script in "$@"; do
    case_no=$((case_no + 1))
    choose a l "^Open$" || exit 1
    open_file "$script" || exit 1
    choose a r "^Flight Animation Parameters$" || exit 1
    confirm "^Flight Animation Parameters$" || exit 1
    # The error box bears the application's name.
    box=$(wait_for "^Kestrune 2$")
    [ -n "$box" ] || { echo "no error box after $script"; exit 1; }
    # Once the box shows its red error sign.
    shoot_until "$box" "$folder/box-$case_no.png" \
        '[ "$(convert "$1" -fuzz 20% -fill black +opaque red -fill white -opaque red \
              -format "%[fx:mean>0.005]" info:)" = 1 ]' || exit 1
    import -window root "$folder/flight-$case_no.png" || exit 1
    # Tesseract reads the box's small print best three times as large.
    convert "$folder/box-$case_no.png" -resize 300% -colorspace Gray "$folder/ocr-$case_no.png" &&
        tesseract "$folder/ocr-$case_no.png" "$folder/flight-$case_no" >/dev/null 2>&1 ||
        { echo "tesseract failed"; exit 1; }
    confirm "^Kestrune 2$" || exit 1
done
