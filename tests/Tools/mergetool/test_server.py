"""kestrel-json mergetool's server without a browser: what the page is given, what it may ask,
what is refused, and how the command ends with MERGED written or as it was.

test_server.py KESTREL_JSON RESOLVED_MERGE WORK_FOLDER [EMULATOR]: with an emulator (wine64 for the
Windows build) both programs run through it, and the signals, which it does not pass on as such,
are left out."""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402

tool, helper, work = sys.argv[1:4]
emulator = sys.argv[4:5]
if emulator:
    tool, helper = emulator + [tool], emulator + [helper]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
component = drive.fixture("component")
curve = drive.fixture("curve")
check = drive.Checks(os.path.basename(__file__))


def fresh_merged(name):
    """A MERGED that holds git's text, which the command leaves alone unless it is submitted."""
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(b"<<<<<<< ours\nnot a document\n>>>>>>> theirs\n")
    return path


def ended(process, seconds=10):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


# What the page is given: each conflict by place, its sides as stored and as the platform shows a
# parameter's value (degrees for an angle, an enumeration's label, yes and no).
merged = fresh_merged("component.json")
before = drive.read(merged)
process, address = drive.start(tool, *component, merged)
page = drive.Page(address)
data = page.conflicts()
by_place = {c["place"]: c for c in data["conflicts"]}
# Every conflict of the library's merge, in its order, with its values.
report = os.path.join(work, "report.json")
subprocess.run([*drive.command(tool), "merge", "-o", os.path.join(work, "plain.json"), "--report", report, *component],
               capture_output=True, timeout=30)
with open(report, encoding="utf-8") as f:
    listed = json.load(f)["conflicts"]
check([(c["place"], c["base"], c["ours"], c["theirs"], c["reason"]) for c in listed] ==
      [(c["place"], *[None if c["sides"][s] is None else c["sides"][s]["stored"] for s in ("base", "ours", "theirs")],
        c["reason"]) for c in data["conflicts"]], "the conflicts are the merge's: %s" % list(by_place))


def shown(place_end):
    found = [c for p, c in by_place.items() if p.endswith(place_end)]
    if len(found) != 1:
        return None
    return tuple(None if s is None else s["shown"] for s in (found[0]["sides"][k] for k in ("base", "ours", "theirs")))


check(shown("/Parameters/Angle/Value") == ("30", "45", "60"), "angles in degrees: %r" % (shown("/Angle/Value"),))
check(shown("/Parameters/Kind/Value") == ("卧式", "立式", "吊顶式"), "labels: %r" % (shown("/Kind/Value"),))
check(shown("/Parameters/Open/Value") == ("否", "是", "是"), "yes and no: %r" % (shown("/Open/Value"),))
legend = by_place.get("/record/Legends/1")
check(legend is not None and legend["sides"]["ours"] is None and legend["sides"]["theirs"] is not None,
      "the legend removed on one side, changed on the other")
check(data["files"]["merged"] == merged, "the files named")

# Refused: no token, a wrong token, another origin, another host name, an unknown route.
origin = page.origin
for path, headers, what in [
    ("/", {}, "no token"),
    ("/" + "0" * 64 + "/conflicts", {}, "a wrong token"),
    (page.root[:-2] + "/conflicts", {}, "a token cut short"),
    (page.root + "conflicts", {"Origin": "http://evil.example"}, "another origin"),
    (page.root + "conflicts", {"Origin": "null"}, "an opaque origin"),
    (page.root + "conflicts", {"Host": "localhost:%d" % page.port}, "another host name"),
]:
    status, _ = page.request("GET", path, headers=headers, full=True)
    check(status == 403, "%s refused: %d" % (what, status))
status, body = page.request("GET", "")
check(status == 200 and b"<script>" in body and b"fetch(" in body, "the page itself")
status, _ = page.request("GET", "nothing-here")
check(status == 404, "an unknown route: %d" % status)
status, _ = page.request("POST", "resolve?conflict=99&take=ours")
check(status == 400, "a conflict that is not there: %d" % status)
status, _ = page.request("POST", "resolve?conflict=0&take=mine")
check(status == 400, "a side that is not there: %d" % status)

# Submitted before every conflict is resolved: refused, the counts said, MERGED as it was.
answer = page.submit()
check(not answer["ok"], "a submit with open conflicts refused")
check(drive.read(merged) == before, "MERGED unchanged by a refused submit")

# Each conflict resolved: sides and one value; MERGED then is the library's merge with the same.
resolutions = []
for index, conflict in enumerate(data["conflicts"]):
    how = ("theirs", "base", "ours")[index % 3]
    if conflict["place"].endswith("/Angle/Value"):
        answer = page.take(index, "value", "1.5707963267948966")
        check(answer["ok"] and answer["shown"] == "90", "a typed angle reads and shows 90: %r" % answer)
        resolutions.append((conflict["place"], "value", "1.5707963267948966"))
    else:
        answer = page.take(index, how)
        check(answer["ok"], "a side taken")
        resolutions.append((conflict["place"], how, ""))
check(answer["resolved"] == len(listed) and answer["open"] == 0, "the counts: %r" % answer)
check(page.submit()["ok"], "the submit")
check(ended(process) == 0, "exit status 0 once submitted")
expected = os.path.join(work, "component-expected.json")
status, _ = drive.resolved_merge(helper, *component, expected, resolutions, work)
check(status == 0 and drive.read(merged) == drive.read(expected), "MERGED is the library's merge, byte for byte")

# A value that does not read is refused with the library's message; a good one then reads.
merged = fresh_merged("curve.json")
before = drive.read(merged)
process, address = drive.start(tool, *curve, merged)
page = drive.Page(address)
data = page.conflicts()
points = [i for i, c in enumerate(data["conflicts"]) if c["place"].startswith("/record/Points")]
check(len(points) >= 1 and "curve" in data and len(data["curve"]["theirs"]["points"]) == 12,
      "the curve's points given for the plot")
bad = '[{"X":1,"Y":2}'
answer = page.take(points[0], "value", bad)
status, refusal = drive.resolved_merge(helper, *curve, os.path.join(work, "unused.json"),
                                       [(data["conflicts"][points[0]]["place"], "value", bad)], work)
check(status == 1 and not answer["ok"] and refusal.endswith(": " + answer["message"] + "\n"),
      "the bad value refused with the library's message: %r, %r" % (answer, refusal))
check(answer["open"] == len(data["conflicts"]), "a refused value resolves nothing")
answer = page.take(points[0], "value", data["conflicts"][points[0]]["sides"]["theirs"]["stored"])
check(answer["ok"], "a good value reads")
if not emulator:
    process.send_signal(signal.SIGTERM)
    check(ended(process) == 1, "SIGTERM: exit status 1")
    check(drive.read(merged) == before, "SIGTERM: MERGED as it was")
else:
    page.json("POST", "leave")
    check(ended(process) == 1, "left: exit status 1")

# Ctrl-C, the page closed and the idle time each end it with MERGED as it was.
for how in ("leave", "idle") if emulator else ("SIGINT", "leave", "idle"):
    options = ("--idle-timeout", "1") if how == "idle" else ()
    process, address = drive.start(tool, *curve, merged, *options)
    page = drive.Page(address)
    started = time.monotonic()
    if how == "SIGINT":
        process.send_signal(signal.SIGINT)
    elif how == "leave":
        page.json("POST", "leave")
    status = ended(process)
    check(status == 1, "%s: exit status 1, not %r" % (how, status))
    check(drive.read(merged) == before, "%s: MERGED as it was" % how)
    if how == "idle":
        check(time.monotonic() - started < 15, "the idle time is kept")
        check(b"no request from the page for 1 seconds" in process.stderr.read(), "the idle end said")

# A page reloaded within the grace after it was closed keeps the command running.
process, address = drive.start(tool, *curve, merged)
page = drive.Page(address)
page.json("POST", "leave")
page.conflicts()
time.sleep(4)
check(process.poll() is None, "a reload within the grace keeps it")
process.terminate()
ended(process)

# No conflict: MERGED written at once, nothing served; a bad document: status 2, MERGED as it was.
merged = fresh_merged("clean.json")
done = subprocess.run([*drive.command(tool), "mergetool", component[0], component[0], component[1], merged], capture_output=True,
                      timeout=30)
check(done.returncode == 0 and done.stdout == b"", "a clean merge: exit status 0, nothing served")
check(drive.read(merged) == drive.read(component[1]), "a clean merge written")
merged = fresh_merged("refused.json")
before = drive.read(merged)
bad_document = os.path.join(work, "bad.json")
with open(bad_document, "w") as f:
    f.write("{")
done = subprocess.run([*drive.command(tool), "mergetool", component[0], bad_document, component[1], merged], capture_output=True,
                      timeout=30)
check(done.returncode == 2 and b"bad.json:1:2: error:" in done.stderr, "a bad document refused: %r" % done.stderr)
check(drive.read(merged) == before, "a bad document: MERGED as it was")

check.done()
