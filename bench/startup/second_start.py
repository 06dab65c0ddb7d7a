#!/usr/bin/python3
"""A second start of Glyphor while another instance runs, with 0 and more
installed families: the time from starting it until it has handed its file
to the running window and ended.

For each font folder (made by make_families.py; "none" for no extra
families) the first instance is started with a fontconfig configuration
listing that folder and the DejaVu and Liberation fonts, on the offscreen
platform, with a warm fontconfig cache. Once it answers, RUNS second starts
are timed one after another, each handing a font file over. The second
start should take the same time however many families are installed.

Usage: second_start.py GLYPHOR_BINARY RUNS FONT_FOLDER|none...
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def environment(root, fonts):
    conf = os.path.join(root, "fonts.conf")
    extra = "<dir>%s</dir>" % fonts if fonts else ""
    with open(conf, "w") as out:
        out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                  "<fontconfig>%s<dir>/usr/share/fonts/truetype/dejavu</dir>"
                  "<dir>/usr/share/fonts/truetype/liberation2</dir>"
                  "<cachedir>%s/cache</cachedir></fontconfig>\n" % (extra, root))
    env = dict(os.environ)
    for name in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        env[name] = os.path.join(root, name.lower())
        os.makedirs(env[name], exist_ok=True)
    env["XDG_RUNTIME_DIR"] = os.path.join(root, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    env["FONTCONFIG_FILE"] = conf
    env["QT_QPA_PLATFORM"] = "offscreen"
    for name in ("DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"):
        env.pop(name, None)
    subprocess.run(["fc-cache", "-f"], env=env, check=True)
    return env


def second_start(binary, env):
    start = time.monotonic()
    subprocess.run([binary, FILE], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    return time.monotonic() - start


def measure(binary, runs, fonts):
    with tempfile.TemporaryDirectory() as root:
        env = environment(root, fonts)
        first = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            socket = os.path.join(env["XDG_RUNTIME_DIR"], "glyphor.socket")
            deadline = time.monotonic() + 600
            while not os.path.exists(socket):
                if first.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("the first instance did not start")
                time.sleep(0.1)
            # The first hand-over waits for the running window to be loaded.
            second_start(binary, env)
            return [second_start(binary, env) for _ in range(runs)]
        finally:
            first.terminate()
            first.wait(30)


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2])
    folders = sys.argv[3:]
    medians = {}
    for folder in folders:
        fonts = None if folder == "none" else os.path.abspath(folder)
        families = len([f for f in os.listdir(fonts) if f.endswith(".ttf")]) if fonts else 0
        times = measure(binary, runs, fonts)
        medians[families] = statistics.median(times)
        print("%6d extra families: second start median %.1f ms (min %.1f, max %.1f, %d runs)"
              % (families, medians[families] * 1000, min(times) * 1000, max(times) * 1000, runs))
    print("slowest / fastest median: %.2f" % (max(medians.values()) / min(medians.values())))
    print("load average: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    main()
