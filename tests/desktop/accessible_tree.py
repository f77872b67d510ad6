#!/usr/bin/env python3
"""What a screen reader finds in the running program, read over the accessibility bus.

  accessible_tree.py COMMAND ARGS...

  wait-window TITLE              waits for the program's top-level window TITLE
  unnamed TITLE                  lists the focusable controls and the pictures of window TITLE
                                 without a name
  unnamed-buttons TITLE          lists the buttons on show of window TITLE, enabled or not,
                                 without a name
  name-of TITLE NAME_PREFIX      prints the name of the button of window TITLE whose name starts
                                 with NAME_PREFIX (the first one in tree order)
  press TITLE NAME               runs the "press" action of the control of window TITLE named NAME
  field TITLE NAME               prints "name|description" of the text field of window TITLE
                                 named NAME
  centre TITLE NAME              prints "x y", the centre on the screen of the control of window
                                 TITLE named NAME
  windows                        lists the top-level windows and their roles
  dump TITLE                     prints the tree of window TITLE, with each node's states:
                                 E enabled, F focusable, S showing

Exit code 1 with a message on standard error when something asked for is not there.
"""
import sys
import time

import pyatspi


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def windows():
    # The private accessibility bus holds only the program under test.
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None:
            found.extend(w for w in app if w is not None)
    return found


def window(title, wait=20.0):
    # The bus learns of a new window a little after it shows.
    deadline = time.monotonic() + wait
    while True:
        for w in windows():
            if w.name == title:
                return w
        if time.monotonic() > deadline:
            fail("no window %r among %r" % (title, [(w.name, w.getRoleName()) for w in windows()]))
        time.sleep(0.2)


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def states(node):
    return node.getState()


def focusable_shown(node):
    # A disabled control takes no focus.
    s = states(node)
    return all(s.contains(state) for state in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_SHOWING,
                                               pyatspi.STATE_ENABLED))


def describe(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        where = "%d,%d %dx%d" % (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        where = "-"
    s = states(node)
    flags = "".join(letter for letter, state in (("E", pyatspi.STATE_ENABLED),
                                                  ("F", pyatspi.STATE_FOCUSABLE),
                                                  ("S", pyatspi.STATE_SHOWING)) if s.contains(state))
    return "%s name=%r description=%r at %s [%s]" % (node.getRoleName(), node.name,
                                                     node.description, where, flags)


def reachable(node):
    """A control a user reaches: it takes the focus, or it is a picture that is clicked."""
    return focusable_shown(node) or (node.getRole() == pyatspi.ROLE_IMAGE and
                                     states(node).contains(pyatspi.STATE_SHOWING))


def shown_button(node):
    """A button on show, enabled or not: a screen reader's review reaches it either way, and a
    button that only some state enables must not wait for that state to have a name."""
    return node.getRole() == pyatspi.ROLE_PUSH_BUTTON and states(node).contains(
        pyatspi.STATE_SHOWING)


def list_unnamed(title, counts, what):
    top = window(title)
    found = [describe(n) for n, _ in walk(top) if counts(n) and not n.name.strip()]
    for line in found:
        print(line)
    count = sum(1 for n, _ in walk(top) if counts(n))
    print("%d %s, %d without a name" % (count, what, len(found)), file=sys.stderr)
    if count == 0:
        fail("window %r shows no %s" % (title, what))


def command_name_of(title, prefix):
    for node, _ in walk(window(title)):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name.startswith(prefix):
            print(node.name)
            return
    fail("no button of %r is named %r..." % (title, prefix))


def command_press(title, name):
    action = control(title, name).queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return
    fail("%r has no press action" % name)


def control(title, name):
    for node, _ in walk(window(title)):
        if node.name == name and focusable_shown(node):
            return node
    fail("no control of %r is named %r" % (title, name))


def command_field(title, name):
    node = control(title, name)
    if node.getRole() not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
        fail("%r is a %s, not a text field" % (name, node.getRoleName()))
    print("%s|%s" % (node.name, node.description))


def command_centre(title, name):
    box = control(title, name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("%d %d" % (box.x + box.width // 2, box.y + box.height // 2))


def command_windows():
    for w in windows():
        print("%s|%s" % (w.getRoleName(), w.name))


def command_dump(title):
    for node, depth in walk(window(title)):
        print("  " * depth + describe(node))


def main(argv):
    commands = {
        "wait-window": (1, lambda title: window(title, wait=30.0)),
        "unnamed": (1, lambda title: list_unnamed(title, reachable, "controls")),
        "unnamed-buttons": (1, lambda title: list_unnamed(title, shown_button, "buttons")),
        "name-of": (2, command_name_of),
        "press": (2, command_press),
        "field": (2, command_field),
        "centre": (2, command_centre),
        "windows": (0, command_windows),
        "dump": (1, command_dump),
    }
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][0]:
        fail(__doc__)
    commands[argv[1]][1](*argv[2:])


if __name__ == "__main__":
    main(sys.argv)
