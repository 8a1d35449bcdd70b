# Shared steps of the kestrune scripts under Xvfb; sourced (POSIX sh).
# Every wait has a generous bound and ends as soon as its condition holds.

# Starts kestrune with the given arguments and closes its About box; sets
# pid (the program is ended when the script ends).
start_kestrune() {
    "$kestrune" "$@" &
    pid=$!
    trap 'kill $pid 2>/dev/null' EXIT
    confirm "^About Kestrune$"
}

# Runs a command every 0.2 s until it is true, at most TRIES times; false
# when it never was.
#   poll TRIES COMMAND [ARGS...]
poll() {
    poll_n=$1
    shift
    until "$@"; do
        poll_n=$((poll_n - 1))
        [ $poll_n -gt 0 ] || return 1
        sleep 0.2
    done
}

# True while the window of this id is shown; the other way round. (Asked of
# the one window: a search by title may miss a window that is there when
# another goes away during it.)
shown() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
not_shown() {
    ! shown "$1"
}

# The first shown window of this title, waiting up to 20 s; prints its id,
# and is false when none showed. (A search that finds nothing is made
# again: it fails when it meets a window just going away.)
wait_for() {
    poll 100 first_shown "$1" && printf '%s\n' "$found"
}
first_shown() {
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ]
}

# Presses Return in the dialog of this title until it has closed. Return is
# given again only when the dialog is still there long after the last one
# (a busy machine may let a file dialog's name completer take the first).
confirm() {
    confirm_id=$(wait_for "$1")
    [ -n "$confirm_id" ] || { echo "no window \"$1\""; return 1; }
    confirm_n=0
    while shown "$confirm_id"; do
        [ $confirm_n -lt 5 ] || { echo "\"$1\" did not close"; return 1; }
        xdotool windowfocus "$confirm_id" 2>/dev/null
        xdotool key Return
        poll 50 not_shown "$confirm_id"
        confirm_n=$((confirm_n + 1))
    done
}

# True while a menu is open over the main window: a second shown window of
# the program (the menu's own window has no plain name to look for).
menu_shown() {
    [ "$(xdotool search --onlyvisible --classname '^kestrune$' 2>/dev/null | wc -l)" -gt 1 ]
}

# Chooses a menu item that opens a dialog while the main window is the only
# one shown: Alt with the menu's letter opens the menu, the item's key picks
# the item; again, after Escape, until the dialog of this title shows.
#   choose MENU-LETTER ITEM-KEY DIALOG-TITLE
choose() {
    main=$(wait_for "^Kestrune - International Edition$") || { echo "no main window"; return 1; }
    choose_n=0
    while [ $choose_n -lt 5 ]; do
        xdotool windowfocus "$main" 2>/dev/null
        xdotool key "alt+$1"
        if poll 50 menu_shown; then
            xdotool key "$2"
            [ -n "$(wait_for "$3")" ] && return 0
        fi
        xdotool key Escape Escape
        choose_n=$((choose_n + 1))
    done
    echo "no dialog \"$3\" from the menu"
    return 1
}

# Types a file name into the shown file dialog "Open" and confirms it. The
# name box is read back through the clipboard: on a busy machine keys typed
# while the dialog is still taking the focus are lost, and a name short of
# its first letters names no file, so the dialog would not close. The name
# is typed again until it stands whole in the box.
open_file() {
    file_dialog=$(wait_for "^Open$")
    [ -n "$file_dialog" ] || { echo "no file dialog"; return 1; }
    typed_n=0
    while :; do
        xdotool windowfocus --sync "$file_dialog" 2>/dev/null
        xdotool key ctrl+a
        xdotool type --delay 20 "$1"
        xdotool key ctrl+a ctrl+c
        poll 25 clipboard_holds "$1" && break
        typed_n=$((typed_n + 1))
        [ $typed_n -lt 5 ] || { echo "the name typed into the file dialog never stood whole in it"; return 1; }
    done
    confirm "^Open$"
}
clipboard_holds() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

# Screenshots of a window into a file until shell code given the file as $1
# is true, within 60 s.
shoot_until() {  # WINDOW FILE CHECK
    [ -n "$1" ] || { echo "no window to shoot"; return 1; }
    poll 300 shot_passes "$1" "$2" "$3" || { echo "the window never passed: $3"; return 1; }
}
shot_passes() {
    import -window "$1" "$2" 2>/dev/null && sh -c "$3" check "$2"
}

# Waits for the main window to show a finished render of the hill map: its
# progress form gone, the sky and the terrain's shades in the picture; the
# last screenshot is left in the file.
wait_for_render() {  # FILE
    main=$(wait_for "^Kestrune - International Edition$") || return 1
    shoot_until "$main" "$1" \
        '! xdotool search --name "^Drawing Projection$" >/dev/null 2>&1 &&
         [ "$(convert "$1" -fill black +opaque "rgb(120,170,230)" -format "%[fx:mean>0.02]" info:)" = 1 ] &&
         [ "$(convert "$1" -format %k info:)" -gt 8 ]'
}
