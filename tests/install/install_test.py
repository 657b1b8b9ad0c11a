#!/usr/bin/env python3
"""The installed client: what `cmake --install` puts where, the Debian
package, and the client run from a prefix its user cannot write.

One test a point (--case NAME), each in a temporary folder of its own:
  layout    the files of the client and server components, the desktop entry
            (desktop-file-validate), the icon sizes, the conf.ini template
            with every key the program reads
  package   cpack's two .deb files: names, versions, dependencies, contents
  help      --help and --version answer at once, without a display, and name
            the folders the program uses
  readonly  the installed client under a read-only prefix: conf.ini made from
            the template under XDG_CONFIG_HOME, the logs and the crash report
            (its build id and the program's own function names) under
            XDG_STATE_HOME, and a folder it cannot write said on standard
            error
"""

import argparse
import ctypes
import os
import pwd
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def poll(what, predicate, timeout):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failed("timed out waiting for " + what)
        time.sleep(0.05)


def run(args, timeout=120, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout, **kw)


def read(path):
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        return f.read()


def install(build, prefix, component):
    r = run(["cmake", "--install", build, "--prefix", prefix, "--component", component])
    check(r.returncode == 0, "cmake --install --component %s failed:\n%s%s" % (component, r.stdout, r.stderr))


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    for line in read(path).splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key.strip()] = value.strip()
    return entry


def keys_the_program_reads(source):
    """Every (section, key) that the program's sources read from conf.ini."""
    keys = set()
    call = re.compile(r'ReadConfValue\(\s*[^,;]+,\s*(kSection|"(\w+)")\s*,\s*"(\w+)"\s*\)')
    for top in ("app", "dispatch", "records"):
        for folder, _, names in os.walk(os.path.join(source, top)):
            for name in names:
                if name.endswith(".cpp"):
                    for m in call.finditer(read(os.path.join(folder, name))):
                        keys.add(((m.group(2) or "login").lower(), m.group(3).lower()))
    return keys


def ini_keys(path):
    keys, section = set(), ""
    for line in read(path).splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line[1 : line.index("]")].strip().lower()
        elif "=" in line and not line.startswith(";"):
            keys.add((section, line.split("=", 1)[0].strip().lower()))
    return keys


def build_id(path):
    r = run(["readelf", "-n", path])
    m = re.search(r"Build ID: ([0-9a-f]+)", r.stdout)
    check(m, "no build id in %s:\n%s" % (path, r.stdout))
    return m.group(1)


def case_layout(build, source, work):
    client, sim = os.path.join(work, "client"), os.path.join(work, "sim")
    install(build, client, "client")
    install(build, sim, "sim")
    want = {"bin/quorlen_web", "share/applications/quorlen_web.desktop", "share/quorlen_web/conf.ini"}
    want |= {"share/icons/hicolor/%dx%d/apps/quorlen_web.png" % (s, s) for s in ICON_SIZES}
    check(files_under(client) == want, "the client component installs %s, not %s" % (
        sorted(files_under(client)), sorted(want)))
    check(files_under(sim) == {"bin/quorlen_sim"}, "the server component installs %s" % sorted(files_under(sim)))
    for s in ICON_SIZES:
        size = png_size(os.path.join(client, "share/icons/hicolor/%dx%d/apps/quorlen_web.png" % (s, s)))
        check(size == (s, s), "the %d pixel icon is %s" % (s, size))

    desktop = os.path.join(client, "share/applications/quorlen_web.desktop")
    r = run(["desktop-file-validate", desktop])
    check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate: %s%s" % (r.stdout, r.stderr))
    entry = desktop_entry(desktop)
    expected = {"Type": "Application", "Name": "商砼车调度管理", "Exec": "quorlen_web", "Icon": "quorlen_web",
                "Categories": "Office;", "StartupWMClass": "Quorlen_web", "Terminal": "false"}
    for key, value in expected.items():
        check(entry.get(key) == value, "the desktop entry's %s is %r, not %r" % (key, entry.get(key), value))

    template = os.path.join(client, "share/quorlen_web/conf.ini")
    wanted = keys_the_program_reads(source)
    check(("login", "user") in wanted and ("log", "tracedays") in wanted, "the key scan found %s" % sorted(wanted))
    missing = wanted - ini_keys(template)
    check(not missing, "the conf.ini template lacks %s" % sorted(missing))
    text = read(template)
    check(text.count("\r\n") == text.count("\n"), "the template's lines do not all end in CR LF")
    # Every key comes with a comment that says what it means.
    lines = text.split("\r\n")
    for i, line in enumerate(lines):
        if "=" in line and not line.startswith(";"):
            above = lines[i - 1] if i else ""
            check(above.startswith(";") or ("=" in above and not above.startswith(";")),
                  "the key %r has no comment" % line)


def case_package(build, source, work):
    out = os.path.join(work, "packages")
    r = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out], cwd=work)
    check(r.returncode == 0, "cpack failed:\n%s%s" % (r.stdout, r.stderr))
    debs = sorted(f for f in os.listdir(out) if f.endswith(".deb"))
    check(len(debs) == 2, "cpack made %s" % debs)
    fields = {}
    for deb in debs:
        path = os.path.join(out, deb)
        info = {}
        for field in ("Package", "Version", "Architecture", "Depends", "Description"):
            info[field] = run(["dpkg-deb", "-f", path, field]).stdout.strip()
        info["files"] = run(["dpkg-deb", "-c", path]).stdout
        fields[info["Package"]] = info
    check(set(fields) == {"quorlen-web", "quorlen-web-sim"}, "the packages are %s" % sorted(fields))
    client, sim = fields["quorlen-web"], fields["quorlen-web-sim"]
    version = re.search(r"project\(quorlen_web VERSION ([0-9.]+)", read(os.path.join(source, "CMakeLists.txt")))
    for info in (client, sim):
        check(info["Version"] == version.group(1), "%s has version %s" % (info["Package"], info["Version"]))
        check(info["Architecture"] == "amd64" or info["Architecture"], "no architecture")
    depends = [d.strip() for d in client["Depends"].split(",")]
    names = {re.split(r"[ (]", d)[0] for d in depends}
    # The libraries' packages (dpkg-shlibdeps) and what the client loads.
    for package in ("libqt6widgets6", "libqt6webenginewidgets6", "libjsoncpp25", "libcurl4", "libsodium23",
                    "libespeak-ng1", "qt6-qpa-plugins", "libqt6webenginecore6-bin", "libqt6webengine6-data",
                    "espeak-ng-data", "qt6-translations-l10n"):
        check(package in names, "the client's Depends lacks %s: %s" % (package, client["Depends"]))
    check(any("fonts-noto-cjk" in d or "fonts-wqy-zenhei" in d for d in depends), "no CJK font in Depends")
    check(any("fonts-arphic-uming" in d for d in depends), "no serif CJK font in Depends")
    for path in ("./usr/bin/quorlen_web", "./usr/share/applications/quorlen_web.desktop",
                 "./usr/share/icons/hicolor/48x48/apps/quorlen_web.png", "./usr/share/quorlen_web/conf.ini"):
        check(path in client["files"], "the client package lacks %s" % path)
    check("./usr/bin/quorlen_sim" not in client["files"], "the client package holds the server")
    check("./usr/bin/quorlen_sim" in sim["files"], "the server package lacks its program")
    sim_names = {re.split(r"[ (]", d.strip())[0] for d in sim["Depends"].split(",")}
    check({"libjs-leaflet", "libjs-chart.js"} <= sim_names, "the server's Depends: %s" % sim["Depends"])


class ReadOnlyPrefix:
    """The client installed in a prefix its user cannot write: as root the
    client runs as nobody, else the prefix is made read-only."""

    def __init__(self, build, work):
        self.work = work
        os.chmod(work, 0o755)
        self.prefix = os.path.join(work, "prefix")
        install(build, self.prefix, "client")
        self.user = None
        if os.getuid() == 0:
            self.user = pwd.getpwnam("nobody")
        for folder, dirs, names in os.walk(self.prefix):
            for name in dirs + names:
                path = os.path.join(folder, name)
                os.chmod(path, os.stat(path).st_mode & ~0o222)
        os.chmod(self.prefix, 0o555)
        self.home = self.folder("home")
        self.exe = os.path.join(self.prefix, "bin", "quorlen_web")

    def folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path, exist_ok=True)
        if self.user:
            os.chown(path, self.user.pw_uid, self.user.pw_gid)
        return path

    def command(self, args):
        if self.user:
            return ["setpriv", "--reuid=%d" % self.user.pw_uid, "--regid=%d" % self.user.pw_gid, "--clear-groups"] + args
        return args

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "DISPLAY"}
        env.update({"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
                    "XDG_STATE_HOME": os.path.join(self.work, "state"), "XDG_RUNTIME_DIR": self.home,
                    "XDG_CACHE_HOME": os.path.join(self.home, "cache"), "XDG_DATA_HOME": os.path.join(self.home, "data"),
                    "QT_QPA_PLATFORM": "offscreen", "QTWEBENGINE_DISABLE_SANDBOX": "1",
                    "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu"})
        env.update(extra)
        return env


def case_help(build, source, work):
    p = ReadOnlyPrefix(build, work)
    started = time.monotonic()
    r = run(p.command([p.exe, "--help"]), env=p.env(), cwd=p.home, timeout=20)
    check(r.returncode == 0, "--help ended with %d: %s" % (r.returncode, r.stderr))
    for text in ("--help", "--version", "Usage: quorlen_web", os.path.join(work, "config", "Quorlen_web", "conf.ini"),
                 os.path.join(p.prefix, "share", "quorlen_web", "conf.ini"),
                 os.path.join(work, "state", "Quorlen_web") + "/InOutLog/",
                 os.path.join(work, "state", "Quorlen_web") + "/Quorlen_web.dmp"):
        check(text in r.stdout, "--help does not name %r:\n%s" % (text, r.stdout))
    r = run(p.command([p.exe, "--version"]), env=p.env(), cwd=p.home, timeout=20)
    check(r.returncode == 0, "--version ended with %d: %s" % (r.returncode, r.stderr))
    version = re.search(r"project\(quorlen_web VERSION ([0-9.]+)", read(os.path.join(source, "CMakeLists.txt")))
    wanted = "quorlen_web %s (build id %s)" % (version.group(1), build_id(p.exe))
    check(r.stdout.strip() == wanted, "--version says %r, not %r" % (r.stdout.strip(), wanted))
    # Nothing was made: the program asked nothing of a display or a file.
    check(not os.path.exists(os.path.join(work, "config")) and not os.path.exists(os.path.join(work, "state")),
          "--help or --version made the program's folders")
    check(time.monotonic() - started < 20, "slow answers")
    # A writable folder of its own is a portable install: the help says so.
    portable = os.path.join(work, "portable")
    os.makedirs(portable)
    shutil.copy(os.path.join(build, "quorlen_web"), portable)
    r = run([os.path.join(portable, "quorlen_web"), "-h"], env=p.env(), timeout=20)
    check(os.path.join(portable, "conf.ini") in r.stdout, "the portable help:\n%s" % r.stdout)


def case_readonly(build, source, work):
    p = ReadOnlyPrefix(build, work)
    state = p.folder("state")
    p.folder("config")
    out_path = os.path.join(work, "client.out")
    with open(out_path, "wb") as out:
        client = subprocess.Popen(p.command([p.exe]), env=p.env(), cwd=p.home, stdout=out, stderr=subprocess.STDOUT)
    try:
        conf = os.path.join(work, "config", "Quorlen_web", "conf.ini")
        poll("conf.ini made from the template", lambda: os.path.exists(conf) and os.path.getsize(conf) > 0, 60)
        check(read(conf) == read(os.path.join(p.prefix, "share", "quorlen_web", "conf.ini")),
              "conf.ini is not the template")
        logs = os.path.join(state, "Quorlen_web")
        poll("the log folder", lambda: os.path.isdir(logs), 60)
        # A fault of the main thread (a signal to the process could go to
        # any of its threads) once it waits in its event loop.
        wchan = "/proc/%d/task/%d/wchan" % (client.pid, client.pid)
        idle = []

        def waits_in_loop():
            idle.append("poll" in read(wchan))
            return len(idle) >= 5 and all(idle[-5:])

        poll("the client's event loop", waits_in_loop, 60)
        tgkill = 234
        check(ctypes.CDLL(None, use_errno=True).syscall(tgkill, client.pid, client.pid, signal.SIGSEGV) == 0,
              "tgkill failed")
        client.wait(30)
        dmp = os.path.join(logs, "Quorlen_web.dmp")
        poll("the crash report in the state folder", lambda: os.path.exists(dmp) and "Backtrace:" in read(dmp), 30)
        report = read(dmp)
        check("\nBuild id: %s\n" % build_id(p.exe) in report, "the report names no build id:\n" + report)
        check(re.search(r"\nProgram: quorlen_web [0-9.]+\n", report), "the report names no version:\n" + report)
        check(re.search(r"quorlen_web\(main\+0x[0-9a-f]+\)", report), "the report does not name main:\n" + report)
        check(re.search(r"quorlen_web\(_Z\w*CrashDumpFilter\w*\+0x", report),
              "the report does not name the handler:\n" + report)
        check(not os.path.exists(os.path.join(p.home, "Quorlen_web.dmp")), "a report in the current folder too")
        check("无法写入" not in read(out_path), "a writable folder was said to be unwritable")
    finally:
        if client.poll() is None:
            client.kill()
            client.wait()

    # A state folder that cannot be made, and a conf.ini that cannot be
    # written: both said on standard error, once.
    blocked = os.path.join(work, "blocked")
    with open(blocked, "w") as f:
        f.write("a file where the folders would be")
    out_path = os.path.join(work, "client2.out")
    env = p.env(XDG_STATE_HOME=os.path.join(blocked, "state"), XDG_CONFIG_HOME=os.path.join(blocked, "config"))
    with open(out_path, "wb") as out:
        client = subprocess.Popen(p.command([p.exe]), env=env, cwd=p.home, stdout=out, stderr=subprocess.STDOUT)
    try:
        said = poll("the unwritable files said", lambda: "无法写入" in read(out_path) and read(out_path), 60)
        for path in (os.path.join(blocked, "config", "Quorlen_web", "conf.ini"),
                     os.path.join(blocked, "state", "Quorlen_web")):
            check(said.count(path + ": ") == 1, "%s is not said once:\n%s" % (path, said))
        check(client.poll() is None, "the client ended instead of running on")
    finally:
        if client.poll() is None:
            client.kill()
            client.wait()
    check(not os.path.exists(os.path.join(p.home, "conf.ini")), "conf.ini written elsewhere")


CASES = {"layout": case_layout, "package": case_package, "help": case_help, "readonly": case_readonly}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorlen-install-%s-" % args.case)
    try:
        CASES[args.case](os.path.abspath(args.build), os.path.abspath(args.source), work)
    except Failed as e:
        print("install %s FAILED: %s" % (args.case, e), file=sys.stderr)
        return 1
    finally:
        for folder, dirs, _ in os.walk(work):
            for name in dirs:
                try:
                    os.chmod(os.path.join(folder, name), 0o755)
                except OSError:
                    pass
        shutil.rmtree(work, ignore_errors=True)
    print("install %s passed" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
