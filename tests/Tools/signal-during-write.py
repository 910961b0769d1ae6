"""A merge stopped by SIGTERM, SIGINT or SIGHUP while its outputs are written: OURS, a large
document, already made whole in its temporary, the report a named pipe that no one opens to read.
OURS must be as it was and no temporary left; the process ends by the signal.

signal-during-write.py KESTREL_JSON LARGE_DOCUMENT WORK_FOLDER
"""
import filecmp
import os
import shutil
import signal
import subprocess
import sys
import time

tool, large, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
ours = os.path.join(work, "ours.json")
report = os.path.join(work, "report.fifo")
os.mkfifo(report)
for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    shutil.copyfile(large, ours)
    run = subprocess.Popen([tool, "merge", "--report", report, large, ours, large],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    temporaries = []
    deadline = time.monotonic() + 60
    while not temporaries and time.monotonic() < deadline and run.poll() is None:
        temporaries = [name for name in os.listdir(work) if name.startswith("ours.json.kestrel-json-")]
        time.sleep(0.01)
    # OURS is whole in its temporary before the report is opened, which waits for a reader.
    assert temporaries, "no temporary beside OURS while the report waits"
    size = os.path.getsize(os.path.join(work, temporaries[0]))
    deadline = time.monotonic() + 60
    while size < os.path.getsize(large) // 2 and time.monotonic() < deadline:
        time.sleep(0.01)
        size = os.path.getsize(os.path.join(work, temporaries[0]))
    run.send_signal(number)
    status = run.wait(timeout=60)
    assert status == -number, (signal.Signals(number).name, status)
    assert filecmp.cmp(ours, large, shallow=False), "OURS changed"
    left = sorted(set(os.listdir(work)) - {"ours.json", "report.fifo"})
    assert not left, (signal.Signals(number).name, left)
    print(signal.Signals(number).name, "ended the merge: OURS intact, no temporary left")
