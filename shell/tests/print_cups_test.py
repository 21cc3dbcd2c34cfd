#!/usr/bin/python3
"""Printing end to end on a real printer: a cups-pdf queue of the test's own.

Starts cupsd when it is not running, adds a cups-pdf queue whose PDFs go to a
folder of this test, runs print_cups_check (which prints each period through
the print dialog's OK path and waits for each job), then removes the queue
and its configuration and ends the cupsd it started, by its PID.

Usage: print_cups_test.py PRINT_CUPS_CHECK DATA_DIR
Runs as root (cupsd, lpadmin and the cups-pdf backend need it).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# CUPS's own tools speak the user's language; the test reads their English.
CUPS_ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
# The program prints as our users run it: Japanese locale, Tokyo time.
USER_ENV = dict(os.environ, LANG="ja_JP.UTF-8", TZ="Asia/Tokyo", QT_QPA_PLATFORM="offscreen")
USER_ENV.pop("LC_ALL", None)


def scheduler_running():
    r = subprocess.run(["lpstat", "-r"], capture_output=True, text=True, env=CUPS_ENV)
    return "is running" in r.stdout and "not running" not in r.stdout


def wait_for(predicate, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.1)
    raise RuntimeError("timed out waiting for " + what)


def main():
    check, data_dir = sys.argv[1], sys.argv[2]
    if os.geteuid() != 0:
        print("SKIP: needs root to run cupsd and lpadmin")
        return SKIP
    for tool in ("/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf"):
        if not os.path.exists(tool):
            print("FAIL: %s is not installed (bash scripts/install-deps)" % tool)
            return 1

    queue = "VarnokelTest%d" % os.getpid()
    conf = "/etc/cups/cups-pdf-%s.conf" % queue
    out = tempfile.mkdtemp(prefix="varnokel-cups-")
    os.chmod(out, 0o777)
    cupsd = None
    # Files cupsd writes for its queues; removed again when this test made them.
    state_files = ["/etc/cups/printers.conf", "/etc/cups/printers.conf.O", "/etc/cups/subscriptions.conf",
                   "/etc/cups/subscriptions.conf.O"]
    existed = {p for p in state_files if os.path.exists(p)}
    log = open(os.path.join(out, "cupsd.log"), "w")
    try:
        if not scheduler_running():
            cupsd = subprocess.Popen(["/usr/sbin/cupsd", "-f"], stdout=log, stderr=log,
                                     start_new_session=True)
            print("started cupsd, pid %d" % cupsd.pid)
            wait_for(scheduler_running, 30, "cupsd")
        else:
            print("cupsd already running; using it")
        # The queue's own output folder: cups-pdf reads cups-pdf-<name>.conf
        # for the device cups-pdf:/<name>.
        with open(conf, "w") as f:
            f.write("Out %s\nAnonDirName %s\nLabel 0\nGrp root\n" % (out, out))
        subprocess.run(["lpadmin", "-p", queue, "-v", "cups-pdf:/" + queue,
                        "-m", "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd", "-E", "-D", "Varnokel test"],
                       check=True)
        wait_for(lambda: subprocess.run(["lpstat", "-p", queue], capture_output=True).returncode == 0,
                 10, "the queue")
        r = subprocess.run([check, queue, out, data_dir], env=USER_ENV)
        jobs = sorted(f for f in os.listdir(out) if f.endswith(".pdf"))
        print("jobs in %s: %s" % (out, ", ".join(jobs)))
        if r.returncode != 0:
            log.flush()
            with open(os.path.join(out, "cupsd.log")) as f:
                sys.stdout.write(f.read()[-4000:])
            err = "/var/log/cups/error_log"
            if os.path.exists(err):
                with open(err, errors="replace") as f:
                    sys.stdout.write(f.read()[-4000:])
        return r.returncode
    finally:
        subprocess.run(["lpadmin", "-x", queue], capture_output=True)
        if os.path.exists(conf):
            os.remove(conf)
        if cupsd is not None:
            os.kill(cupsd.pid, signal.SIGTERM)
            try:
                cupsd.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.kill(cupsd.pid, signal.SIGKILL)
                cupsd.wait()
            print("ended cupsd, pid %d" % cupsd.pid)
            for p in state_files:
                if p not in existed and os.path.exists(p):
                    os.remove(p)
        log.close()
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
