"""The real program on a dense screen: Xvfb of 2560 x 1600 with a window
manager (openbox), Qt told to scale by 2 (QT_SCALE_FACTOR=2), a Japanese
desktop (LANG=ja_JP.UTF-8). The graph area must show, pixel for pixel, what
varnokel-cli render --scale 2 draws; a click on a day of the 42 days, in the
window's own (logical) pixels, opens that day."""
import datetime
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Display, Image, ProgramFolder  # noqa: E402

PROGRAM, CLI = sys.argv[1:3]
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "views", "tests", "data",
                       "13東京.td2")
SCALE = 2
NOTICE = (369 * SCALE, 257 * SCALE)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    display = Display(2560, 1600)
    display.env.update(LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8", TZ="Asia/Tokyo", QT_SCALE_FACTOR=str(SCALE))
    wm = subprocess.Popen(["openbox"], env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    folder = ProgramFolder(PROGRAM, CLI, {"13東京.td2": FIXTURE})
    tmp = folder.path
    # The 42 days of 東京 in a window large enough for the whole graph.
    with open(tmp("VARNOK.INI"), "wb") as ini:
        ini.write(b"[TideFormSize]\r\nTop=0001500\r\nLeft=0001500\r\nWidth=0015000\r\nHeight=0009750\r\n"
                  b"[GraphStyle]\r\nStyle=3\r\nPort=" + "13東京.td2".encode("cp932") + b"\r\n")
    proc = None
    try:
        time.sleep(0.5)  # the window manager takes the screen
        proc = subprocess.Popen([folder.program], env=display.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        notice = display.window_of_size(*NOTICE)
        # Its OK button (1890, 3480 twips; 1740 x 345), clicked where the
        # window manager placed the notice.
        nx, ny, _, _ = display.geometry(notice)
        display.click(nx + SCALE * (126 + 58), ny + SCALE * (232 + 11))
        main_window = display.wait_for(lambda: [w for w in display.windows("Varnokel") if w != notice],
                                       "the main window")[0]

        def render(date, period, name):
            # The command line draws offscreen, at the scale asked for.
            env = {k: v for k, v in display.env.items() if k not in ("DISPLAY", "QT_SCALE_FACTOR")}
            env["QT_QPA_PLATFORM"] = "offscreen"
            out = tmp(name)
            subprocess.run([folder.cli, "render", "13東京.td2", date.isoformat(), "--period", period,
                            "--scale", str(SCALE), "--out", out], env=env, check=True, capture_output=True)
            return Image.load(out)

        def shown(reference, name, timeout=30):
            end = time.time() + timeout
            while True:
                at = display.screenshot(tmp(name)).find(reference)
                if at is not None:
                    return at
                check(time.time() < end, f"the graph area does not show render --scale {SCALE} ({name})")
                time.sleep(0.5)

        # Today as the program sees it (the same zone).
        today = datetime.date.fromisoformat(display.run("date", "+%F").strip())
        month = render(today, "42", "ref42.png")
        check((month.width, month.height) == (614 * SCALE, 391 * SCALE), "render --scale 2 size")
        gx, gy = shown(month, "shot42.png")

        # A click on column 2, row 1 (logical 210, 106 of the graph): the
        # day shown + 2 + 7 opens in the one-day view.
        display.focus(main_window)
        display.xdo("mousemove", gx + SCALE * 210, gy + SCALE * 106)
        time.sleep(0.5)
        display.xdo("click", "1")
        time.sleep(0.5)
        day = render(today + datetime.timedelta(days=9), "1", "ref1.png")
        check(shown(day, "shot1.png") == (gx, gy), "the one-day view moved")

        display.close_window(main_window)
        proc.wait(30)
        print("hidpi end to end: ok")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        wm.terminate()
        try:
            wm.wait(10)
        except subprocess.TimeoutExpired:
            wm.kill()
        display.close()
        if os.environ.get("VARNOKEL_KEEP_E2E"):  # the pictures, to look at a failure
            print("kept", folder.dir)
        else:
            folder.remove()


if __name__ == "__main__":
    main()
