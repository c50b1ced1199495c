# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a virtual X server of their own; the tests that start one
# themselves do it the same way (tests/x_server.h).
#   start_x_server [--private-runtime-dir] [--resetting] [screen]
# starts Xvfb on a display the server picks itself (so scripts run at once never race for one),
# waits until it takes connections, exports DISPLAY, and stops the server when the script exits.
# The server stays as it is when its last client leaves (tests start many), unless --resetting
# asks for one that resets then, as a desktop's X server does. With --private-runtime-dir it
# also makes a runtime folder of its own (mode 700) and exports it as XDG_RUNTIME_DIR, so that
# what the programs and tests find there (a session bus socket, a Wayland socket) is theirs.
# Without it the caller's XDG_RUNTIME_DIR is left as it is.
#   stop_x_server
# stops it at once and removes that runtime folder, and only that one; a script that sets its
# own EXIT trap calls it there.
start_x_server() {
    local private=false reset=(-noreset)
    while [ $# -gt 0 ]; do
        case $1 in
            --private-runtime-dir) private=true ;;
            --resetting) reset=() ;;
            *) break ;;
        esac
        shift
    done
    local screen=${1:-1280x1024x24} number
    number=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "${reset[@]}" 3>"$number" >/dev/null 2>&1 &
    x_server_pid=$!
    x_server_runtime_dir=
    trap stop_x_server EXIT
    for _ in $(seq 200); do [ -s "$number" ] && break; sleep 0.05; done
    [ -s "$number" ] || { rm -f "$number"; echo "the virtual X server did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$number")"
    rm -f "$number"
    if $private; then
        x_server_runtime_dir=$(mktemp -d "${TMPDIR:-/tmp}/runtime.XXXXXXXX")
        export XDG_RUNTIME_DIR=$x_server_runtime_dir
    fi
}

stop_x_server() {
    if [ -n "${x_server_pid:-}" ]; then
        kill "$x_server_pid" 2>/dev/null || true
        wait "$x_server_pid" 2>/dev/null || true
        x_server_pid=
    fi
    if [ -n "${x_server_runtime_dir:-}" ]; then
        rm -rf -- "$x_server_runtime_dir"
        x_server_runtime_dir=
    fi
}
