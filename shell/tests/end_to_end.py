"""The real program under Xvfb, driven with keys and clicks: the notice,
choosing a port and a date, the graph compared with varnokel-cli render,
copying, the port list and a shortcut, closing and starting again, and a
second copy that brings the first to the front and ends without a window
of its own."""
import datetime
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Display, Image, ProgramFolder  # noqa: E402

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


def start(display, folder):
    proc = subprocess.Popen([folder.program], env=display.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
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


def graph_origin(display, shot_path, reference, timeout=30):
    """Where the graph area shows exactly the rendered view (waiting for a slow build to draw it)."""
    end = time.time() + timeout
    while True:
        at = display.screenshot(shot_path).find(reference)
        if at is not None:
            return at
        check(time.time() < end, f"the graph area does not show the rendered view ({shot_path})")
        time.sleep(0.5)


def main():
    display = Display(*SCREEN)
    folder = ProgramFolder(PROGRAM, CLI, {"13東京.td2": FIXTURE, "01函館.td2": FIXTURE})
    tmp = folder.path
    procs = []
    try:
        proc, win = start(display, folder)
        procs.append(proc)

        # 場所 → 関東 → 東京都 → 東京, by click and keys.
        display.click(30, 8)
        display.key("Down", "Down", "Down", "Right", "Down", "Down", "Right", "Return")
        # The focus is in the year field: type a date; the fields move on by themselves.
        display.type("2024")
        display.type("06")
        display.type("20")
        display.key("F3")
        time.sleep(0.5)
        one_day = render(display, folder, "2024-06-21", "1", tmp("ref1.png"))
        gx, gy = graph_origin(display, tmp("shot1.png"), one_day)

        # Copy: the clipboard holds the graph area's picture while the program runs.
        display.click(85, 8)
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
        strip_top = gy - 1
        display.click(41, strip_top + 35)          # 追加 of the port list
        display.click(85, strip_top + 10)          # the ｼｮｰﾄｶｯﾄ tab
        display.focus(win)
        display.click(190, 8)                      # ﾂｰﾙ → 表示期間 → 42日
        display.key("Down", "Down", "Down", "Right", "Down", "Down", "Return")
        time.sleep(0.5)
        display.click(41, strip_top + 35)          # 追加 of the shortcuts
        month = render(display, folder, "2024-06-21", "42", tmp("ref42.png"))
        graph_origin(display, tmp("shot42.png"), month)

        # Close as a user would; the files are written.
        display.close_window(win)
        proc.wait(30)
        ini = open(tmp("VARNOK.INI"), "rb").read()
        check(b"Style=3" in ini and b"Shortcut=2" in ini and "Port=13東京.TD2".encode("cp932") in ini,
              f"settings not saved: {ini!r}")
        shortcuts = open(tmp("shortcut.dat"), "rb").read()
        check(shortcuts == ("C2024062113東京.TD23\r\n13東京.TD2\r\n").encode("cp932"),
              f"shortcut file: {shortcuts!r}")

        # Start again: today's 42 days of 東京 come back.
        proc, win = start(display, folder)
        procs.append(proc)
        today = datetime.date.today().isoformat()
        graph_origin(display, tmp("shot_again.png"), render(display, folder, today, "42", tmp("ref_today.png")))

        # A second copy brings the first to the front, shows nothing of its
        # own and ends; the first runs on.
        before = set(display.windows())
        second = subprocess.run([folder.program], env=display.env, timeout=60, capture_output=True)
        check(second.returncode == 0, f"second copy ended with {second.returncode}")
        check(set(display.windows()) <= before, "the second copy showed a window")
        check(proc.poll() is None, "the first copy ended")
        display.close_window(win)
        proc.wait(30)
        print("end to end: ok")
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
        display.close()
        folder.remove()


if __name__ == "__main__":
    main()
