#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Reads a running program as a screen reader does, over the AT-SPI bus of the session bus it
# runs in: atspi_probe.py PROGRAM starts it and answers commands on stdin, one answer a block
# of lines ended by ".":
#   tree          every object of every window: depth|role|name|states|label relations
#   events SECS   what was told in the last SECS seconds: focus|role|name, text|name|inserted,
#                 shown|role|name, checked|role|name|0 or 1
#   probe         ms a component query of the first window's first child takes
#   words         every enabled box, asked for the word and sentence at the end of its text
#   act NAME      the first action of the object so named, done: ms until the answer came
#   places        every radio button: name|posinset|setsize from its attributes (empty if none)
#   quit
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
              None, Gio.DBusCallFlags.NONE, 10000, None)
import pyatspi  # noqa: E402  (after the bus is enabled)

Atspi.set_timeout(3000, 15000)
name = sys.argv[1].rsplit("/", 1)[-1]
events = []


# A role by its value, named as at-spi 2.46 names it: later versions rename some (2.56 calls role
# 43, "push button", "button"), the values stay.
RENAMED_ROLES = {43: "push button"}


def role_of(obj):
    role = obj.getRole()
    return RENAMED_ROLES.get(int(role), Atspi.role_get_name(role))


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == name:
            return a
    return None


def walk(obj, depth=0):
    yield depth, obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


STATES = {pyatspi.STATE_FOCUSABLE: "focusable", pyatspi.STATE_FOCUSED: "focused",
          pyatspi.STATE_CHECKABLE: "checkable", pyatspi.STATE_CHECKED: "checked",
          pyatspi.STATE_ENABLED: "enabled", pyatspi.STATE_SHOWING: "showing",
          pyatspi.STATE_MULTI_LINE: "multi-line", pyatspi.STATE_SINGLE_LINE: "single-line"}


def line(obj):
    states = obj.getState()
    shown = ",".join(v for k, v in STATES.items() if states.contains(k))
    relations = []
    for r in obj.getRelationSet():
        kind = {pyatspi.RELATION_LABEL_FOR: "label-for", pyatspi.RELATION_LABELLED_BY: "labelled-by"}
        if r.getRelationType() in kind:
            relations.append(kind[r.getRelationType()] + ":" + r.getTarget(0).name)
    return "|".join([role_of(obj), obj.name, shown, ",".join(relations)])


def on_event(e):
    try:
        if e.type.startswith("object:state-changed:focused") and e.detail1:
            events.append("focus|%s|%s" % (role_of(e.source), e.source.name))
        elif e.type.startswith("object:text-changed:insert"):
            events.append("text|%s|%s" % (e.source.name, e.any_data))
        elif e.type.startswith("object:state-changed:showing") and e.detail1:
            events.append("shown|%s|%s" % (role_of(e.source), e.source.name))
        elif e.type.startswith("object:state-changed:checked"):
            events.append("checked|%s|%s|%d" % (role_of(e.source), e.source.name, e.detail1))
    except GLib.Error as error:
        events.append("error|" + error.message)


def answer(lines):
    for text in lines:
        print(text.replace("\n", " "))
    print(".", flush=True)


def command(source, condition):
    words = sys.stdin.readline().split()
    if not words or words[0] == "quit":
        program.terminate()
        loop.quit()
        return False
    if words[0] == "tree":
        answer("%d|%s" % (depth, line(obj)) for depth, obj in walk(app()))
    elif words[0] == "events":
        def told():
            answer(events)
            events.clear()
            return False
        GLib.timeout_add(int(float(words[1]) * 1000), told)
    elif words[0] == "probe":
        start = time.monotonic()
        try:
            app().getChildAtIndex(0).getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            answer(["%d" % ((time.monotonic() - start) * 1000)])
        except GLib.Error as error:
            answer(["failed after %d ms: %s" % ((time.monotonic() - start) * 1000, error.message)])
    elif words[0] == "act":
        wanted = " ".join(words[1:])
        target = next((obj for _, obj in walk(app()) if obj.name == wanted), None)
        if target is None:
            answer(["no object " + wanted])
            return True
        start = time.monotonic()
        try:
            target.queryAction().doAction(0)
            answer(["%d" % ((time.monotonic() - start) * 1000)])
        except GLib.Error as error:
            answer(["failed after %d ms: %s" % ((time.monotonic() - start) * 1000, error.message)])
    elif words[0] == "places":
        out = []
        for _, obj in walk(app()):
            if obj.getRole() == pyatspi.ROLE_RADIO_BUTTON:
                attributes = dict(a.split(":", 1) for a in obj.getAttributes() if ":" in a)
                out.append("%s|%s|%s" % (obj.name, attributes.get("posinset", ""), attributes.get("setsize", "")))
        answer(out)
    elif words[0] == "words":
        out = []
        for _, obj in walk(app()):
            if obj.getRole() != pyatspi.ROLE_TEXT or not obj.getState().contains(pyatspi.STATE_ENABLED):
                continue
            text = obj.queryText()
            for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
                             pyatspi.TEXT_BOUNDARY_SENTENCE_START):
                try:
                    text.getTextAtOffset(text.characterCount, boundary)
                    out.append("%s|%d|answered" % (obj.name, boundary))
                except GLib.Error as error:
                    out.append("%s|%d|%s" % (obj.name, boundary, error.message))
        answer(out)
    return True


# An X server resets when its last client leaves (the bus of a reader before us), and refuses
# connections meanwhile: a program that ends at once is started again.
for attempt in range(3):
    program = subprocess.Popen([sys.argv[1]])
    for _ in range(100):
        if app() is not None or program.poll() is not None:
            break
        time.sleep(0.1)
    if program.poll() is None:
        break
    time.sleep(1)
pyatspi.Registry.registerEventListener(on_event, "object:state-changed", "object:text-changed")
print("ready" if app() is not None else "no application", flush=True)
loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
loop.run()
program.wait(10)
