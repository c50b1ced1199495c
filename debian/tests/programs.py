#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Starts each installed program, waits for its window with its caption, makes one computation
# through the window as a user would (xdotool clicks and keys), reads the result through the
# accessibility bus, checks that the window is drawn in the free Liberation faces the package
# depends on (the font files the process has mapped), and ends the program by its own button.
# fourops's division by zero shows Qt's own button in Turkish: Qt's translations, which the
# package recommends, are in use.
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# Qt's accessibility bridge starts when the bus says a screen reader is on.
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
              None, Gio.DBusCallFlags.NONE, 10000, None)
import pyatspi  # noqa: E402  (after the bus is enabled)

shown = []  # names of the objects shown, as a screen reader hears them


def on_shown(event):
    if event.detail1:
        shown.append(event.source.name)


pyatspi.Registry.registerEventListener(on_shown, "object:state-changed:showing")


def wait_for(what, seconds, found):
    """Serves the bus's events until found() gives something, at most seconds."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        try:
            value = found()
        except GLib.Error:
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("%s: not within %d s" % (what, seconds))


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(root, role, name):
    """The first object of that role named so; a name ending in "…" is a beginning. A window
    is named by its caption, then its purpose after a colon."""
    for obj in walk(root):
        if obj.getRole() != role:
            continue
        shown = obj.name.strip()
        if shown == name or (name.endswith("…") and shown.startswith(name[:-1])):
            return obj
        if role == pyatspi.ROLE_FRAME and shown.startswith(name + ": "):
            return obj
    return None


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def click(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")


def type_into(box, text):
    click(box)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "50", text)
    wait_for("%r in %s" % (text, box.name), 5, lambda: text_of(box) == text)


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


started = []

# The faces each window is drawn in (its tables' MS Sans Serif and Times New Roman, bold where
# they say so), by their files' names: Debian 12 and 13 keep them in liberation2/, unstable in
# liberation/.
FACES = {
    "headloss": {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    "fourops": {"LiberationSans-Regular.ttf"},
    "Vedovez": {"LiberationSans-Bold.ttf", "LiberationSerif-Regular.ttf"},
    "rotovane": {"LiberationSans-Bold.ttf"},
}


def fonts_in_use(process):
    """The font files the process has mapped: those its text is drawn with."""
    with open("/proc/%d/maps" % process.pid) as maps:
        return {line.split()[-1] for line in maps if re.search(r"\.(ttf|otf|pfb)$", line.strip())}


def check_faces(program):
    in_use = fonts_in_use(program.process)
    missing = FACES[program.name] - {os.path.basename(path) for path in in_use}
    assert not missing, "%s: drawn without %s (fonts in use: %s)" % (
        program.name, ", ".join(sorted(missing)), ", ".join(sorted(in_use)) or "none")
    print("%s: drawn in %s" % (program.name, ", ".join(sorted(FACES[program.name]))), flush=True)


def application_of(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


class Program:
    def __init__(self, name, caption):
        self.name = name
        self.process = subprocess.Popen(["/usr/bin/" + name])
        started.append(self.process)

        def application():
            return application_of(name)

        self.window = wait_for("%s: a window captioned %r" % (name, caption), 20,
                               lambda: application() and find(application(), pyatspi.ROLE_FRAME, caption))
        # The window is there once its controls are shown.
        wait_for(name + ": its controls", 10,
                 lambda: any(o.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                             o.getState().contains(pyatspi.STATE_SHOWING) for o in walk(self.window)))

    def button(self, name):
        return self.control(pyatspi.ROLE_PUSH_BUTTON, name)

    def control(self, role, name):
        obj = find(self.window, role, name)
        assert obj is not None, "%s: no control named %r" % (self.name, name)
        return obj

    def end_by(self, button):
        click(self.button(button))
        status = self.process.wait(15)
        assert status == 0, "%s ended with status %d" % (self.name, status)
        print("%s: ended by its %s button" % (self.name, button), flush=True)


def headloss():
    program = Program("headloss", "headloss Hesabı")
    type_into(program.control(pyatspi.ROLE_TEXT, "Su hızı (m/s)"), "1.0")
    type_into(program.control(pyatspi.ROLE_TEXT, "Toplam kısi"), "5")
    result = program.control(pyatspi.ROLE_TEXT, "Sonuç: yerel basınç düşümü…")
    click(program.button("Hesapla"))
    value = wait_for("headloss: the result", 10, lambda: text_of(result))
    assert value == "250.00", "headloss: Z for v = 1.0 and ζ = 5 is %r, not 250.00" % value
    print("headloss: v = 1.0 m/s, ζ = 5 give", value, "mmSS", flush=True)
    check_faces(program)
    program.end_by("Çık")


def fourops():
    program = Program("fourops", "Form1")
    type_into(program.control(pyatspi.ROLE_TEXT, "Birinci sayı"), "7")
    type_into(program.control(pyatspi.ROLE_TEXT, "İkinci sayı"), "2")
    division = program.control(pyatspi.ROLE_RADIO_BUTTON, "Bölme (/)")
    click(division)
    wait_for("fourops: / chosen", 5, lambda: division.getState().contains(pyatspi.STATE_CHECKED))
    result = program.control(pyatspi.ROLE_TEXT, "Sonuç")
    click(program.button("İŞLEM YAP"))
    value = wait_for("fourops: the result", 10, lambda: text_of(result) != "Text3" and text_of(result))
    assert value == "3.5", "fourops: 7 / 2 is %r, not 3.5" % value
    print("fourops: 7 / 2 =", value, flush=True)
    check_faces(program)
    # A division by zero: the alert's button is Qt's own word, from Qt's Turkish translation.
    type_into(program.control(pyatspi.ROLE_TEXT, "İkinci sayı"), "0")
    click(program.button("İŞLEM YAP"))
    alert = wait_for("fourops: the alert of a division by zero", 10,
                     lambda: find(application_of(program.name), pyatspi.ROLE_ALERT, "Hata"))
    buttons = [o.name for o in walk(alert) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    assert buttons == ["Tamam"], "fourops: the alert's buttons are %s, not Qt's Turkish Tamam" % buttons
    print("fourops: 7 / 0 is told in an alert with Qt's button", buttons[0], flush=True)
    click(find(alert, pyatspi.ROLE_PUSH_BUTTON, "Tamam"))
    wait_for("fourops: the alert closed", 10,
             lambda: find(application_of(program.name), pyatspi.ROLE_ALERT, "Hata") is None or None)
    program.end_by("ÇIKIŞ")


def vedovez():
    program = Program("Vedovez", "SAYISAL LOTO")
    click(program.button("Çevir"))
    disc = re.compile(r"^([1-6])\. sayı dairesi: (\d+)$")

    def discs():
        numbers = {}
        for obj in walk(program.window):
            match = disc.match(obj.name)
            if match:
                numbers[int(match.group(1))] = int(match.group(2))
        return [numbers[i] for i in sorted(numbers)] if len(numbers) == 6 else None

    numbers = wait_for("Vedovez: six discs named by their numbers", 20, discs)
    assert len(set(numbers)) == 6, "Vedovez drew %s: not six different numbers" % numbers
    assert all(1 <= n <= 48 for n in numbers), "Vedovez drew %s: not all from 1 to 48" % numbers
    assert numbers == sorted(numbers), "Vedovez drew %s: not sorted" % numbers
    print("Vedovez: drew", numbers, flush=True)
    check_faces(program)
    program.end_by("Çık")


def rotovane():
    program = Program("rotovane", "Form1")
    shown.clear()
    click(program.button("Çalış"))
    wait_for("rotovane: the animation starts", 10, lambda: "Animasyon başladı" in shown)
    start = time.monotonic()
    wait_for("rotovane: the animation ends", 60, lambda: "Animasyon bitti" in shown)
    took = time.monotonic() - start
    # Ten revolutions of 241 pictures a tenth of a second apart.
    assert took > 20, "rotovane's animation ended after %.1f s" % took
    print("rotovane: the animation ran to its end in %.1f s" % took, flush=True)
    check_faces(program)
    program.end_by("Kapat")


def relationships():
    """Qt's translations recommended (apt installs them), the faces a dependency."""
    fields = subprocess.run(["dpkg-query", "-W", "-f=${Depends}\n${Recommends}", "hesap-araclari"],
                            check=True, capture_output=True, text=True).stdout.split("\n")
    named = [{re.split(r"[ (]", p.strip())[0] for p in field.split(",")} for field in fields]
    assert "fonts-liberation2" in named[0], "the package does not depend on fonts-liberation2"
    assert "qt6-translations-l10n" in named[0] | named[1], \
        "the package neither depends on nor recommends qt6-translations-l10n"
    print("the package depends on fonts-liberation2 and recommends qt6-translations-l10n", flush=True)


failed = []
for test in (relationships, headloss, fourops, vedovez, rotovane):
    try:
        test()
    except Exception as error:  # noqa: BLE001  (each program is tried, every fault told)
        print("FAIL:", error, flush=True)
        failed.append(test.__name__)
for process in started:  # a program a failed check left running
    if process.poll() is None:
        process.kill()
        process.wait()
print("%d passed, %d failed" % (5 - len(failed), len(failed)))
sys.exit(1 if failed else 0)
