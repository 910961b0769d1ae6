"""A stand-in for the user's browser ($BROWSER), given the page's address as the command gives
it: resolves the conflicts over HTTP as the page does and submits, or leaves.

KESTREL_STAND_IN=submit|leave; with submit, each conflict takes theirs but the first, which is
typed (KESTREL_STAND_IN_VALUE), and the resolutions are written to KESTREL_STAND_IN_LOG as
resolved-merge reads them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402

page = drive.Page(sys.argv[1])
data = page.conflicts()
if os.environ.get("KESTREL_STAND_IN") == "leave":
    page.json("POST", "leave")
    sys.exit(0)
resolutions = []
for index, conflict in enumerate(data["conflicts"]):
    if index == 0:
        value = os.environ.get("KESTREL_STAND_IN_VALUE", "")
        assert page.take(index, "value", value)["ok"]
        resolutions.append((conflict["place"], "value", value))
    else:
        assert page.take(index, "theirs")["ok"]
        resolutions.append((conflict["place"], "theirs", ""))
drive.resolutions_file(os.environ["KESTREL_STAND_IN_LOG"], resolutions)
assert page.submit()["ok"]
