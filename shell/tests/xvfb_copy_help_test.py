#!/usr/bin/python3
"""The real program under a virtual X display: copy, help, About and print.

Starts Xvfb, the openbox window manager and the program (from a program
folder of the test's own, with a settings file that names 東京) under the
Japanese locale and Tokyo time, presses the notice's OK, then:
- 編集 → ｺﾋﾟｰ: reads the clipboard back with xclip while the program runs and
  compares it with the command-line tool's picture of the same view;
- ﾍﾙﾌﾟ → Varnokelのﾍﾙﾌﾟ: the help window opens;
- ﾍﾙﾌﾟ → ﾊﾞｰｼﾞｮﾝ情報: the About box opens and Esc closes it;
- ﾂｰﾙ → 印刷: the print dialog opens and Esc closes it.
Ends the program, openbox and Xvfb by their PIDs.

Usage: xvfb_copy_help_test.py VARNOKEL VARNOKEL_CLI DATA_DIR HELP_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, **kw)


class Session:
    def __init__(self, display, env):
        self.display = display
        self.env = env

    def x(self, *args):
        return run("xdotool", *args, env=self.env)

    def windows(self, name):
        r = self.x("search", "--onlyvisible", "--name", name)
        return [w for w in r.stdout.split() if w]

    def wait_window(self, name, seconds=20):
        """The windows of that name once one is shown; None if none shows."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            found = self.windows(name)
            if found:
                return found
            time.sleep(0.1)
        return None

    def wait_gone(self, name, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.windows(name):
                return True
            time.sleep(0.1)
        return False

    def point_at(self, wid):
        g = self.x("getwindowgeometry", "--shell", wid).stdout
        vals = dict(line.split("=", 1) for line in g.split() if "=" in line)
        x = int(vals["X"]) + int(vals["WIDTH"]) // 2
        y = int(vals["Y"]) + int(vals["HEIGHT"]) // 2
        self.x("mousemove", str(x), str(y))
        # Without a window manager the keyboard focus is given explicitly.
        self.x("windowfocus", wid)
        time.sleep(0.3)

    def keys(self, *keys):
        for k in keys:
            self.x("key", k)
            time.sleep(0.3)


def window_manager_running(display):
    from Xlib import display as xdisplay
    d = xdisplay.Display(display)
    try:
        check = d.screen().root.get_full_property(d.intern_atom("_NET_SUPPORTING_WM_CHECK"), 0)
        return bool(check and check.value)
    finally:
        d.close()


def main():
    program, cli, data_dir, help_dir = sys.argv[1:5]
    failures = []

    def check(ok, what):
        print(("ok: " if ok else "FAIL: ") + what)
        if not ok:
            failures.append(what)

    tmp = tempfile.mkdtemp(prefix="varnokel-xvfb-")
    prog_dir = os.path.join(tmp, "prog")
    os.makedirs(prog_dir)
    shutil.copy2(program, prog_dir)
    shutil.copytree(data_dir, os.path.join(prog_dir, "DT"))
    shutil.copytree(help_dir, os.path.join(prog_dir, "help"))
    with open(os.path.join(prog_dir, "VARNOK.INI"), "w", encoding="utf-8") as f:
        f.write("[TideFormSize]\nTop=0000000\nLeft=0000000\nWidth=0011355\nHeight=0006945\n"
                "Partition=1965\nToolbar=1\nShortcut=1\n"
                "[GraphStyle]\nBox=1\nStyle=1\nSort=1\nTreeGroup=1\nPort=13東京.td2\n")
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700)

    xvfb = app = wm = None
    try:
        for n in range(90 + os.getpid() % 50, 400):
            if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
                continue
            xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            end = time.monotonic() + 10
            while time.monotonic() < end and xvfb.poll() is None and not os.path.exists("/tmp/.X11-unix/X%d" % n):
                time.sleep(0.05)
            if xvfb.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % n):
                display = ":%d" % n
                break
            if xvfb.poll() is None:
                os.kill(xvfb.pid, signal.SIGTERM)
                xvfb.wait()
            xvfb = None
        if xvfb is None:
            print("FAIL: no X display could be started")
            return 1
        # A Japanese desktop: LANG alone sets the locale, Tokyo time.
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
        env.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime, HOME=tmp, LANG="ja_JP.UTF-8", TZ="Asia/Tokyo")
        env.pop("QT_QPA_PLATFORM", None)
        s = Session(display, env)
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
        end = time.monotonic() + 20
        while time.monotonic() < end and not window_manager_running(display):
            time.sleep(0.1)

        # Today in the program's sense: the date the program puts in the fields at start.
        today = run("date", "+%F", env=env).stdout.strip()
        app_log = open(os.path.join(tmp, "app.log"), "w")
        app = subprocess.Popen([os.path.join(prog_dir, "varnokel")], env=env, cwd=tmp,
                               stdout=app_log, stderr=app_log, start_new_session=True)
        time.sleep(0.5)
        notice = None
        end = time.monotonic() + 20
        while time.monotonic() < end and not notice:
            notice = [w for w in s.x("search", "--onlyvisible", "--pid", str(app.pid), "").stdout.split() if w]
            time.sleep(0.1)
        check(bool(notice), "the start-up notice is shown")
        if not notice:
            print("display %s, program %s" % (display, "running" if app.poll() is None else "ended %s" % app.returncode))
            with open(os.path.join(tmp, "app.log")) as f:
                print(f.read()[-2000:])
        if notice:
            s.point_at(notice[0])
            s.keys("Return")
        main_window = s.wait_window("^Varnokel$")
        check(bool(main_window), "the main window is shown")
        if not main_window:
            return 1
        s.point_at(main_window[0])
        time.sleep(0.5)

        # ---- copy, read back while the program runs
        s.keys("alt+e", "c")
        clip = os.path.join(tmp, "clip.png")
        with open(clip, "wb") as f:
            r = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], stdout=f,
                               stderr=subprocess.PIPE, env=env, timeout=20)
        check(r.returncode == 0 and os.path.getsize(clip) > 1000, "the clipboard holds a PNG picture")
        ref = os.path.join(tmp, "ref.png")
        rr = run(cli, "render", "東京", today, "--period", "1", "--out", ref,
                 env=dict(env, QT_QPA_PLATFORM="offscreen"))
        check(rr.returncode == 0, "the command-line tool drew the same view")
        if r.returncode == 0 and rr.returncode == 0:
            cw, ch = map(int, run("identify", "-format", "%w %h", clip).stdout.split())
            rw, rh = map(int, run("identify", "-format", "%w %h", ref).stdout.split())
            print("clipboard %dx%d, view %dx%d" % (cw, ch, rw, rh))
            check(cw > 100 and ch > 100, "the copied picture has the graph area's size")
            w, h = min(cw, rw), min(ch, rh)
            diff = run("compare", "-metric", "AE", "%s[%dx%d+0+0]" % (clip, w, h), "%s[%dx%d+0+0]" % (ref, w, h),
                       os.path.join(tmp, "diff.png"))
            differing = diff.stderr.strip().split()[0] if diff.stderr.strip() else "?"
            check(differing == "0", "the copy equals the view where they overlap (%s pixels differ)" % differing)
            # Beyond the graph surface: the window's background, one colour.
            for region in (["%dx%d+%d+0" % (cw - rw, ch, rw)] if cw > rw else []) + \
                          (["%dx%d+0+%d" % (cw, ch - rh, rh)] if ch > rh else []):
                colours = run("identify", "-format", "%k", "%s[%s]" % (clip, region)).stdout.strip()
                check(colours == "1", "the area %s beyond the surface is one colour (%s)" % (region, colours))

        # ---- help window
        s.point_at(main_window[0])
        s.keys("alt+h", "t")
        check(bool(s.wait_window("Varnokelのﾍﾙﾌﾟ")), "the help window opens")

        # ---- About box: opens, Esc closes it
        s.point_at(main_window[0])
        s.keys("alt+h", "a")
        about = s.wait_window("ﾊﾞｰｼﾞｮﾝ情報")
        check(bool(about), "the About box opens")
        if about:
            s.point_at(about[0])
            s.keys("Escape")
            check(s.wait_gone("ﾊﾞｰｼﾞｮﾝ情報"), "Esc closes the About box")

        # ---- print dialog: opens, Esc closes it without printing
        s.point_at(main_window[0])
        # 印刷(&P) and 表示期間(&P) share their letter: the menu opens on its
        # first item, 印刷, and Enter chooses it.
        s.keys("alt+t", "Return")
        dialog = s.wait_window("^印刷$")
        check(bool(dialog), "the print dialog opens")
        if dialog:
            s.point_at(dialog[0])
            s.keys("Escape")
            check(s.wait_gone("^印刷$"), "Esc closes the print dialog")
        check(app.poll() is None, "the program still runs")
    finally:
        for p in (app, wm, xvfb):
            if p is not None and p.poll() is None:
                os.kill(p.pid, signal.SIGTERM)
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.kill(p.pid, signal.SIGKILL)
                    p.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    print("FAILED: " + "; ".join(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
