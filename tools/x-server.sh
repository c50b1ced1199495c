# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a virtual X server of their own.
#   start_x_server [--private-runtime-dir] [screen]
# starts Xvfb on a display the server picks itself (so scripts run at once never race for one),
# waits until it takes connections, exports DISPLAY, and stops the server when the script exits.
# With --private-runtime-dir it also makes a runtime folder of its own (mode 700) and exports it
# as XDG_RUNTIME_DIR, so that what the programs and tests find there (a session bus socket, a
# Wayland socket) is theirs; it removes that folder, and only that one, at exit. Without it the
# caller's XDG_RUNTIME_DIR is left as it is.
start_x_server() {
    local private=false
    if [ "${1:-}" = --private-runtime-dir ]; then
        private=true
        shift
    fi
    local screen=${1:-1280x1024x24} number
    number=$(mktemp)
    # -noreset: the server stays as it is when its last client leaves (tests start many).
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
    x_server_pid=$!
    x_server_runtime_dir=
    trap 'kill "$x_server_pid" 2>/dev/null || true
          [ -z "$x_server_runtime_dir" ] || rm -rf -- "$x_server_runtime_dir"' EXIT
    for _ in $(seq 200); do [ -s "$number" ] && break; sleep 0.05; done
    [ -s "$number" ] || { rm -f "$number"; echo "the virtual X server did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$number")"
    rm -f "$number"
    if $private; then
        x_server_runtime_dir=$(mktemp -d "${TMPDIR:-/tmp}/runtime.XXXXXXXX")
        export XDG_RUNTIME_DIR=$x_server_runtime_dir
    fi
}
