#!/usr/bin/env python3
"""scripts/run: the simulated server on free ports unless told, its ports
written into the client's conf.ini on every run, and the server's own message
when it does not start. The script runs on a build folder of its own (the
built programs linked into it, SKIP_BUILD=1), the client offscreen."""

import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def poll(what, predicate, timeout=60):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failed("timed out waiting for " + what)
        time.sleep(0.05)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def conf_keys(text):
    keys = {}
    for line in text.split("\r\n"):
        if "=" in line:
            k, v = line.split("=", 1)
            keys[k] = v
    return keys


def answers(port):
    """Something listens on the loopback port."""
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", int(port))) == 0


class Run:
    def __init__(self, source, folder, env):
        self.out_path = os.path.join(folder, "run-%d.out" % time.monotonic_ns())
        out = open(self.out_path, "wb")
        self.proc = subprocess.Popen([os.path.join(source, "scripts", "run")], env=env, stdout=out,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        out.close()

    def output(self):
        return read(self.out_path)

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorlen-run-")
    runs = []
    holder = None
    try:
        build = os.path.join(work, "build")
        os.makedirs(os.path.join(build, "sim"))
        # A copy of the client (its folder is where its conf.ini and logs
        # go) and the server as built.
        shutil.copy(os.path.join(args.build, "quorlen_web"), build)
        os.symlink(os.path.join(args.build, "sim", "quorlen_sim"), os.path.join(build, "sim", "quorlen_sim"))
        base = {k: v for k, v in os.environ.items() if k not in ("HTTP_PORT", "PUSH_PORT", "PAGE_PORT")}
        base.update({"BUILD_DIR": build, "SKIP_BUILD": "1", "QT_QPA_PLATFORM": "offscreen",
                     "XDG_CONFIG_HOME": os.path.join(work, "config"), "XDG_STATE_HOME": os.path.join(work, "state"),
                     "XDG_RUNTIME_DIR": work, "XDG_CACHE_HOME": os.path.join(work, "cache"),
                     "XDG_DATA_HOME": os.path.join(work, "data"), "SPEED": "1"})
        conf = os.path.join(build, "conf.ini")

        def ports_of(run):
            m = poll("the server's ports in the output",
                     lambda: re.search(r"listening http=(\d+) push=(\d+) pages=(\d+)", run.output()))
            return m.groups()

        # Free ports, twice: each run writes the ports of its own server,
        # over what the run before wrote, and keeps the other lines.
        for n, extra in enumerate(({}, {"HTTP_PORT": "0", "PUSH_PORT": "0"})):
            env = dict(base, **extra)
            run = Run(args.source, work, env)
            runs.append(run)
            http, push, pages = ports_of(run)
            check("0" not in (http, push, pages), "a port 0 was printed: %s" % run.output())
            # The run writes port, port1 and pageport one after the other:
            # conf.ini is read once this server's pageport is there too.
            keys = poll("conf.ini with the ports", lambda: conf_keys(read(conf)).get("port1") == http
                        and conf_keys(read(conf)).get("pageport") == pages and conf_keys(read(conf)))
            check(keys.get("port") == push and keys.get("pageport") == pages,
                  "run %d wrote %s for http=%s push=%s pages=%s" % (n, keys, http, push, pages))
            check(keys.get("user") == "demo" and keys.get("server") == "127.0.0.1", "the demo login: %s" % keys)
            check(answers(http) and answers(push), "the server does not answer on its ports")
            check(read(conf).count("port1=") == 1, "port1 written twice:\n" + read(conf))
            check(all(line == "" or line.endswith("\r") for line in read(conf).split("\n")),
                  "a line without CR:\n" + read(conf))
            # The client started from the build folder, against conf.ini.
            poll("the client to start", lambda: subprocess.run(["pgrep", "-f", os.path.join(build, "quorlen_web")],
                                                               stdout=subprocess.DEVNULL).returncode == 0)
            run.stop()
            check(not answers(http), "the server outlived its run")
            if n == 0:
                # A line of the user's own stays through the next run.
                with open(conf, "a", newline="") as f:
                    f.write("[mine]\r\nkept=yes\r\n")
        check("kept=yes" in read(conf), "the next run lost a line of conf.ini:\n" + read(conf))

        # A port another server holds: the run stops with the server's
        # message and starts no client.
        holder = socket.socket()
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("127.0.0.1", 0))
        holder.listen(1)
        busy = holder.getsockname()[1]
        before = read(conf)
        run = Run(args.source, work, dict(base, HTTP_PORT=str(busy)))
        runs.append(run)
        try:
            code = run.proc.wait(60)
        except subprocess.TimeoutExpired:
            raise Failed("the run went on with a busy port:\n" + run.output())
        out = run.output()
        check(code != 0, "the run ended well with a busy port:\n" + out)
        check("did not start" in out and ("127.0.0.1:%d is already in use" % busy) in out,
              "the run does not say why:\n" + out)
        check(read(conf) == before, "conf.ini was changed by a run whose server did not start")
    except Failed as e:
        print("run FAILED: %s" % e, file=sys.stderr)
        for run in runs:
            print("--- output of a run\n" + run.output()[-3000:], file=sys.stderr)
        return 1
    finally:
        for run in runs:
            run.stop()
        if holder:
            holder.close()
        shutil.rmtree(work, ignore_errors=True)
    print("run passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
