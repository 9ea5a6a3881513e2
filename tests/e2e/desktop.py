"""Runs the real program on a private X display and accessibility bus, as a person would use it.

Input goes only through xdotool (real key and mouse events); texts are read through AT-SPI,
the way a screen reader reads them. Run a scenario inside dbus-run-session: its private session
bus starts the accessibility bus on the first request (at-spi2-core's launcher) and ends it too.
"""
import contextlib
import os
import random
import shutil
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import GLib

# Seconds to wait for anything the program shows; longer for a sanitized build.
TIMEOUT = float(os.environ.get("MIRELTA_E2E_TIMEOUT", "10"))


def wait_for(what, probe, timeout=TIMEOUT):
    """Returns probe()'s first true value; fails with `what` when none comes in time."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


class Failures:
    """The failed checks of a scenario: a check that fails is recorded and the scenario goes on,
    so one run shows every check that fails."""

    def __init__(self):
        self.failed = []

    @contextlib.contextmanager
    def check(self, what):
        """Runs the checks of the block; an AssertionError is recorded under `what`."""
        try:
            yield
        except AssertionError as error:
            self.failed.append(f"{what}: {error}")

    def exit_status(self):
        """Prints each failure as "FAIL ..."; 1 when any check failed, else 0."""
        for failure in self.failed:
            print("FAIL", failure)
        return 1 if self.failed else 0


class Desktop:
    """A private Xvfb display and accessibility bus; every process started here ends with it."""

    def __init__(self):
        self.processes = []
        self.program = None
        self.env = dict(os.environ)
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            raise SystemExit("run the scenario inside dbus-run-session")

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="mirelta-e2e-")
        os.environ["XDG_RUNTIME_DIR"] = self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        os.environ["DISPLAY"] = self.env["DISPLAY"] = self.start_display()
        # The session bus starts the accessibility bus with its own environment: without these
        # two, scenarios run side by side would share one accessibility bus socket.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY", "XDG_RUNTIME_DIR"],
                       env=self.env, check=True)
        return self

    def __exit__(self, error_type, *error):
        try:
            if error_type is None and self.program is not None:
                self.end_program()
        finally:
            for process in reversed(self.processes):
                if process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()
            shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def start_display(self):
        """Starts Xvfb on a free display number; a high, random one stays clear of others'."""
        for number in random.sample(range(100, 1000), 20):
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            display = f":{number}"
            # -noreset: the server would otherwise reset, refusing connections for a moment,
            # whenever its last client (the probe below) leaves.
            xvfb = self.spawn(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                               "-noreset"])
            while xvfb.poll() is None:
                probe = subprocess.run(["xdpyinfo", "-display", display], capture_output=True)
                if probe.returncode == 0:
                    return display
                time.sleep(0.05)
        raise AssertionError("Xvfb did not start")

    def spawn(self, command, env=None, stderr=subprocess.DEVNULL, **options):
        process = subprocess.Popen(command, env=env or self.env, stdout=subprocess.DEVNULL,
                                   stderr=stderr, **options)
        self.processes.append(process)
        return process

    def start_program(self, binary, *arguments):
        """Starts the program with accessibility on and returns its AT-SPI application."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = self.spawn([binary, *arguments], env=env, stderr=None)
        self.window("^Mirelta$")
        self.app = wait_for("the program on the accessibility bus", self.application)
        return self.app

    def end_program(self):
        """Ends the program through File > Exit, as a person would. It must have run until then
        and end cleanly: a crash, or a sanitizer's report (which aborts it, or sets its exit
        code), fails the scenario."""
        self.check_running()
        self.window("^Mirelta$")
        self.click(open_menu(self, self.app, "File", "Exit"))
        try:
            code = self.program.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end after File > Exit") from None
        if code != 0:
            raise AssertionError(f"the program ended with {code} after File > Exit")

    def check_running(self):
        if self.program.poll() is not None:
            raise AssertionError(f"the program ended with {self.program.returncode}")

    def application(self):
        self.check_running()
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.program.pid:
                return app
        return None

    # ---- X windows and input ----

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                                text=True, check=False)
        return result.stdout.split()

    def window(self, title):
        """Waits for a visible window whose title matches `title` and gives it the focus."""
        def search():
            self.check_running()
            return self.xdotool("search", "--onlyvisible", "--name", title)
        window = wait_for(f"a window titled {title}", search)[-1]
        self.xdotool("windowfocus", "--sync", window)
        return window

    def window_gone(self, title, timeout=None):
        wait_for(f"the window titled {title} to close",
                 lambda: not self.xdotool("search", "--onlyvisible", "--name", title),
                 timeout or TIMEOUT)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", "--delay", "30", *keys)

    def type(self, text):
        self.xdotool("type", "--clearmodifiers", "--delay", "10", text)

    def click(self, accessible):
        """Clicks the middle of an accessible object where the screen shows it."""
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.xdotool("mousemove", "--sync", str(box.x + box.width // 2),
                     str(box.y + box.height // 2))
        self.xdotool("click", "1")


def choose(desktop, app, menu, item):
    """Chooses a command with the mouse: opens the menu of the menu bar, clicks the item."""
    desktop.click(open_menu(desktop, app, menu, item))
    wait_for(f"the menu to close after {item!r}", lambda: not showing_menu(app))


def open_menu(desktop, app, menu, item):
    """Clicks the menu of the menu bar until it shows `item`, and returns that item."""
    title = find(app, menu, pyatspi.ROLE_MENU_ITEM)
    # Why more than one click: the display has no window manager, so nobody gives the main
    # window the focus back when a dialog closes. The X focus falls to the root window and the
    # program has no active window until a click or Desktop.window focuses it (until then keys
    # reach no shortcut). The program holds no grab, popup or modal state once the dialog has
    # gone, and a click on its inactive window still opens the menu (Qt asks for the focus and
    # delivers the press): the click is not lost. What is left is a menu that, under heavy
    # load, shows later than one try waits.
    for _ in range(5):
        desktop.click(title)
        try:
            # Only the menu's own items: the rest of the program may hold a dialog being closed.
            return find(title, item, pyatspi.ROLE_MENU_ITEM, showing=True, timeout=TIMEOUT / 5)
        except AssertionError:
            desktop.key("Escape")  # a menu that did open, but late, closes again
    raise AssertionError(f"the {menu} menu did not show {item!r}")


def showing_menu(app):
    return pyatspi.findDescendant(
        app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_POPUP_MENU
        and a.getState().contains(pyatspi.STATE_SHOWING))


def choose_file(desktop, shortcut, title, path):
    """Opens a file dialog with its shortcut, types the name over the proposed one, Enter.
    A dialog that has just appeared may not take keys yet: the name is typed again until the
    focused field reads it."""
    desktop.key(shortcut)
    desktop.window(title)
    for _ in range(5):
        desktop.key("ctrl+a")
        desktop.type(path)
        try:
            wait_for(f"{path!r} in the focused field",
                     lambda: text_of_focused(desktop.app) == path, timeout=TIMEOUT / 5)
            break
        except AssertionError:
            desktop.window(title)
    else:
        raise AssertionError(f"the {title} dialog did not take the name {path!r}")
    for _ in range(5):
        desktop.key("Return")
        try:
            desktop.window_gone(title, timeout=TIMEOUT / 5)
            return
        except AssertionError:
            # A completion list still showing takes Return for itself; the name stays.
            if text_of_focused(desktop.app) != path:
                break
    desktop.window_gone(title)


def text_of_focused(app):
    """The text of the focused text field of the program, None when no text field has the
    focus."""
    field = pyatspi.findDescendant(
        app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_TEXT
        and a.getState().contains(pyatspi.STATE_FOCUSED), breadth_first=True)
    return text_of(field) if field is not None else None


def save_with_dialog(desktop, path):
    """Saves the shown editor through Ctrl+S and the save dialog; returns the saved bytes."""
    choose_file(desktop, "ctrl+s", "^Save", path)
    wait_for(f"{path} to be written", lambda: os.path.exists(path))
    with open(path, "rb") as saved:
        return saved.read()


# ---- Reading the program as a screen reader does ----

def find(app, name, role=None, showing=False, timeout=TIMEOUT):
    """The first object with this accessible name (and role; on the screen when `showing`),
    waiting until it is there."""
    return wait_for(f"{name!r} on the accessibility bus",
                    lambda: pyatspi.findDescendant(
                        app, lambda a: a is not None and a.name == name
                        and role in (None, a.getRole())
                        and (not showing or a.getState().contains(pyatspi.STATE_SHOWING))),
                    timeout)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def text_becomes(accessible, expected):
    """Waits until the object's text is `expected`; fails showing the last text read."""
    try:
        wait_for(f"the text {expected!r}", lambda: text_of(accessible) == expected)
    except AssertionError:
        raise AssertionError(
            f"{accessible.name}: {text_of(accessible)!r}, expected {expected!r}") from None


def caret_becomes(accessible, expected):
    text = accessible.queryText()
    try:
        wait_for(f"the caret at {expected}", lambda: text.caretOffset == expected)
    except AssertionError:
        raise AssertionError(f"{accessible.name}: caret at {text.caretOffset}, expected "
                             f"{expected}") from None


def selection_of(accessible):
    """The selected text, empty when nothing is selected."""
    text = accessible.queryText()
    if text.getNSelections() == 0:
        return ""
    start, end = text.getSelection(0)
    return text.getText(start, end)


class TextChanges:
    """The text-changed events the program sends, as a screen reader receives them. Made before
    the program starts, so that the program knows from its start that someone listens."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self.record, "object:text-changed")

    def record(self, event):
        # No call back into the program here: the event's source may be gone already.
        self.events.append((event.source, event.type, event.detail1, event.detail2,
                            event.any_data))

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self.record, "object:text-changed")

    def replayed(self, accessible):
        """The text that the events of `accessible` spell out, applied in order to an empty
        text; every removal must name what stood there."""
        while GLib.MainContext.default().iteration(False):  # delivers the events received
            pass
        text = ""
        for source, kind, start, length, data in self.events:
            if source != accessible:
                continue
            assert len(data) == length, f"{kind} at {start}: {data!r} is not {length} long"
            if kind.endswith(":insert"):
                text = text[:start] + data + text[start:]
            else:
                assert text[start:start + length] == data, \
                    f"{kind} at {start} of {data!r} where {text[start:start + length]!r} stands"
                text = text[:start] + text[start + length:]
        return text

    def spell(self, accessible, expected):
        """Waits until the events of `accessible` spell out `expected`."""
        try:
            wait_for(f"the text changes to spell {expected!r}",
                     lambda: self.replayed(accessible) == expected)
        except AssertionError:
            raise AssertionError(f"{accessible.name}: the text changes spell "
                                 f"{self.replayed(accessible)!r}, expected {expected!r}") from None
