#!/usr/bin/python3
"""The Windows program in its window under Wine, Xvfb and openbox, used as
a person would: the start-up notice and OK, +1日 (F3), 42日表示 from the ﾂｰﾙ
menu, ｺﾋﾟｰ (the picture read back from the clipboard while the program
runs), the close box. Then VARNOK.INI and shortcut.dat lie beside the
program in Shift-JIS with CR LF, and a second start takes them up again.
A copy of the portable folder is used, in a folder with a Japanese name.
Set VARNOKEL_E2E_SHOTS to a folder to keep the screenshots.

usage: windows_end_to_end.py PORTABLE-FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Display  # noqa: E402

PORTABLE = sys.argv[1]
SCREEN = (1280, 800)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def keep_shot(path):
    folder = os.environ.get("VARNOKEL_E2E_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        shutil.copy(path, folder)


def start(display, exe, env, give_keys=True):
    proc = subprocess.Popen(["wine", exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    notice = display.wait_for(lambda: display.windows("Varnokel"), "the start-up notice", 90)[0]
    time.sleep(1.5)
    # Its OK button, clicked (the bottom middle of the notice).
    x, y, w, h = display.geometry(notice)
    display.click(w // 2, h - 14, notice)
    main = display.wait_for(lambda: [w for w in display.windows("Varnokel") if w != notice], "the main window", 60)[0]
    time.sleep(2.0)
    if give_keys:
        # A click into the graph area gives the window the keys.
        display.click(400, 300, main)
        time.sleep(0.5)
    return proc, main


def close(display, proc, win):
    """One close request, as the close box sends it; the program must end."""
    display.close_by_window_manager(win)
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        shot = os.path.join(display.runtime, "close_failed.png")
        display.screenshot(shot)
        keep_shot(shot)
        raise AssertionError("the close request did not end the program")


def main():
    display = Display(*SCREEN)
    top = tempfile.mkdtemp(prefix="varnokel-windows-")
    folder = os.path.join(top, "潮汐")
    shutil.copytree(PORTABLE, folder)
    exe = os.path.join(folder, "varnokel.exe")
    env = dict(display.env, WINEPREFIX=os.environ["VARNOKEL_WINEPREFIX"], WINEDEBUG="-all")
    env.pop("QT_PLUGIN_PATH", None)
    env.pop("WINEPATH", None)
    proc = None
    try:
        proc, win = start(display, exe, env)
        # 港を検索 (Ctrl+F): 東京 by its reading.
        display.key("ctrl+f")
        time.sleep(1.5)
        display.type("tokyo")
        time.sleep(0.5)
        display.key("Return")
        time.sleep(1.5)
        display.click(400, 300, win)
        display.key("F3")
        time.sleep(0.5)
        # ﾂｰﾙ → 表示期間 → 42日, by the keyboard.
        display.key("alt+t")
        time.sleep(0.5)
        display.key("Down", "Down", "Right", "Down", "Down", "Return")
        time.sleep(1.5)
        shot = os.path.join(top, "windows-42.png")
        display.screenshot(shot)
        keep_shot(shot)
        # 編集 → ｺﾋﾟｰ (Ctrl+C): the picture is on the clipboard while the program runs.
        display.focus(win)
        display.key("ctrl+c")
        time.sleep(1.5)
        targets = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], env=display.env,
                                 capture_output=True, text=True, timeout=20).stdout.split()
        image_types = [t for t in targets if t.startswith("image/")]
        check(image_types, f"no picture on the clipboard: {targets}")
        clip = os.path.join(top, "clip")
        with open(clip, "wb") as out:
            subprocess.run(["xclip", "-selection", "clipboard", "-t", image_types[0], "-o"], env=display.env,
                           check=True, stdout=out, timeout=20)
        size = subprocess.run(["identify", "-format", "%w %h", clip], capture_output=True, text=True).stdout.split()
        check(len(size) == 2 and int(size[0]) > 300 and int(size[1]) > 200, f"clipboard picture of size {size}")
        close(display, proc, win)
        proc = None

        ini = open(os.path.join(folder, "VARNOK.INI"), "rb").read()
        check(b"[TideFormSize]" in ini and b"Style=3" in ini, f"settings not kept beside the program: {ini[:200]!r}")
        check(b"\r\n" in ini and b"\n" not in ini.replace(b"\r\n", b""), "VARNOK.INI lines not CR LF")
        ini.decode("cp932")
        check("Port=13東京.TD2".encode("cp932") in ini, f"東京 not kept as the port: {ini[:300]!r}")
        shortcuts = open(os.path.join(folder, "shortcut.dat"), "rb")
        shortcuts.read().decode("cp932")
        check(not [f for f in os.listdir(folder) if ".bad" in f or ".tmp-" in f], f"left behind: {os.listdir(folder)}")

        # A second start takes the settings up again (and keeps them).
        proc, win = start(display, exe, env, give_keys=False)
        shot = os.path.join(top, "windows-again.png")
        display.screenshot(shot)
        keep_shot(shot)
        close(display, proc, win)
        proc = None
        again = open(os.path.join(folder, "VARNOK.INI"), "rb").read()
        check(b"Style=3" in again, "the 42-day view was not restored and kept")
        print("Windows program under Wine: 1 passed, 0 failed")
    finally:
        if proc is not None:
            proc.kill()
        display.close()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
