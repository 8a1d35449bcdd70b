# Shared steps of the tolvan scripts under Xvfb; sourced, with WORK set to
# the script's scratch folder.

# Starts tolvan on a map with a real window on the X server, whatever
# platform the tests run with, and closes its About box; sets pid and main
# (the main window). On a real display Qt talks to the session bus, whose
# library keeps a block for the life of the process; leaks of our own
# still fail.
start_tolvan() {
  local tolvan=$1 map=$2
  unset QT_QPA_PLATFORM
  export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
  printf 'leak:libdbus-1.so\n' > "$WORK/lsan.supp"
  export LSAN_OPTIONS=suppressions=$WORK/lsan.supp
  "$tolvan" "$map" > "$WORK/tolvan.log" 2>&1 &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  local about
  about=$(find_window '^About Tolvan$')
  [ -n "$about" ] || { echo "no about box"; cat "$WORK/tolvan.log"; exit 1; }
  timeout 5 xdotool windowfocus --sync "$about" 2>/dev/null || true
  xdotool key Return
  main=$(find_window '^Tolvan - International Edition$')
  [ -n "$main" ] || { echo "no main window"; cat "$WORK/tolvan.log"; exit 1; }
}

# The first window whose name matches, waiting up to 30 seconds; empty
# when none shows.
find_window() {
  timeout 30 xdotool search --sync --name "$1" | head -1 || true
}

# Waits up to 20 seconds for tolvan to end; true when it has.
tolvan_ended() {
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.2; done
  return 1
}
