"""kestrel-json mergetool driven as its page drives it: started, asked over HTTP, compared with
the library's merge given the same resolutions (resolved-merge)."""
import http.client
import json
import os
import re
import subprocess
import urllib.parse


def command(program):
    """A program as a command line's start: a path, or a list (an emulator and the program)."""
    return list(program) if isinstance(program, (list, tuple)) else [program]


def start(tool, base, ours, theirs, merged, *options, env=None):
    """The running mergetool and the page's address, read from its first line of output."""
    process = subprocess.Popen([*command(tool), "mergetool", "--no-open", *options, base, ours, theirs, merged],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    line = process.stdout.readline().decode("utf-8")
    found = re.search(r"(http://127\.0\.0\.1:\d+/[0-9a-f]{64}/)", line)
    if not found:
        process.kill()
        raise AssertionError("no address in %r; stderr %r" % (line, process.stderr.read()))
    return process, found.group(1)


class Page:
    """Requests as the page makes them, to the address it was given."""

    def __init__(self, address):
        self.address = address
        parts = urllib.parse.urlsplit(address)
        self.host, self.port, self.root = parts.hostname, parts.port, parts.path
        self.origin = "http://%s:%d" % (self.host, self.port)

    def request(self, method, path, body=b"", headers=None, full=False):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        connection.request(method, path if full else self.root + path, body=body, headers=headers or {})
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, data

    def json(self, method, path, body=b""):
        status, data = self.request(method, path, body, {"Origin": self.origin})
        assert status == 200, (status, data)
        return json.loads(data.decode("utf-8"))

    def conflicts(self):
        return self.json("GET", "conflicts")

    def take(self, index, how, value=""):
        return self.json("POST", "resolve?conflict=%d&take=%s" % (index, how), value.encode("utf-8"))

    def submit(self):
        return self.json("POST", "submit")


def resolutions_file(path, resolutions):
    """Writes [(place, how, value)] as resolved-merge reads them."""
    with open(path, "wb") as f:
        for place, how, value in resolutions:
            f.write(place.encode("utf-8") + b"\0" + how.encode() + b"\0" + value.encode("utf-8") + b"\0")


def resolved_merge(helper, base, ours, theirs, out, resolutions, work):
    """The library's merge with `resolutions`: (exit status, printed refusal)."""
    listed = os.path.join(work, "resolutions.bin")
    resolutions_file(listed, resolutions)
    done = subprocess.run([*command(helper), base, ours, theirs, out, listed], capture_output=True)
    return done.returncode, done.stdout.decode("utf-8").replace("\r\n", "\n")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Checks:
    """Checks that report each failure and let the others run; `done` exits with the result."""

    def __init__(self, name):
        self.name, self.failures = name, []

    def __call__(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAIL:", what)

    def done(self):
        if self.failures:
            print("%s: %d failures" % (self.name, len(self.failures)))
            raise SystemExit(1)
        print("%s: every check held" % self.name)


def fixture(kind):
    """The three documents of a fixture merge: base, ours, theirs."""
    here = os.path.dirname(os.path.abspath(__file__))
    return [os.path.join(here, "%s-%s.json" % (kind, side)) for side in ("base", "ours", "theirs")]
