# Sourced by the scripts that need a virtual X server of their own. start_x_server [screen]
# starts Xvfb on a display the server picks itself (so scripts run at once never race for one),
# waits until it takes connections, exports DISPLAY and a private XDG_RUNTIME_DIR, and stops the
# server when the script exits.
start_x_server() {
    local screen=${1:-1280x1024x24} number
    number=$(mktemp)
    # -noreset: the server stays as it is when its last client leaves (tests start many).
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
    x_server_pid=$!
    trap 'kill "$x_server_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 200); do [ -s "$number" ] && break; sleep 0.05; done
    [ -s "$number" ] || { echo "the virtual X server did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$number")"
    rm -f "$number"
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
}
