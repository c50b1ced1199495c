#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Runs Debian's Orca (/usr/bin/orca, with the arguments given) with its debug log written a line
# at a time: Orca writes it through Python's default 8 KB buffer, and a test reading what it
# says as it says it would wait for the buffer to fill.
import builtins
import runpy
import sys

log = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return _open(file, mode, buffering=1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
