"""The installed program run as a person runs it from the menu: under Xvfb
with a window manager (openbox), through the start-up notice (Enter) and
closed by the close box (WM_DELETE_WINDOW). Xvfb and openbox are started and
ended by their PIDs. HOME is the given folder, so the settings must land in
HOME/.config/Varnokel.

Usage: installed_run.py PROGRAM HOME
Exit status 0 when the program started, showed its window and ended with
status 0 after the close."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shell", "tests"))
from e2e_support import Display  # noqa: E402

NOTICE = (369, 257)  # 5535 × 3855 twips


def main():
    program, home = sys.argv[1], sys.argv[2]
    display = Display()
    wm = app = None
    try:
        env = dict(display.env, HOME=home, LANG="ja_JP.UTF-8", TZ="Asia/Tokyo")
        env.pop("XDG_CONFIG_HOME", None)
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # Under a window manager the program's windows are found by their
        # name (the frames around them have none).
        def named(size=None):
            out = []
            for w in display.windows("Varnokel"):
                try:
                    g = display.geometry(w)
                except subprocess.CalledProcessError:
                    continue
                if size is None or (g[2], g[3]) == size:
                    out.append((w, g))
            return out
        notice = display.wait_for(lambda: named(NOTICE), "the start-up notice")[0][0]
        display.focus(notice)
        display.key("Return")
        # The main window: another window of the program, larger than the
        # notice (757 × 463 on a first start).
        main_window = display.wait_for(lambda: [w for w, g in named() if w != notice and g[2] > 500 and g[3] > 300],
                                       "the main window")[0]
        time.sleep(1.5)
        if app.poll() is not None:
            print("FAIL: the program ended before it was closed:", app.returncode, app.stderr.read().decode())
            return 1
        display.close_window(main_window)
        try:
            rc = app.wait(30)
        except subprocess.TimeoutExpired:
            print("FAIL: the program did not end after the close; windows:",
                  [(w, display.run("xdotool", "getwindowname", str(w), check=False).strip(), display.geometry(w))
                   for w in display.windows()])
            if os.environ.get("VARNOKEL_FAILURE_SHOT"):
                display.run("import", "-window", "root", os.environ["VARNOKEL_FAILURE_SHOT"], check=False)
            return 1
        if rc != 0:
            print("FAIL: the program ended with", rc, app.stderr.read().decode())
            return 1
        print("installed program: notice, main window and close: ok")
        return 0
    finally:
        for p in (app, wm):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        display.close()


if __name__ == "__main__":
    sys.exit(main())
