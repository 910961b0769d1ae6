"""kestrel-json mergetool's page in headless Chromium through Selenium: for a merge of a
component and one of a curve, what each conflict shows, the plot of the curve, sides chosen, a
value typed (refused with the library's message, then read), the submit, and MERGED compared byte
for byte with the library's merge given the same resolutions. Leaves a screenshot of the curve's
page in the work folder (docs/images/mergetool.png is one).

test_browser.py KESTREL_JSON RESOLVED_MERGE WORK_FOLDER"""
import os
import shutil
import subprocess
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402

tool, helper, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
check = drive.Checks(os.path.basename(__file__))


options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1100,1000", "--force-device-scale-factor=1", "--lang=en"):
    options.add_argument(argument)
browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
wait = WebDriverWait(browser, 20)


def open_page(kind):
    merged = os.path.join(work, kind + "-merged.json")
    with open(merged, "w") as f:
        f.write("git's text, left alone until the page is submitted\n")
    process, address = drive.start(tool, *drive.fixture(kind), merged)
    browser.get(address)
    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
    sections = {s.get_attribute("data-place"): s for s in browser.find_elements(By.CSS_SELECTOR, "section.conflict")}
    listed = drive.Page(address).conflicts()["conflicts"]
    check(list(sections) == [c["place"] for c in listed], "%s: every conflict of the merge, in order" % kind)
    return process, merged, sections, listed


def section_ending(sections, end):
    found = [s for place, s in sections.items() if place.endswith(end)]
    check(len(found) == 1, "one conflict at ...%s among %s" % (end, list(sections)))
    return found[0]


def cells(section, column):
    """The texts of a column (1 as stored, 2 as shown) for base, ours and theirs."""
    return tuple(section.find_element(By.CSS_SELECTOR, "tr.side-%s > td:nth-of-type(%d)" % (side, column)).text
                 for side in ("base", "ours", "theirs"))


def counts():
    return browser.find_element(By.ID, "resolved").text, browser.find_element(By.ID, "open").text


def take(section, side):
    section.find_element(By.CSS_SELECTOR, "input.take-" + side).click()


def wait_for_message(section, value, state):
    message = section.find_element(By.CSS_SELECTOR, ".message")
    field = section.find_element(By.CSS_SELECTOR, "textarea.value")
    field.clear()
    field.send_keys(value)
    wait.until(lambda b: message.get_attribute("class") == "message " + state)
    return message.text


def submit_and_compare(process, merged, kind, resolutions):
    wait.until(lambda b: counts()[1] == "0")
    button = browser.find_element(By.ID, "submit")
    check(button.is_enabled(), "%s: the button enabled once every conflict is resolved" % kind)
    button.click()
    wait.until(lambda b: "written" in b.find_element(By.ID, "status").text)
    check(process.wait(timeout=20) == 0, "%s: exit status 0" % kind)
    expected = os.path.join(work, kind + "-expected.json")
    status, _ = drive.resolved_merge(helper, *drive.fixture(kind), expected, resolutions, work)
    check(status == 0 and drive.read(merged) == drive.read(expected),
          "%s: MERGED is the library's merge with the same resolutions, byte for byte" % kind)


try:
    # A component: parameters' values shown through their definitions, a text, a legend removed on
    # one side and changed on the other, a parameter bound to another definition on each side.
    process, merged, sections, listed = open_page("component")
    check(len(sections) >= 6, "a conflict of each kind on the page")
    check(counts() == ("0", str(len(listed))), "counts at the start: %r" % (counts(),))
    check(not browser.find_element(By.ID, "submit").is_enabled(), "the button disabled while conflicts are open")
    angle = section_ending(sections, "/Parameters/Angle/Value")
    check(cells(angle, 1) == ("0.5235987755982988", "0.7853981633974483", "1.0471975511965976"), "angles stored")
    check(cells(angle, 2) == ("30", "45", "60"), "angles in degrees: %r" % (cells(angle, 2),))
    kind = section_ending(sections, "/Parameters/Kind/Value")
    check(cells(kind, 2) == ("卧式", "立式", "吊顶式"), "enumeration labels: %r" % (cells(kind, 2),))
    logic = section_ending(sections, "/Parameters/Open/Value")
    check(cells(logic, 1) == ("false", "true", " TRUE "), "logic values stored: %r" % (cells(logic, 1),))
    check(cells(logic, 2) == ("否", "是", "是"), "yes and no: %r" % (cells(logic, 2),))
    text = section_ending(sections, "/record/Text2")
    check(cells(text, 1) == ("风机盘管", "风机盘管 ours", "风机盘管 theirs"), "a text: %r" % (cells(text, 1),))
    legend = section_ending(sections, "/record/Legends/1")
    stored = cells(legend, 1)
    check(stored[1] == "(not there)" and '"Text1": "平面 theirs"' in stored[2], "a legend removed: %r" % (stored,))
    check(cells(legend, 2)[1] == "removed" and "/Text1" in cells(legend, 2)[2], "what changed on theirs")
    bound = section_ending(sections, "/Coil/ParameterDefinition")
    check(cells(bound, 2)[0].startswith("definition “Angle”") and cells(bound, 2)[1].startswith("definition “Wide”")
          and cells(bound, 2)[2].startswith("definition “Narrow”"), "definitions rebound: %r" % (cells(bound, 2),))
    check(not browser.find_elements(By.CSS_SELECTOR, "section.conflict svg"), "no plot without a curve")

    resolutions = []
    choices = {"/record/Text2": "theirs", "/record/Legends/1": "ours", "/Kind/Value": "base",
               "/Open/Value": "theirs", "/Coil/ParameterDefinition": "theirs"}
    for place, section in sections.items():
        side = next((how for end, how in choices.items() if place.endswith(end)), None)
        if side:
            take(section, side)
            resolutions.append((place, side, ""))
    shown = wait_for_message(angle, "1.5707963267948966", "reads")
    check(shown == "reads; shown as 90", "a typed angle shown in degrees: %r" % shown)
    resolutions.append((angle.get_attribute("data-place"), "value", "1.5707963267948966"))
    submit_and_compare(process, merged, "component", resolutions)

    # A curve: its points drawn, a line a side, on axes named as the stored form names them; a
    # value typed for the points, refused, then read.
    process, merged, sections, listed = open_page("curve")
    in_points = [p for p in sections if p.startswith("/record/Points")]
    check(len(in_points) >= 1, "a conflict in the curve's points")
    points = sections[in_points[0]]
    lines = points.find_elements(By.CSS_SELECTOR, "svg.plot polyline.line")
    check(sorted(line.get_attribute("data-side") for line in lines) == ["base", "ours", "theirs"],
          "one line a side")
    vertices = {line.get_attribute("data-side"): len(line.get_attribute("points").split()) for line in lines}
    check(vertices == {"base": 11, "ours": 11, "theirs": 12}, "each side's points drawn: %r" % vertices)
    names = [t.text for t in points.find_elements(By.CSS_SELECTOR, "svg.plot text.axis-name")]
    check(names == ["X", "Y"], "the axes named: %r" % names)
    for place in (p for p in sections if p.startswith("/record/Limit")):
        lines = sections[place].find_elements(By.CSS_SELECTOR, "svg.plot polyline.line")
        check(len(lines) == 3, "the limit drawn, a line a side")
    place = points.get_attribute("data-place")
    bad = '[{"X":0,"Y":8},{"X":1,"Y":"high"}]'
    refused = wait_for_message(points, bad, "refused")
    status, library = drive.resolved_merge(helper, *drive.fixture("curve"), os.path.join(work, "unused.json"),
                                           [(place, "value", bad)], work)
    check(status == 1 and library == place + ": " + refused + "\n",
          "the bad value refused with the library's message: %r, %r" % (refused, library))
    check(counts()[0] == "0", "a refused value resolves nothing")
    theirs = next(c for c in listed if c["place"] == place)["sides"]["theirs"]["stored"]
    good = theirs.replace("8.34", "8.4") if "8.34" in theirs else theirs
    wait_for_message(points, good, "reads")
    resolutions = [(place, "value", good)]
    for other, section in sections.items():
        if other != place:
            take(section, "theirs")
            resolutions.append((other, "theirs", ""))
    wait.until(lambda b: counts()[1] == "0")
    browser.execute_script("window.scrollTo(0, 0)")
    browser.save_screenshot(os.path.join(work, "mergetool.png"))
    submit_and_compare(process, merged, "curve", resolutions)

    # The page closed before it is submitted (the browser goes elsewhere): the command ends with
    # exit status 1 and MERGED as it was.
    process, merged, sections, listed = open_page("curve")
    before = drive.read(merged)
    take(next(iter(sections.values())), "theirs")
    wait.until(lambda b: counts()[0] == "1")
    browser.get("about:blank")
    try:
        status = process.wait(timeout=20)
    except Exception:
        process.kill()
        status = None
    check(status == 1, "the page closed: exit status 1, not %r" % status)
    check(drive.read(merged) == before, "the page closed: MERGED as it was")
finally:
    browser.quit()

check.done()
