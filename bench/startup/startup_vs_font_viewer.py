#!/usr/bin/python3
"""Start-up of Glyphor beside gnome-font-viewer, with the same installed
families, in one run.

Each program is started on the same X display with a fontconfig
configuration that lists the benchmark fonts (made by make_families.py) and
the DejaVu fonts for the user interface, with a warm fontconfig cache. A
program counts as shown, filled and idle when its window is mapped and its
CPU time has not moved for IDLE seconds; the time reported is from the start
to its last CPU activity. Peak memory is the process's VmHWM.

With FIRST_TEXT_BINARY (bench_first_text_window, built with the
benchmarks) a Qt window with one label is measured in the same runs: what
Qt itself spends before any text with this many fonts installed, the least
Glyphor could take.

Usage (inside an X session or under xvfb-run):
    startup_vs_font_viewer.py GLYPHOR_BINARY FONT_FOLDER [RUNS [FIRST_TEXT_BINARY]]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

IDLE = 1.5
TIMEOUT = 600


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def window_mapped(title, env):
    """True when a window with this title is viewable (xwininfo)."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True)
    ids = [line.split()[0] for line in tree.stdout.splitlines()
           if line.strip().startswith("0x") and ('"%s":' % title) in line]
    for window in ids:
        info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True)
        if "IsViewable" in info.stdout:
            return True
    return False


def measure(command, title, env):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        last = -1
        last_change = start
        peak = 0
        shown = None
        while True:
            time.sleep(0.02)
            if process.poll() is not None:
                raise RuntimeError("%s ended early" % command[0])
            now = time.monotonic()
            if now - start > TIMEOUT:
                raise RuntimeError("%s did not settle" % command[0])
            ticks = cpu_ticks(process.pid)
            peak = max(peak, peak_kib(process.pid))
            if ticks != last:
                last = ticks
                last_change = now
            if shown is None:
                if window_mapped(title, env):
                    shown = now - start
            elif now - last_change >= IDLE:
                return last_change - start, peak, shown
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


def main():
    binary = os.path.abspath(sys.argv[1])
    fonts = os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    first_text = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
    families = len([f for f in os.listdir(fonts) if f.endswith(".ttf")])
    with tempfile.TemporaryDirectory() as root:
        conf = os.path.join(root, "fonts.conf")
        with open(conf, "w") as out:
            out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                      "<fontconfig><dir>%s</dir><dir>/usr/share/fonts/truetype/dejavu</dir>"
                      "<dir>/usr/share/fonts/truetype/liberation2</dir>"
                      "<cachedir>%s/cache</cachedir>"
                      '<include ignore_missing="yes">/etc/fonts/conf.d</include></fontconfig>\n'
                      % (fonts, root))
        env = dict(os.environ)
        for name in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            env[name] = os.path.join(root, name.lower())
            os.makedirs(env[name], exist_ok=True)
        env["XDG_RUNTIME_DIR"] = os.path.join(root, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        env["FONTCONFIG_FILE"] = conf
        env.pop("QT_QPA_PLATFORM", None)
        subprocess.run(["fc-cache", "-f"], env=env, check=True)
        # The font viewer is a desktop application that wants a session bus.
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], env=env, capture_output=True, text=True,
                             check=True).stdout.split()
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]

        programs = [("glyphor", [binary], "Glyphor"),
                    ("gnome-font-viewer", ["gnome-font-viewer"], "gnome-font-viewer")]
        if first_text:
            programs.append(("one-label Qt window", [first_text], "first-text-window"))
        results = {name: [] for name, _, _ in programs}
        for _ in range(runs):
            for name, command, title in programs:
                results[name].append(measure(command, title, env))
        print("families: %d" % families)
        for name, values in results.items():
            seconds = statistics.median(v[0] for v in values)
            peak = max(v[1] for v in values) / 1024.0
            painted = statistics.median(v[2] for v in values)
            print("%-18s median %.2f s to the window shown, %.2f s to shown, filled and idle;"
                  " peak memory %.1f MB" % (name, painted, seconds, peak))
        glyphor = statistics.median(v[0] for v in results["glyphor"])
        viewer = statistics.median(v[0] for v in results["gnome-font-viewer"])
        print("ratio glyphor / gnome-font-viewer: %.2f to idle" % (glyphor / viewer))
        ratios = [g[2] / v[2] for g, v in zip(results["glyphor"], results["gnome-font-viewer"])]
        print("ratio glyphor / gnome-font-viewer to the window shown: median %.2f (runs: %s)"
              % (statistics.median(ratios), ", ".join("%.2f" % r for r in ratios)))
        if first_text:
            floor = [q[2] / v[2] for q, v in
                     zip(results["one-label Qt window"], results["gnome-font-viewer"])]
            print("ratio one-label Qt window / gnome-font-viewer to the window shown: median %.2f"
                  " (runs: %s)" % (statistics.median(floor), ", ".join("%.2f" % r for r in floor)))
        print("load average: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
        subprocess.run(["kill", bus[1]])


if __name__ == "__main__":
    main()
