#!/usr/bin/env python3
"""The installed client: `cmake --install` into a prefix its user cannot
write (as root the client runs as nobody). A first start whose state folder
cannot be written says so in a box, over the main window, and on standard
error; Return closes it. Started again with a state folder of its own, the
client logs in against the demo and writes its logs under XDG_STATE_HOME,
and its conf.ini under XDG_CONFIG_HOME, nothing beside the program. The
window's class is the desktop entry's StartupWMClass, and it carries the
program's icon."""

import glob
import os
import pwd
import re
import subprocess
import sys

import desktop
from desktop import LogFile, fail, poll, road_main

STATE = "Quorlen_web"


def desktop_entry(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)


def install(d):
    d.prefix = os.path.join(d.work, "prefix")
    subprocess.run(["cmake", "--install", d.build, "--prefix", d.prefix, "--component", "client"], check=True,
                   stdout=subprocess.DEVNULL)
    os.chmod(d.work, 0o755)
    d.user = pwd.getpwnam("nobody") if os.getuid() == 0 else None
    for folder, dirs, names in os.walk(d.prefix):
        for name in dirs + names:
            path = os.path.join(folder, name)
            os.chmod(path, os.stat(path).st_mode & ~0o222)
    os.chmod(d.prefix, 0o555)


def own_folder(d, name):
    path = os.path.join(d.work, name)
    os.makedirs(path, exist_ok=True)
    if d.user:
        os.chown(path, d.user.pw_uid, d.user.pw_gid)
    return path


def spawn_installed(d, name):
    exe = os.path.join(d.prefix, "bin", "quorlen_web")
    args = [exe]
    if d.user:
        args = ["setpriv", "--reuid=%d" % d.user.pw_uid, "--regid=%d" % d.user.pw_gid, "--clear-groups"] + args
    d.client = d._spawn(name, args, cwd=d.home)
    # The box of a file that cannot be written has the main window's title:
    # the main window is the one that fills the screen (maximized).
    d.main = poll("the main window maximized", lambda: next(
        (w for w in d.windows("^%s$" % desktop.MAIN_TITLE) if d.area(w)[2] >= d.width - 10), None), 30 * d.slow)


def start_installed(d):
    try:
        start_installed_client(d)
    except desktop.RoadFailed as e:
        print("road %s FAILED at the start: %s" % (d.road, e), file=sys.stderr)
        for name in ("client-unwritable", "sim"):
            path = os.path.join(d.work, name + ".log")
            if os.path.exists(path):
                print("--- %s\n%s" % (name, open(path, errors="replace").read()[-3000:]), file=sys.stderr)
        raise


def start_installed_client(d):
    install(d)
    d.home = own_folder(d, "home")
    config = own_folder(d, "config")
    # The user's conf.ini points at the demo; the state folder of the first
    # start is root's, which the client's user cannot write.
    conf = os.path.join(own_folder(d, "config/Quorlen_web"), "conf.ini")
    values = {"user": "demo", "pass": "demo", "server": "127.0.0.1", "server1": "127.0.0.1", "port": d.push_port,
              "port1": d.http_port, "pageport": d.page_port, "boxname": desktop.BOX_CAPTION}
    with open(conf, "w", newline="") as f:
        f.write("[login]\r\n" + "".join("%s=%s\r\n" % kv for kv in values.items()))
    if d.user:
        os.chown(conf, d.user.pw_uid, d.user.pw_gid)
    state = os.path.join(d.work, "state")
    os.makedirs(state)
    if not d.user:
        os.chmod(state, 0o555)
    d.env.update({
        "QT_QPA_PLATFORM": "xcb", "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu", "QTWEBENGINE_DISABLE_SANDBOX": "1",
        "ASAN_OPTIONS": "new_delete_type_mismatch=0:detect_leaks=0", "HOME": d.home, "XDG_CONFIG_HOME": config,
        "XDG_STATE_HOME": state, "XDG_RUNTIME_DIR": d.home, "XDG_DATA_HOME": os.path.join(d.home, "data"),
        "XDG_CACHE_HOME": os.path.join(d.home, "cache"),
    })
    d.trace = LogFile(lambda: sorted(glob.glob(os.path.join(state, STATE, "[0-9]*_[0-9]*_[0-9]*_[0-9]*.txt"))))
    spawn_installed(d, "client-unwritable")


def run(d):
    # The first start: the folder that cannot be written, in a box.
    box = d.wait_window("^%s$" % desktop.MAIN_TITLE, "the box of the unwritable folder", exclude=(d.main,))
    x, y, w, h = d.area(box)
    d.wait_pixels("the box drawn", lambda s: s.count(x, y, w, h, lambda p: sum(p) > 600) > w * h // 2)
    d.shot("unwritable-box")
    out = os.path.join(d.work, "client-unwritable.log")
    said = poll("the unwritable folder on standard error",
                lambda: "无法写入" in open(out, errors="replace").read() and open(out, errors="replace").read(),
                30 * d.slow)
    state = os.path.join(d.work, "state", STATE)
    if said.count(state + ": ") != 1:
        fail("the state folder is not said once on standard error:\n" + said)
    d.key("Return")
    d.wait_gone(box, "the box to close")
    d.client.terminate()
    d.client.wait(30)

    # Started again with a state folder of its own.
    os.chmod(os.path.join(d.work, "state"), 0o755)
    own_folder(d, "state")
    spawn_installed(d, "client")
    if d.windows("^%s$" % desktop.MAIN_TITLE) != [d.main]:
        fail("a box came with a writable state folder")
    wm_class = d.x(["xprop", "-id", str(d.main), "WM_CLASS"])
    classes = re.findall(r'"([^"]*)"', wm_class)
    entry = desktop_entry(os.path.join(d.prefix, "share", "applications", "quorlen_web.desktop"))
    if len(classes) != 2 or classes[1] != entry["StartupWMClass"]:
        fail("the window's class %s is not the desktop entry's %s" % (classes, entry["StartupWMClass"]))
    if "_NET_WM_ICON(CARDINAL)" not in d.x(["xprop", "-id", str(d.main), "_NET_WM_ICON"]):
        fail("the window has no icon")
    d.log_in()
    d.wait_pixels("the menu buttons and the user name", lambda s: d.menus_enabled(s) and d.user_name_shown(s))
    d.shot("logged-in")
    poll("the trace log under the state folder", lambda: d.trace.paths() and "alldata" in d.trace.text(), 30 * d.slow)
    # The login wrote conf.ini where the user keeps it, the password
    # protected; nothing went beside the program.
    conf = open(os.path.join(d.work, "config", STATE, "conf.ini"), encoding="utf-8").read()
    if "pass=demo\r\n" in conf or "pass=" not in conf:
        fail("the password is not protected in the user's conf.ini:\n" + conf)
    found = [p for p in glob.glob(os.path.join(d.prefix, "**"), recursive=True) if os.path.isfile(p)]
    if any(p.endswith((".txt", ".dmp")) or os.path.basename(p) == "conf.ini" and "share" not in p for p in found):
        fail("files beside the installed program: %s" % found)


if __name__ == "__main__":
    sys.exit(road_main(run, start_client=start_installed))
