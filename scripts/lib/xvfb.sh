# Sourced by the scripts: starts a private Xvfb on a display number of its own and stops
# it when the calling shell exits, also on failure. Sets DISPLAY.

start_private_xvfb() {
    local n
    for n in $(seq 90 189); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    # Detached, so that it does not hold the caller's output pipe open.
    # NOTE: -noreset: by default the server resets when its last client leaves, and a
    # client that connects during the reset is dropped (XOpenDisplay fails at random
    # between two tests that each open and close their own connection).
    setsid Xvfb ":$n" -noreset -screen 0 1280x1024x24 -nolisten tcp +extension GLX </dev/null >/dev/null 2>&1 &
    HANDSCOPE_XVFB_PID=$!
    trap stop_private_xvfb EXIT
    local waited=0
    until [ -e "/tmp/.X11-unix/X$n" ]; do
        if ! kill -0 "$HANDSCOPE_XVFB_PID" 2>/dev/null || [ $waited -ge 100 ]; then
            echo "xvfb: could not start Xvfb on :$n" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=":$n"
}

stop_private_xvfb() {
    if [ -n "${HANDSCOPE_XVFB_PID:-}" ]; then
        kill "$HANDSCOPE_XVFB_PID" 2>/dev/null || true
        wait "$HANDSCOPE_XVFB_PID" 2>/dev/null || true
        HANDSCOPE_XVFB_PID=
    fi
}
