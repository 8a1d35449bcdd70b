# Sourced by the frame builder's Xvfb scripts.
# find_window TITLE [TRIES]: waits (up to tries tenths of a second) until a
# window of that exact title is shown (mapped: it can then take the input
# focus); prints its id.
find_window() {
    local i id tries=${2:-100}
    for i in $(seq 1 "$tries"); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}
