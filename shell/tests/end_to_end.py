"""The real program under Xvfb with the openbox window manager, under the
Japanese locale and Tokyo time, driven with keys and clicks: a first start
with an empty DT folder (the message, then the window with its title bar on
the screen), the notice and Enter, choosing a port, a date typed in
full-width digits then F5, the graph compared pixel for pixel with
varnokel-cli render, copying, the 潮汐表の保存 file dialog, the port list and
a shortcut, closing through the window manager with the settings written,
starting again under EUC-JP, C and a locale that does not exist, and a
second copy that brings the first to the front and ends without a window
of its own.

Set VARNOKEL_E2E_SHOTS to a folder to keep the screenshots of the main
window and of the save dialog there."""
import datetime
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Display, Image, ProgramFolder, user_environment  # noqa: E402

PROGRAM, CLI, SHIPPED_DT = sys.argv[1:4]
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "views", "tests", "data",
                       "13東京.td2")
NOTICE = (369, 257)  # 5535 × 3855 twips
SCREEN = (1280, 800)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def render(display, folder, date, period, out):
    display.run(folder.cli, "render", "13東京.td2", date, "--period", period, "--out", out)
    return Image.load(out)


def keep_shot(path):
    """Copies a screenshot to VARNOKEL_E2E_SHOTS when that is set."""
    folder = os.environ.get("VARNOKEL_E2E_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        shutil.copy(path, folder)


def start(display, folder, lang=None, log=None):
    env = display.env if lang is None else dict(display.env, LANG=lang)
    proc = subprocess.Popen([folder.program], env=env, stdout=subprocess.DEVNULL,
                            stderr=log or subprocess.DEVNULL)
    notice = display.window_of_size(*NOTICE)
    x, y, w, h = display.geometry(notice)
    check((x, y) == ((SCREEN[0] - w) // 2, (SCREEN[1] - h) // 2), f"notice not centred: {x},{y}")
    display.focus(notice)
    display.key("Return")
    main = display.wait_for(lambda: [w for w in display.windows("Varnokel") if w != notice],
                            "the main window")[0]
    time.sleep(1.0)
    display.focus(main)
    return proc, main


def title_bar_on_screen(display, win):
    fx, fy, fw, fh = display.frame(win)
    cx, cy, cw, ch = display.geometry(win)
    check(fx >= 0 and fy >= 0, f"the window's frame is off the screen at {fx},{fy}")
    check(cy > fy, f"the window has no title bar above its client area (frame {fy}, client {cy})")


def close(display, proc, win):
    """Closes the window as its close box does, through the window manager:
    one request, which must end the program and save."""
    display.close_by_window_manager(win)
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        shot = os.path.join(display.runtime, "close_failed.png")
        display.screenshot(shot)
        keep_shot(shot)
        raise AssertionError("the window manager's close request left the window open")
    check(proc.returncode == 0, f"the program ended with {proc.returncode}")


def first_start_without_ports(display):
    """An empty DT folder: the message, then the window where a first start puts it."""
    folder = ProgramFolder(PROGRAM, CLI, {})
    try:
        proc = subprocess.Popen([folder.program], env=display.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        notice = display.window_of_size(*NOTICE)
        display.focus(notice)
        display.key("Return")
        # The message box names the folder; Enter is its OK.
        def named(small):
            found = []
            for w in display.windows("Varnokel"):
                try:
                    width = display.geometry(w)[2]
                except subprocess.CalledProcessError:
                    continue
                if w != notice and (width < 600) == small:
                    found.append(w)
            return found
        box = display.wait_for(lambda: named(True), "the message about the empty DT folder")[0]
        time.sleep(0.5)
        shot = folder.path("empty_dt_message.png")
        display.screenshot(shot)
        keep_shot(shot)
        display.focus(box)
        display.key("Return")
        main = display.wait_for(lambda: named(False), "the main window after the message")[0]
        time.sleep(1.0)
        title_bar_on_screen(display, main)
        shot = folder.path("first_start_main_window.png")
        display.screenshot(shot)
        keep_shot(shot)
        close(display, proc, main)
    finally:
        folder.remove()


def look_at_save_dialog(display, folder, win):
    """編集 → 潮汐表の保存: the days dialog, then Qt's file dialog (in Japanese); both cancelled."""
    display.focus(win)
    display.key("alt+e", "s")
    days = display.wait_for(lambda: display.windows("潮汐表の保存"), "the 潮汐表の保存 dialog")
    display.focus(days[0])
    display.key("Return")  # 保存...
    files = display.wait_for(lambda: [w for w in display.windows("潮汐表の保存") if w not in days],
                             "the file dialog of 潮汐表の保存")
    time.sleep(1.0)
    shot = folder.path("save_dialog.png")
    display.screenshot(shot)
    keep_shot(shot)
    display.focus(files[0])
    display.key("Escape")
    display.wait_for(lambda: not display.windows("潮汐表の保存"), "the save dialogs to close")


def graph_origin(display, shot_path, reference, timeout=30):
    """Where the graph area shows exactly the rendered view (waiting for a slow build to draw it)."""
    end = time.time() + timeout
    while True:
        at = display.screenshot(shot_path).find(reference)
        if at is not None:
            return at
        if time.time() >= end:
            keep_shot(shot_path)
        check(time.time() < end, f"the graph area does not show the rendered view ({shot_path})")
        time.sleep(0.5)


def main():
    display = Display(*SCREEN)
    display.add_keys("０１２３４５６７８９")
    folder = ProgramFolder(PROGRAM, CLI, {"13東京.td2": FIXTURE, "01函館.td2": FIXTURE})
    tmp = folder.path
    procs = []
    try:
        first_start_without_ports(display)

        proc, win = start(display, folder)
        procs.append(proc)
        title_bar_on_screen(display, win)
        wx, wy = display.geometry(win)[:2]

        # 場所 → 関東 → 東京都 → 東京, by click and keys.
        display.click(30, 8, win)
        display.key("Down", "Down", "Down", "Right", "Down", "Down", "Right", "Return")
        # The focus is in the year field: type a date in full-width digits, as
        # a Japanese input method gives them; the fields move on by themselves.
        display.type("２０２４")
        display.type("０６")
        display.type("２０")
        display.key("F5")
        time.sleep(0.5)
        graph_origin(display, tmp("shot0.png"), render(display, folder, "2024-06-20", "1", tmp("ref0.png")))
        keep_shot(tmp("shot0.png"))
        display.key("F3")
        time.sleep(0.5)
        one_day = render(display, folder, "2024-06-21", "1", tmp("ref1.png"))
        gx, gy = graph_origin(display, tmp("shot1.png"), one_day)

        look_at_save_dialog(display, folder, win)

        # Copy: the clipboard holds the graph area's picture while the program runs.
        display.click(85, 8, win)
        display.key("Down", "Return")
        time.sleep(0.5)
        with open(tmp("clip.png"), "wb") as out:
            subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=display.env,
                           check=True, stdout=out, timeout=20)
        clip = Image.load(tmp("clip.png"))
        shot = Image.load(tmp("shot1.png"))
        check(clip.width > 0 and clip.height > 0, "empty clipboard picture")
        check(shot.crop(gx, gy, clip.width, clip.height).data == clip.data,
              "the clipboard picture differs from the graph area")

        # Add the port to the list, then a 42-day shortcut on the shortcut tab.
        strip_top = gy - 1 - wy                          # in the window
        display.click(41, strip_top + 35, win)          # 追加 of the port list
        display.click(85, strip_top + 10, win)          # the ｼｮｰﾄｶｯﾄ tab
        display.focus(win)
        display.click(190, 8, win)                      # ﾂｰﾙ → 表示期間 → 42日
        display.key("Down", "Down", "Down", "Right", "Down", "Down", "Return")
        time.sleep(0.5)
        display.click(41, strip_top + 35, win)          # 追加 of the shortcuts
        month = render(display, folder, "2024-06-21", "42", tmp("ref42.png"))
        graph_origin(display, tmp("shot42.png"), month)

        # Close as a user would, by the window manager; the files are written.
        close(display, proc, win)
        ini = open(tmp("VARNOK.INI"), "rb").read()
        check(b"Style=3" in ini and b"Shortcut=2" in ini and "Port=13東京.TD2".encode("cp932") in ini,
              f"settings not saved: {ini!r}")
        shortcuts = open(tmp("shortcut.dat"), "rb").read()
        check(shortcuts == ("C2024062113東京.TD23\r\n13東京.TD2\r\n").encode("cp932"),
              f"shortcut file: {shortcuts!r}")

        # Start again, also under locales that are not UTF-8 or do not exist:
        # today's 42 days of 東京 come back, drawn exactly as render draws them
        # (texts intact), from a folder with a Japanese name.
        today = display.run("date", "+%F").strip()  # the program's day: Tokyo time
        today_42 = render(display, folder, today, "42", tmp("ref_today.png"))
        for lang in ("ja_JP.EUC-JP", "C", "xx_YY.UTF-8"):
            with open(tmp("log.txt"), "w") as log:
                proc, win = start(display, folder, lang, log)
            procs.append(proc)
            graph_origin(display, tmp("shot_again.png"), today_42)
            close(display, proc, win)
            check(b"Style=3" in open(tmp("VARNOK.INI"), "rb").read(), f"settings not written under {lang}")
        proc, win = start(display, folder)
        procs.append(proc)
        graph_origin(display, tmp("shot_again.png"), today_42)
        keep_shot(tmp("shot_again.png"))

        # A second copy brings the first to the front, shows nothing of its
        # own and ends; the first runs on.
        before = set(display.windows())
        second = subprocess.run([folder.program], env=display.env, timeout=60, capture_output=True)
        check(second.returncode == 0, f"second copy ended with {second.returncode}")
        check(set(display.windows()) <= before, "the second copy showed a window")
        check(proc.poll() is None, "the first copy ended")
        close(display, proc, win)
        print("end to end: ok")
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
        display.close()
        folder.remove()


if __name__ == "__main__":
    main()
