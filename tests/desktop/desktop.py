"""Drives the built client as a dispatcher would, on a desktop of its own.

A Desktop starts a virtual screen (Xvfb, a free display) with a window
manager (openbox), the simulated server with its moving demo plant on free
ports, and the client in a folder of its own with a conf.ini that points at
the server. A road (tests/desktop/road_*.py) then clicks and types into the
client's windows with xdotool, at places read from the skin's .ui files, and
waits, each wait bounded, for what must follow: a window, a pixel, a line in
the server's request log or in the client's trace log. Screenshots of each
step are kept in the build folder (desktop/<road>/); a failed road keeps one
of the moment it failed, with the ends of the logs beside it.

A road is a file road_<name>.py beside this one with a function run(d) of
a started Desktop d, ending with sys.exit(road_main(run)); CMake makes it
the ctest test desktop_<name> (label desktop). A road fails by raising
RoadFailed (fail(text)); every wait also fails as soon as the client has
ended or written its crash report, and a road that leaves a box or a
window open fails at its end.

    def run(d):
        d.log_in()
        d.open_board()
        x, y = d.card_control(1, "IDC_WL_PIC_QUORLEN_START")
        d.menu_pick(d.main, x, y, 1, "of the card's plant picture")  # 派车
        ...
"""

import argparse
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

MAIN_TITLE = "商砼车调度管理"
BOX_CAPTION = "调度提示"  # conf.ini boxname: the caption of every message box
MENU_BAR = 100  # the main window's menu bar above every page
FORM_TOP = 184  # the records pages' forms stand under their toolbar
DMP = "Quorlen_web.dmp"


class RoadFailed(Exception):
    pass


def fail(message):
    raise RoadFailed(message)


def poll(what, predicate, timeout, interval=0.1):
    """Returns predicate's first true value; RoadFailed after timeout s."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            raise RoadFailed("timed out after %gs waiting for %s" % (timeout, what))
        time.sleep(interval)


def _run(args, env, check=True):
    r = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and r.returncode != 0:
        raise RoadFailed("%s failed: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout


class Skin:
    """A skin window's controls: their places and how they follow the window."""

    def __init__(self, source, window):
        root = ET.parse(os.path.join(source, "res", "skin", window + ".ui")).getroot()
        top = root.find("widget")
        self.size = self._rect(top)[2:]
        self.controls = {}
        for w in top.iter("widget"):
            if w is top:
                continue
            anchor = None
            for p in w.findall("property"):
                if p.get("name") == "anchor":
                    anchor = p.findtext("string")
            rect = self._rect(w)
            if rect:
                self.controls[w.get("name")] = (rect, anchor or "")

    @staticmethod
    def _rect(widget):
        for p in widget.findall("property"):
            if p.get("name") == "geometry":
                r = p.find("rect")
                return tuple(int(r.findtext(k)) for k in ("x", "y", "width", "height"))
        return None

    def rect(self, name, size=None):
        """The control's rectangle (x, y, w, h) in its window of size."""
        (x, y, w, h), anchor = self.controls[name]
        size = size or self.size
        words = set(anchor.split("|")) if anchor else set()
        if "center" in words:
            words |= {"hcenter", "vcenter"}

        def place(start, length, skin, now, begin, end, centre):
            change = now - skin
            if begin in words and end in words:
                return start, max(0, length + change)
            if end in words:
                return start + change, length
            if centre in words:
                return start + int(change / 2), length
            return start, length

        x, w = place(x, w, self.size[0], size[0], "left", "right", "hcenter")
        y, h = place(y, h, self.size[1], size[1], "top", "bottom", "vcenter")
        return x, y, w, h

    def centre(self, name, size=None):
        x, y, w, h = self.rect(name, size)
        return x + w // 2, y + h // 2


class LogFile:
    """A growing text file read from a mark on: wait for a line to come."""

    def __init__(self, paths):
        self.paths = paths  # a callable giving the files, oldest first
        self.mark = self.size()

    def text(self):
        out = []
        for p in self.paths():
            try:
                with open(p, "rb") as f:
                    out.append(f.read().decode("utf-8", "replace"))
            except OSError:
                pass
        return "".join(out)

    def size(self):
        return len(self.text())

    def since(self, mark=None):
        return self.text()[self.mark if mark is None else mark :]

    def set_mark(self):
        self.mark = self.size()
        return self.mark

    def lines(self, mark=None):
        return self.since(mark).replace("\r", "").split("\n")


class Desktop:
    def __init__(self, road, build, source, speed=1, width=1600, height=1000, slow=1.0, sim_args=(), user="demo",
                 sim_of=None, start_client=None):
        # sim_args: more arguments of the simulated server; user: the
        # account the client logs in with (its password is its name, as the
        # server's other desks have it, except demo's, which is demo);
        # sim_of: another Desktop whose server this one's client works with
        # (a second desk of the plant, on a screen of its own).
        self.sim_args = list(sim_args)
        self.user = user
        self.sim_of = sim_of
        self.road = road
        self.start_client_of_road = start_client  # a road's own way to start the client
        self.build = build
        self.source = source
        self.speed = speed
        self.width = width
        self.height = height
        self.slow = slow  # waits grow by this factor (the sanitizer build)
        self.out = os.path.join(build, "desktop", road)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.work = tempfile.mkdtemp(prefix="quorlen-desktop-%s-" % road)
        self.procs = []
        self.shots = 0
        self.env = dict(os.environ)
        self.client = None
        self.main = None
        self.skins = {}

    # --- start and stop ------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException as error:
            # A desktop that does not come up says why, as a road's failure does.
            if isinstance(error, RoadFailed):
                self.report_failure(error)
            self.stop()
            raise
        return self

    def __exit__(self, kind, value, tb):
        try:
            if kind is not None:
                self.report_failure(value)
        finally:
            self.stop()
        return False

    def _spawn(self, name, args, **kw):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        p = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, env=self.env, **kw)
        self.procs.append(p)
        return p

    def start(self):
        self.start_display()
        if self.sim_of:
            self.sim = self.sim_of.sim
            self.http_port, self.push_port, self.page_port = (
                self.sim_of.http_port, self.sim_of.push_port, self.sim_of.page_port)
            self.sim_log = LogFile(self.sim_of.sim_log.paths)
        else:
            self.start_sim()
        if self.start_client_of_road:
            self.start_client_of_road(self)
        else:
            self.start_client()

    def start_display(self):
        """Xvfb on a free display, which it picks and writes to a pipe, with
        openbox on it. Two servers started at the same moment may pick the
        same display, and the later one then ends: it is started again."""
        for _ in range(5):
            rfd, wfd = os.pipe()
            xvfb = self._spawn(
                "xvfb",
                ["Xvfb", "-displayfd", str(wfd), "-screen", "0", "%dx%dx24" % (self.width, self.height), "-nolisten",
                 "tcp"],
                pass_fds=(wfd,),
            )
            os.close(wfd)
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(rfd, 16)
                if not chunk:
                    break
                number += chunk
            os.close(rfd)
            wm = None
            if number.strip():
                self.env["DISPLAY"] = ":" + number.decode().strip()
                wm = self._spawn("openbox", ["openbox", "--sm-disable"])
                end = time.monotonic() + 30 * self.slow
                while time.monotonic() < end and xvfb.poll() is None and wm.poll() is None:
                    if "window id" in _run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False):
                        return
                    time.sleep(0.1)
            for p in (wm, xvfb):
                if p:
                    p.kill()
                    p.wait()
                    self.procs.remove(p)
        raise RoadFailed("no X server with its window manager came up in five tries")

    def start_sim(self):
        self.sim = self._spawn(
            "sim",
            [os.path.join(self.build, "sim", "quorlen_sim"), "--http-port", "0", "--push-port", "0", "--page-port", "0",
             "--demo", "--speed", str(self.speed)] + self.sim_args,
        )
        self.sim_log = LogFile(lambda: [os.path.join(self.work, "sim.log")])
        m = poll(
            "the server to listen",
            lambda: re.search(r"^listening http=(\d+) push=(\d+) pages=(\d+)", self.sim_log.text(), re.M),
            30 * self.slow,
        )
        self.http_port, self.push_port, self.page_port = m.groups()

    def restart_sim(self):
        """Stops the server and starts it again on the same ports (what a
        server restart looks like to the client); its log starts anew."""
        self.sim.send_signal(signal.SIGTERM)
        self.sim.wait(10)
        self.sim = self._spawn(
            "sim-restarted",
            [os.path.join(self.build, "sim", "quorlen_sim"), "--http-port", self.http_port, "--push-port",
             self.push_port, "--page-port", self.page_port, "--demo", "--speed", str(self.speed)] + self.sim_args,
        )
        self.sim_log = LogFile(lambda: [os.path.join(self.work, "sim-restarted.log")])
        poll("the server to listen again", lambda: re.search(r"^listening ", self.sim_log.text(), re.M),
             30 * self.slow)

    def start_client(self):
        # The client reads conf.ini beside its executable and writes its logs
        # there: a copy of it in the folder of this run.
        exe = os.path.join(self.work, "quorlen_web")
        shutil.copy(os.path.join(self.build, "quorlen_web"), exe)
        conf = {
            "user": self.user, "pass": self.user, "server": "127.0.0.1", "server1": "127.0.0.1", "port": self.push_port,
            "port1": self.http_port, "pageport": self.page_port, "boxname": BOX_CAPTION,
        }
        with open(os.path.join(self.work, "conf.ini"), "w", newline="") as f:
            f.write("[login]\r\n" + "".join("%s=%s\r\n" % kv for kv in conf.items()))
        self.env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
            # Qt WebEngine's own library under the sanitizer: see
            # tests/common/asan_options.cpp.
            "ASAN_OPTIONS": "new_delete_type_mismatch=0:detect_leaks=0",
            # The remembered password's key and the browser's files in this
            # run's folder, apart from other runs.
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
        })
        if os.getuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.trace = LogFile(lambda: sorted(glob.glob(os.path.join(self.work, "[0-9]*_[0-9]*_[0-9]*_[0-9]*.txt"))))
        self.client = self._spawn("client", [exe], cwd=self.work)
        # The browser's engine starts with the client: on a loaded machine
        # the window may take a good while.
        self.main = self.wait_window("^%s$" % MAIN_TITLE, "the main window", timeout=120)
        # The window is maximized: wait until it has the screen's width.
        poll("the main window maximized", lambda: self.area(self.main)[2] >= self.width - 10, 30 * self.slow)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in reversed(self.procs):
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        for name in ("client",) if self.sim_of else ("sim", "sim-restarted", "client"):
            src = os.path.join(self.work, name + ".log")
            if os.path.exists(src):
                shutil.copy(src, self.out)
        for p in self.trace.paths() if self.client else []:
            shutil.copy(p, os.path.join(self.out, "trace-" + os.path.basename(p)))
        if os.environ.get("DESKTOP_KEEP"):
            print("the run's folder kept:", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    # --- the state of the client -------------------------------------------

    def check_alive(self):
        """RoadFailed when the client has ended or written a crash report."""
        dmp = os.path.join(self.work, DMP)
        if self.client.poll() is not None:
            with open(os.path.join(self.work, "client.log"), errors="replace") as f:
                sanitizer = "ERROR: AddressSanitizer" in f.read()
            raise RoadFailed("the client ended (exit status %s)%s%s" % (
                self.client.returncode, ", crash report written" if os.path.exists(dmp) else "",
                ", the sanitizer reported an error" if sanitizer else ""))
        if os.path.exists(dmp):
            raise RoadFailed("the client wrote a crash report %s" % DMP)

    def report_failure(self, error):
        try:
            self.shot("failure")
        except Exception:
            pass
        print("road %s FAILED: %s" % (self.road, error), file=sys.stderr)
        dmp = os.path.join(self.work, DMP)
        if os.path.exists(dmp):
            shutil.copy(dmp, self.out)
            with open(dmp, errors="replace") as f:
                print("--- %s\n%s" % (DMP, f.read()[-4000:]), file=sys.stderr)
        for name in ("xvfb", "openbox", "client", "sim"):
            path = os.path.join(self.work, name + ".log")
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    lines = [l for l in f.read().splitlines() if not l.startswith("ALSA lib")]
                # A sanitizer's report from its start, else the end.
                start = [i for i, l in enumerate(lines) if "ERROR: AddressSanitizer" in l or "runtime error:" in l]
                lines = lines[start[0] : start[0] + 60] if start else lines[-30:]
                print("--- the %s's output\n%s" % (name, "\n".join(lines)), file=sys.stderr)
        print("screenshots in", self.out, file=sys.stderr)

    # --- windows -----------------------------------------------------------

    def windows(self, title):
        """The visible windows whose title matches the pattern, oldest first."""
        out = _run(["xdotool", "search", "--onlyvisible", "--name", title], self.env, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, title, what=None, timeout=30, exclude=()):
        """The newest visible window whose title matches, not in exclude."""
        def found():
            self.check_alive()
            ws = [w for w in self.windows(title) if w not in exclude]
            return ws[-1] if ws else None
        return poll(what or "a window named %s" % title, found, timeout * self.slow)

    def client_windows(self):
        """The client's visible windows (popups and menus too)."""
        out = _run(["xdotool", "search", "--onlyvisible", "--pid", str(self.client.pid)], self.env, check=False)
        return [int(w) for w in out.split()]

    def title(self, window):
        return _run(["xdotool", "getwindowname", str(window)], self.env, check=False).strip()

    def wait_new_window(self, before, what, title=None, timeout=30):
        """A window of the client shown since before (a list of windows),
        not a popup menu; with its title when one is given."""
        seen = {}

        def found():
            self.check_alive()
            for w in reversed(self.client_windows()):
                if w not in before and not self.is_popup(w):
                    seen[w] = self.title(w)
                    if title is None or seen[w] == title:
                        return w
            return None

        try:
            return poll(what, found, timeout * self.slow)
        except RoadFailed:
            self.check_alive()
            if seen:
                fail("%s: the windows shown are %s" % (what, ", ".join(repr(t) for t in seen.values())))
            raise

    def wait_box(self, what, timeout=30, exclude=()):
        """A message box of the client (its caption is conf.ini's boxname)."""
        return self.wait_window("^%s$" % BOX_CAPTION, what, timeout, exclude)

    def wait_gone(self, window, what, timeout=30):
        def gone():
            self.check_alive()
            return window not in self.client_windows()
        poll(what, gone, timeout * self.slow)

    def check_only_main_window(self):
        """RoadFailed when a window of the client other than the main window
        (a box, a modal window) is still shown: a road ends where it began."""
        left = []

        def only_main():
            self.check_alive()
            left[:] = [w for w in self.client_windows() if w != self.main and not self.is_popup(w)]
            return not left

        try:
            poll("the client's other windows to close", only_main, 5 * self.slow)
        except RoadFailed:
            self.check_alive()
            fail("windows of the client left open: %s" % ", ".join(repr(self.title(w)) for w in left))

    def area(self, window):
        """A window's client area on the screen: x, y, width, height."""
        out = self.x(["xwininfo", "-id", window])
        get = lambda key: int(re.search(r"^\s*%s:\s*(-?\d+)" % key, out, re.M).group(1))
        return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")

    def page_size(self):
        """The size of a page under the main window's menu bar."""
        x, y, w, h = self.area(self.main)
        return w - 2, h - MENU_BAR - 1

    def skin(self, window):
        if window not in self.skins:
            self.skins[window] = Skin(self.source, window)
        return self.skins[window]

    # --- input -------------------------------------------------------------

    def x(self, args, check=True):
        """Runs an X tool on the desktop; a failure of a checked one is the
        client's end when it has ended (its windows went with it)."""
        try:
            return _run([str(a) for a in args], self.env, check)
        except RoadFailed:
            self.check_alive()
            raise

    def _xdotool(self, *args):
        self.check_alive()
        self.x(["xdotool"] + list(args))

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks at a place of a window's client area."""
        wx, wy, _, _ = self.area(window)
        self._xdotool("mousemove", "--sync", wx + x, wy + y)
        self._xdotool("click", "--repeat", repeat, button)

    def click_until(self, what, click, effect, timeout=30):
        """Makes click() until effect() gives a true value, which it returns.
        The client lets no input through while it waits for a post's reply,
        so a click made then is lost (as a user's is, who clicks again): one
        that has shown no effect after a while is made again."""
        end = time.monotonic() + timeout * self.slow
        while True:
            click()
            try:
                return poll(what, lambda: self.check_alive() or effect(),
                            max(0.1, min(8 * self.slow, end - time.monotonic())), interval=0.2)
            except RoadFailed:
                if time.monotonic() >= end:
                    raise RoadFailed("timed out after %gs waiting for %s" % (timeout * self.slow, what))

    def right_click(self, window, x, y):
        self.click(window, x, y, button=3)

    def double_click(self, window, x, y):
        self.click(window, x, y, repeat=2)

    def click_control(self, window, skin, control, origin=(0, 0), size=None, button=1):
        """Clicks the centre of a skin control in a window whose skin window
        stands at origin of the window at size."""
        cx, cy = self.skin(skin).centre(control, size)
        self.click(window, origin[0] + cx, origin[1] + cy, button)

    def key(self, *keys):
        self._xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        """Types the text key by key. Keep to ASCII: a character with no key
        of its own (a Chinese one) gets a key mapped for it on the fly, and
        the client now and then reads it with the mapping of the next."""
        self._xdotool("type", "--delay", 20, text)

    def menu_pick(self, window, x, y, index, what):
        """Right-clicks at a place of the window and chooses the index'th
        item (from 0) of the popup menu that opens there, with the keys. A
        place rebuilt under the click (the strip's icons) opens none: the
        click is tried again."""
        for attempt in range(3):
            self.right_click(window, x, y)
            try:
                poll("the menu " + what, self.popup_open, 5 * self.slow)
                break
            except RoadFailed:
                if attempt == 2:
                    raise
        self.key(*(["Down"] * (index + 1)))
        self.key("Return")

    def is_popup(self, window):
        """A menu or a tooltip: a window that the window manager leaves alone."""
        info = _run(["xwininfo", "-id", str(window)], self.env, check=False)
        return re.search(r"Override Redirect State:\s*yes", info) is not None

    def popup_open(self):
        """A popup (a menu) of the client is shown."""
        self.check_alive()
        for w in self.client_windows():
            if self.is_popup(w):
                return w
        return None

    # --- what shows --------------------------------------------------------

    def screen(self):
        """The screen as rows of (r, g, b)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, check=True).stdout
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        w, h = int(m.group(1)), int(m.group(2))
        return Screen(w, h, data[m.end():])

    def wait_pixels(self, what, predicate, timeout=30):
        def ok():
            self.check_alive()
            return predicate(self.screen())
        return poll(what, ok, timeout * self.slow, interval=0.3)

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out, "%02d-%s.png" % (self.shots, name))
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def wait_log(self, log, pattern, what, timeout=30, mark=None):
        """The first match of pattern in log after mark (the log's own mark)."""
        rx = re.compile(pattern, re.M)
        def found():
            self.check_alive()
            return rx.search(log.since(mark))
        return poll(what, found, timeout * self.slow, interval=0.2)

    def requests(self, obj, dotype=None, mark=None):
        """The bodies of the HTTP requests of obj that the server received."""
        out = []
        for line in self.sim_log.lines(mark):
            m = re.match(r"HTTP POST \S+ (\{.*\})$", line)
            if not m:
                continue
            try:
                doc = json.loads(m.group(1))
            except ValueError:
                continue
            header = doc.get("header", {})
            if header.get("obj") == obj and (dotype is None or str(header.get("dotype")) == str(dotype)):
                out.append(doc)
        return out

    def wait_request(self, obj, dotype, what, timeout=30, mark=None):
        return poll(what, lambda: self.check_alive() or self.requests(obj, dotype, mark), timeout * self.slow,
                    interval=0.2)[-1]

    def stays(self, what, predicate, seconds):
        """RoadFailed as soon as predicate fails within seconds (stretched for
        a slow machine) on the screen."""
        end = time.monotonic() + seconds * self.slow
        while time.monotonic() < end:
            self.check_alive()
            if not predicate(self.screen()):
                fail("%s did not stay" % what)
            time.sleep(0.3)

    # --- steps of several roads --------------------------------------------

    def other_desk_changes_a_task(self, what, last=False):
        """SIGUSR1 (SIGUSR2) to the server: its other desk changes its first
        (last) task and tells every desk. The task's number, once the client
        has fetched it."""
        mark = self.sim_log.set_mark()
        self.sim.send_signal(signal.SIGUSR2 if last else signal.SIGUSR1)
        m = poll(what, lambda: re.search(r"the other desk changed task (\d+)", self.sim_log.since(mark)),
                 30 * self.slow)
        number = m.group(1)
        self.wait_request("renwudanguanli", "5", "the client's fetch of task %s" % number, mark=mark)
        return number

    def log_in(self):
        """Presses the login page's button (conf.ini fills the form) and
        waits for the monitor page that a login opens."""
        mark = self.sim_log.set_mark()
        x, y = self.skin("IDW_LOGIN").centre("IDC_BTN_LOGIN_SUBMIT", self.page_size())
        self.shot("login-page")
        self.click_until("the socket login", lambda: self.click(self.main, 1 + x, MENU_BAR + y),
                         lambda: re.search(r'^PUSH \d+ .*"cmd":"1000"', self.sim_log.since(mark), re.M))
        self.wait_request("alldata", None, "the full load", 60, mark)
        # The client announces itself when its lists and pages are built.
        self.wait_log(self.sim_log, r'^PUSH \d+ .*"cmd":"1008"', "the client's announcement", 60, mark)
        self.check_alive()

    # The dispatch board (page 4): the board page under the menu bar, its card
    # panel 38 pixels lower (76 where the board is too narrow for its row in
    # one line: board_top), one card a row of 90 pixels; the status strip
    # the last 154 pixels of the main window.
    board_top = 38

    def card_rect(self, slot):
        """Where the card of a slot of the board's page stands in the main
        window (x, y, w, h)."""
        w = self.area(self.main)[2]
        return 1, MENU_BAR + self.board_top + 90 * slot + 3, w - 2 - 5, 87

    def card_control(self, slot, control):
        """The centre of a skin control of the card of a slot."""
        x, y, _, _ = self.card_rect(slot)
        cx, cy = self.skin("IDW_QUORLEN_CAR_PIC").centre(control)
        return x + cx, y + cy

    def strip_icon(self, n):
        """The centre of the status strip's n'th icon (first row)."""
        h = self.area(self.main)[3]
        return 1 + 5 + 30 * n + 11, h - 154 + 33 + 11

    def card_full(self, screen, slot):
        """The card's progress bar is full: its last pixels are the bar's blue."""
        x, y = self.card_control(slot, "IDC_PRG_QUORLEN_JINDU")
        bx, by, _, _ = self.area(self.main)
        px, py = bx + x + 160 - 6, by + y
        return screen.count(px, py - 2, 4, 4, lambda p: p[2] > p[0] + 60) >= 12

    def wait_icon_on_card(self, car, task, timeout=30):
        """The server's state change puts the vehicle's icon on the task's
        card: the card's fill writes a line for each icon it places,
        "TEST<plate>,<return time>,<internal number>,<progress>,<phase>,<task>"
        (the demo's plates end in the vehicle's id)."""
        pattern = r"TEST[^,\r\n]*%04d,[^\r\n]*,%s\r?$" % (int(car), re.escape(task))
        self.wait_log(self.trace, pattern, "the icon of vehicle %s on the card of task %s" % (car, task), timeout)

    def open_task_dispatch(self, slot):
        """The task dispatch window ("任务派车") of the card of a slot, from
        its plant picture's menu."""
        before = self.client_windows()
        x, y = self.card_control(slot, "IDC_WL_PIC_QUORLEN_START")
        self.menu_pick(self.main, x, y, 1, "of the card's plant picture")
        return self.wait_new_window(before, "the task dispatch window", "任务派车")

    def tick_first_truck(self, window):
        """Ticks the first idle truck's check box in the task dispatch
        window: a dispatch row of it below."""
        lx, ly, _, _ = self.skin("IDW_QUORLEN_RENWUPAICHE").rect("IDC_LSTCTRL_QUORLEN_CAR_TABLE")
        self.click(window, lx + 9, ly + 27)

    def open_board(self):
        """The dispatch board, its cards drawn (the demo's finished task,
        whose progress bar is full, stands first)."""
        self.open_menu("IDC_RAD_MENU_QUORLEN")
        self.wait_pixels("the board's cards", lambda s: self.card_full(s, 0))

    def close_results(self, before, mark=None):
        """Waits for the dispatch results window ("派车结果") that a dispatch
        opens, answering the boxes on the way, and closes it with "取消". The
        task it shows (its request task_concrte "1" after mark)."""
        def results():
            self.check_alive()
            for w in reversed(self.client_windows()):
                if w in before or self.is_popup(w):
                    continue
                title = self.title(w)
                if title == BOX_CAPTION:
                    self.shot("box")
                    self.key("Return")
                    self.wait_gone(w, "the box to close")
                elif title == "派车结果":
                    return w
            return None
        window = poll("the dispatch results window", results, 30 * self.slow, interval=0.3)
        self.shot("dispatch-results")
        task = self.wait_request("task_concrte", "1", "the dispatch results", mark=mark)["body"]["rwd_ID"]
        self.click_control(window, "IDW_QUORLEN_HUIDAN", "IDC_BTN_3")
        self.wait_gone(window, "the dispatch results window to close")
        return task

    MENU_RADIOS = ["IDC_RAD_MENU_USER", "IDC_RAD_MENU_HETONG", "IDC_RAD_MENU_XIELIAO", "IDC_RAD_MENU_RENWUDAN",
                   "IDC_RAD_MENU_QUORLEN", "IDC_RAD_MENU_JIANKONG", "IDC_RAD_REPORT"]

    def menu_radio_rect(self, name):
        """A menu radio's place in the main window: the skin's, or closer
        together where the window is too narrow to leave the menu bar 80
        pixels of caption before the version text."""
        size = self.area(self.main)[2:]
        skin = self.skin("IDW_MAIN")
        first = skin.rect(self.MENU_RADIOS[0], size)
        skin_step = skin.rect(self.MENU_RADIOS[1], size)[0] - first[0]
        gap = skin_step - first[2]
        room = skin.rect("IDC_STA_VER", size)[0] - 80 - first[0]
        step = min(skin_step, (room + gap) // len(self.MENU_RADIOS))
        x, y, w, h = skin.rect(name, size)
        if step == skin_step:
            return x, y, w, h
        return first[0] + self.MENU_RADIOS.index(name) * step, y, step - gap, h

    def menus_enabled(self, screen):
        """The menu bar's buttons are enabled (someone is logged in): the
        records button's picture is in colour, not grey."""
        bx, by, w, h = self.area(self.main)
        x, y, w, h = self.menu_radio_rect("IDC_RAD_MENU_USER")
        return screen.count(bx + x, by + y, w, h, lambda p: p[2] > 200 and p[0] < 120) > 50

    def user_name_shown(self, screen):
        """Light text in the menu bar's user name label."""
        bx, by, w, h = self.area(self.main)
        x, y, w, h = self.skin("IDW_MAIN").rect("IDC_STA_LOGIN_H_USERNAME", (w, h))
        return screen.count(bx + x, by + y, w, h, lambda p: min(p) > 200) > 10

    def open_menu(self, name):
        """Clicks one of the menu bar's radios (IDC_RAD_MENU_...)."""
        x, y, w, h = self.menu_radio_rect(name)
        self.click(self.main, x + w // 2, y + h // 2)

    def close_box(self, box):
        """Answers a message box with its default button (Return) and waits
        until it is gone."""
        self.key("Return")
        self.wait_gone(box, "the message box to close")


class Screen:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def crop(self, x, y, w, h):
        return [self.data[3 * (yy * self.width + x) : 3 * (yy * self.width + x + w)] for yy in range(y, y + h)]

    def same(self, crop, x, y, share=0.98):
        """The screen at x, y shows a crop taken before (share of its rows)."""
        rows = self.crop(x, y, len(crop[0]) // 3, len(crop))
        return sum(1 for a, b in zip(rows, crop) if a == b) >= share * len(crop)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i : i + 3])

    def count(self, x, y, w, h, test):
        n = 0
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                n += 1 if test(self.pixel(xx, yy)) else 0
        return n


def road_arguments():
    """The command line of a road: --build DIR --source DIR --road NAME
    [--slow F] (DESKTOP_SLOW when not given: how many times slower the waits
    are)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--road", required=True)
    parser.add_argument("--slow", type=float, default=float(os.environ.get("DESKTOP_SLOW", "1")))
    return parser.parse_args()


def road_main(run, speed=1, start_client=None, sim_args=()):
    """A road run from its command line (road_arguments). The demo runs speed
    times as fast as the clock, slowed with the waits: its idle trucks are
    first sent out after a minute of plant time, so that the trucks and tasks
    that a road picks stay free while it works (mind that when giving a road
    a faster plant)."""
    args = road_arguments()
    started = time.monotonic()
    try:
        with Desktop(args.road, args.build, args.source, speed=speed / args.slow, slow=args.slow,
                     start_client=start_client, sim_args=sim_args) as d:
            d.args = args
            run(d)
            d.check_only_main_window()
            d.shot("end")
    except RoadFailed:
        return 1
    print("road %s passed in %.0f s; screenshots in %s" % (
        args.road, time.monotonic() - started, os.path.join(args.build, "desktop", args.road)))
    return 0
