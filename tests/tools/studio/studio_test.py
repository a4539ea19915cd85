#!/usr/bin/python3
"""Tests of tools/tavo-studio against a server started on a free local port.

    studio_test.py api TAVO          the JSON interface, through a real HTTP client
    studio_test.py safety TAVO       requests of other origins and Host names, versions of
                                     saves, malformed requests, symlinks leading out
    studio_test.py runs TAVO         seasons in a scratch copy: cancel in every phase, a
                                     studio killed during a run
    studio_test.py crop TAVO         the crop parameters: attaching a crop parameter file,
                                     editing it, its checks and its confinement
    studio_test.py browser TAVO [--screenshot PNG]
                                     one session in headless Chromium (chromium-driver and
                                     python3-selenium); skipped where they are missing, unless
                                     CI=true

Each test copies the inputs of examples/maricopa into a fresh root. Exit status 0 when every check passes,
77 when skipped, 1 otherwise.
"""

import functools
import http.client
import http.server
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import signal
import tempfile
import threading
import time

SKIP = 77
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.realpath(__file__)))))
STUDIO = os.path.join(SOURCE, "tools", "tavo-studio")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from tavo_tools import rundir  # noqa: E402
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, root, tavo, options=()):
        self._token = None
        self.port = free_port()
        self.log = open(os.path.join(os.path.dirname(root), "server.log"), "w+")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", STUDIO, "--root", root, "--port", str(self.port), "--tavo", tavo]
            + list(options),
            stdout=self.log, stderr=subprocess.STDOUT)
        # A loaded machine (a parallel test run) can take many seconds to import Flask.
        deadline = time.time() + 60
        while time.time() < deadline:
            try:
                self.request("GET", "/api/runs")
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the studio did not start")

    def token(self):
        """The token, read from a page as the studio's own pages read it."""
        if self._token is None:
            status, page = self.request("GET", "/")
            match = re.search(r'<meta name="studio-token" content="([^"]+)">', page)
            self._token = match.group(1)
        return self._token

    def request(self, method, path, body=None, raw=None, headers=None, answer_headers=False):
        """A request as the studio's pages make it (a change carries the token and a JSON
        body); headers add to or, with a value of None, take away from those."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        data = raw if raw is not None else (None if body is None else json.dumps(body))
        sent = {}
        if method not in ("GET", "HEAD"):
            sent = {"Content-Type": "application/json", "X-Studio-Token": self.token(),
                    "Origin": "http://127.0.0.1:%d" % self.port}
            data = "{}" if data is None else data
        for key, value in (headers or {}).items():
            if value is None:
                sent.pop(key, None)
            else:
                sent[key] = value
        connection.request(method, path, body=data, headers=sent)
        response = connection.getresponse()
        text = response.read().decode("utf-8", "replace")
        connection.close()
        try:
            result = response.status, json.loads(text)
        except ValueError:
            result = response.status, text
        return result + (dict(response.getheaders()),) if answer_headers else result

    def announce_body(self, method, path, length):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        connection.putrequest(method, path)
        connection.putheader("Content-Type", "application/json")
        connection.putheader("X-Studio-Token", self.token())
        connection.putheader("Content-Length", str(length))
        connection.endheaders()
        response = connection.getresponse()
        response.read()
        connection.close()
        return response.status

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.seek(0)
        return self.log.read()


def wait_until_done(server, name, seconds=300):
    deadline = time.time() + seconds
    progress = []
    while time.time() < deadline:
        status, run = server.request("GET", "/api/runs/" + name)
        progress.append(run.get("progress"))
        if run.get("state") != "running":
            return run, progress
        time.sleep(0.2)
    raise RuntimeError("run %s did not end" % name)


def api_test(root, tavo):
    server = Server(root, tavo)
    try:
        status, runs = server.request("GET", "/api/runs")
        check(runs == {"runs": [{"name": "field", "state": "never run", "figures": {}}]},
              "run list: %s" % runs)
        status, inputs, answer = server.request("GET", "/api/runs/field/inputs",
                                                answer_headers=True)
        version = {"If-Match": answer.get("ETag")}
        check(status == 200 and inputs["parameters"]["end_date"] == "2012-10-15",
              "inputs: %s %s" % (status, str(inputs)[:200]))

        # An invalid event date: 400 with the --check message, nothing written.
        before = open(os.path.join(root, "field", "maricopa.fer")).read()
        broken = json.loads(json.dumps(inputs))
        broken["events"]["fertilization"][0]["date"] = "2012-02-30"
        status, body = server.request("PUT", "/api/runs/field/inputs", broken, headers=version)
        check(status == 400, "invalid date: status %s" % status)
        check(any(p.startswith("maricopa.fer, line 2: expected the date of fertilization "
                               "record 1") and '"2/30/2012"' in p
                  for p in body.get("problems", [])), "invalid date: %s" % body)
        check(body.get("fields", [{}])[0].get("row") == 1, "invalid date field: %s" % body)
        check(open(os.path.join(root, "field", "maricopa.fer")).read() == before,
              "an invalid save wrote the fertilization file")
        check(not os.path.exists(os.path.join(root, "field", ".studio-history")),
              "an invalid save kept a history")

        # Shortened to May 10: the first fertilization (50 lb/acre of N) and the first
        # irrigation (3.5 in) fall inside, the others after it.
        short = json.loads(json.dumps(inputs))
        short["parameters"]["end_date"] = "2012-05-10"
        status, saved, answer = server.request("PUT", "/api/runs/field/inputs", short,
                                               headers=version, answer_headers=True)
        version = {"If-Match": answer.get("ETag")}
        check(status == 200 and saved["parameters"]["end_date"] == "2012-05-10",
              "save: %s %s" % (status, str(saved)[:300]))
        par = open(os.path.join(root, "field", "maricopa.par")).read().split()
        check(par[8:11] == ["4/1/2012", "4/25/2012", "5/10/2012"], "parameter file: %s" % par)
        history = os.path.join(root, "field", ".studio-history")
        kept = os.listdir(history) if os.path.isdir(history) else []
        check(len(kept) == 1 and os.listdir(os.path.join(history, kept[0])) == ["maricopa.par"]
              and "10/15/12" in open(os.path.join(history, kept[0], "maricopa.par")).read(),
              "history of the save: %s" % kept)

        status, started = server.request("POST", "/api/runs/field/start")
        check(status == 202 and started["state"] == "running", "start: %s %s" % (status, started))
        status, again = server.request("POST", "/api/runs/field/start")
        check(status == 409, "a second start while running: %s %s" % (status, again))
        run, progress = wait_until_done(server, "field")
        check(run["state"] == "simulated" and run["exit_status"] == 0,
              "run: %s" % {k: run.get(k) for k in ("state", "exit_status", "error")})
        check(progress == sorted(progress) and run["progress"] == 1.0,
              "progress not rising to 1: %s" % progress)
        # The figures are those of the summary file; no boll opens before the first square.
        figures = run["figures"]
        summary = run["summary"] or ""
        for key, line in (("irrigation_in", "Irrigation Applied (inches):  "),
                          ("nitrogen_lb_per_acre", "Fertilizer Nitrogen Applied (lb/acre):  ")):
            check(line + "%g\n" % figures.get(key, -1) in summary, "%s: %s" % (key, figures))
        check(figures.get("yield_bales_per_acre") == 0.0, "yield: %s" % figures)
        check(figures.get("emergence") == "April 24 2012", "emergence: %s" % figures)
        check(figures.get("harvest") == "May 9 2012", "harvest: %s" % figures)
        check("Yield (bales/acre)" in (run["summary"] or ""), "summary: %s" % run["summary"])
        names = {f["name"] for f in run["files"]}
        check({"maricopa.sum", "maricopa.out", "maricopa.wrn"} <= names, "files: %s" % names)
        status, text = server.request("GET", "/runs/field/files/maricopa.sum")
        check(status == 200 and "Yield" in text, "summary file: %s" % status)
        if run.get("plot_note") is None:
            check(run["pictures"] and run["pictures"][0].endswith("/dashboard.png"),
                  "pictures: %s" % run["pictures"])
        status, runs = server.request("GET", "/api/runs")
        check(runs["runs"][0]["state"] == "simulated"
              and runs["runs"][0]["figures"] == figures, "list: %s" % runs)

        # Copy as new run: the inputs only.
        status, copy = server.request("POST", "/api/runs/field/copy", {"name": "field-2"})
        check(status == 201 and copy["state"] == "never run", "copy: %s %s" % (status, copy))
        check(not os.path.exists(os.path.join(root, "field-2", "maricopa.sum")),
              "the copy holds outputs")

        # Copy with the form's unsaved edits: the copy has them, the run keeps its files; edits
        # that cannot be used make no copy.
        original = open(os.path.join(root, "field", "maricopa.par")).read()
        edited = json.loads(json.dumps(short))
        edited["parameters"]["plants_per_foot"] = 2.75
        status, _ = server.request("POST", "/api/runs/field/copy",
                                   {"name": "field-3", "inputs": edited})
        check(status == 201 and open(os.path.join(root, "field-3", "maricopa.par")).read()
              .split()[2] == "2.75" and open(os.path.join(root, "field", "maricopa.par")).read()
              == original, "copy with the form's edits: %s" % status)
        edited["parameters"]["end_date"] = "2012-02-30"
        status, body = server.request("POST", "/api/runs/field/copy",
                                      {"name": "field-4", "inputs": edited})
        check(status == 400 and body.get("problems")
              and not os.path.exists(os.path.join(root, "field-4")),
              "copy with edits that cannot be used: %s %s" % (status, body))

        # Names and paths outside the root are refused.
        outside = os.path.join(os.path.dirname(root), "outside")
        shutil.copytree(os.path.join(root, "field-2"), outside)
        os.symlink(outside, os.path.join(root, "escape"))
        for path, expected in (("/api/runs/escape", 403), ("/api/runs/escape/start", 403),
                               ("/api/runs/..", 400), ("/api/runs/.hidden", 400),
                               ("/runs/field/files/..%2FRun.dat", 404),
                               ("/runs/field/files/.studio-status.json", 400)):
            status, body = server.request("POST" if path.endswith("start") else "GET", path)
            check(status == expected, "%s: %s (expected %s)" % (path, status, expected))
        status, _ = server.request("POST", "/api/runs/field/copy", {"name": "../evil"})
        check(status == 400 and not os.path.exists(os.path.join(os.path.dirname(root), "evil")),
              "copy out of the root: %s" % status)
        check(all(r["name"] != "escape" for r in server.request("GET", "/api/runs")[1]["runs"]),
              "a link out of the root is listed")

        # Too large: refused on its announced length. Only the headers are sent, since the
        # server answers and closes without reading a body, and a client still sending one
        # could see the connection reset before it reads the answer.
        status = server.announce_body("PUT", "/api/runs/field/inputs", 2 << 20)
        check(status == 413, "a 2 MB request: %s" % status)
        long_name = json.loads(json.dumps(short))
        long_name["cultivar"]["name"] = "u" * 5000
        status, body = server.request("PUT", "/api/runs/field/inputs", long_name,
                                      headers=version)
        check(status == 400 and "at most" in body.get("error", ""), "a long field: %s" % status)

        # Cancel: the whole season, stopped at once.
        server.request("POST", "/api/runs/field-2/start")
        status, _ = server.request("POST", "/api/runs/field-2/cancel")
        check(status == 202, "cancel: %s" % status)
        run, _ = wait_until_done(server, "field-2")
        check(run["state"] == "failed" and run["error"] == "cancelled", "cancelled: %s" % run)
    finally:
        log = server.stop()

    # --examples copies the examples' inputs (and README) only, never outputs, whether or not
    # a season ran in examples/.
    fresh = os.path.join(os.path.dirname(root), "fresh")
    server = Server(fresh, tavo, ["--examples"])
    log += server.stop()
    for name in rundir.run_directories(os.path.join(SOURCE, "examples")):
        example = os.path.join(SOURCE, "examples", name)
        copied = sorted(os.path.relpath(os.path.join(d, f), os.path.join(fresh, name))
                        for d, _, files in os.walk(os.path.join(fresh, name)) for f in files)
        expected = sorted(rundir.inputs_to_copy(example, extra=["README.md"]))
        outputs = rundir.read_run_list(example).output_names()
        check(copied == expected and not outputs & set(copied),
              "--examples copied %s into %s (expected %s)" % (copied, name, expected))
    return log


def tree(path):
    """Every file under path with its contents, to compare before and after."""
    found = {}
    for directory, _, files in os.walk(path):
        for name in files:
            full = os.path.join(directory, name)
            with open(full, "rb") as f:
                found[os.path.relpath(full, path)] = f.read()
    return found


def interrupted_saves(root, tavo):
    """A save of two files stopped before its commit leaves both old files, one stopped after
    it both new ones, once a studio starts on the root again."""
    from tavo_tools.studio import runs
    field = os.path.join(root, "field")
    old = {name: open(os.path.join(field, name)).read() for name in ("maricopa.par",
                                                                     "upland.cul")}
    new = {name: text + "\n" for name, text in old.items()}
    real_replace = runs.os.replace
    for stop_after, expected in ((0, old), (2, new)):  # replaces done before the stop
        done = []

        def replace(source, target):
            if len(done) == stop_after:
                raise KeyboardInterrupt  # the studio stops here
            done.append(target)
            real_replace(source, target)

        runs.os.replace = replace
        try:
            runs.save_files(field, new)
        except KeyboardInterrupt:
            pass
        finally:
            runs.os.replace = real_replace
        runs.Studio(root, tavo)
        found = {name: open(os.path.join(field, name)).read() for name in old}
        check(found == expected and not os.path.exists(os.path.join(field, ".studio-staging")),
              "a save stopped after %d renames: %s" % (stop_after, "old" if found == old else
                                                       "new" if found == new else "mixed"))
        for name, text in old.items():
            with open(os.path.join(field, name), "w") as f:
                f.write(text)


def safety_test(root, tavo):
    """Requests from other origins or under other Host names change nothing; saves carry a
    version; malformed requests get JSON 4xx; paths are confined after resolving symlinks."""
    interrupted_saves(root, tavo)
    outside = os.path.join(os.path.dirname(root), "outside")
    os.makedirs(outside)
    with open(os.path.join(outside, "secret.txt"), "w") as f:
        f.write("outside the root\n")
    server = Server(root, tavo)
    try:
        field = os.path.join(root, "field")
        before = tree(root)
        status, inputs, answer = server.request("GET", "/api/runs/field/inputs",
                                                answer_headers=True)
        version = answer.get("ETag")
        changed = json.loads(json.dumps(inputs))
        changed["parameters"]["plants_per_foot"] = 2.5
        foreign = "http://evil.example"
        # A page of another origin (a form, a no-cors fetch) or without the token: refused.
        attacks = [("foreign Origin", {"Origin": foreign}, None, 403),
                   ("null Origin", {"Origin": "null"}, None, 403),
                   ("another port's Origin", {"Origin": "http://127.0.0.1:1"}, None, 403),
                   ("cross-site fetch", {"Origin": None, "Sec-Fetch-Site": "cross-site"}, None,
                    403),
                   ("same-site fetch", {"Origin": None, "Sec-Fetch-Site": "same-site"}, None,
                    403),
                   ("no token", {"X-Studio-Token": None}, None, 403),
                   ("wrong token", {"X-Studio-Token": "guess"}, None, 403),
                   ("form post", {"Content-Type": "application/x-www-form-urlencoded",
                                  "Origin": None}, "name=copy", 415),
                   ("text/plain no-cors", {"Content-Type": "text/plain", "Origin": foreign,
                                           "X-Studio-Token": None}, "{}", 403)]
        for label, headers, raw, expected in attacks:
            for method, path, body in (("POST", "/api/runs/field/start", {}),
                                       ("POST", "/api/runs/field/cancel", {}),
                                       ("PUT", "/api/runs/field/inputs", changed),
                                       ("POST", "/api/runs/field/copy", {"name": "stolen"})):
                sent = dict(headers, **({"If-Match": version} if method == "PUT" else {}))
                status, answer = server.request(method, path, body, raw=raw, headers=sent)
                check(status == expected and isinstance(answer, dict) and "error" in answer,
                      "%s: %s %s answered %s %s (expected %s)"
                      % (label, method, path, status, str(answer)[:100], expected))
        # A rebound name, or another port, in Host: 421 for reading and changing.
        for host in ("evil.example:%d" % server.port, "evil.example", "127.0.0.1:1",
                     "localhost.evil.example:%d" % server.port):
            for method, path in (("GET", "/api/runs/field/inputs"), ("GET", "/"),
                                 ("PUT", "/api/runs/field/inputs")):
                status, answer = server.request(method, path, changed if method == "PUT" else
                                                None, headers={"Host": host, "If-Match": version})
                check(status == 421, "Host %s: %s %s answered %s" % (host, method, path, status))
        for host in ("localhost:%d" % server.port, "127.0.0.1:%d" % server.port):
            status, _ = server.request("GET", "/api/runs", headers={"Host": host})
            check(status == 200, "Host %s refused: %s" % (host, status))
        status, _ = server.request("GET", "/api/runs", headers={"Sec-Fetch-Site": "cross-site"})
        check(status == 403, "a cross-site read of the interface: %s" % status)
        check(tree(root) == before, "a refused request changed the root")
        check(server.request("GET", "/api/runs/field")[1]["state"] == "never run",
              "a refused request started the run")

        # Versions: a save needs the version it changes; of concurrent saves of one version
        # exactly one lands; the file holds its value.
        status, _ = server.request("PUT", "/api/runs/field/inputs", changed)
        check(status == 428, "a save without If-Match: %s" % status)
        status, _ = server.request("PUT", "/api/runs/field/inputs", changed,
                                   headers={"If-Match": '"stale"'})
        check(status == 412, "a stale save: %s" % status)
        results = []

        def save(plants):
            # As the page sends it: the events without the keys the description adds.
            body = json.loads(json.dumps(inputs))
            body["parameters"]["plants_per_foot"] = plants
            for kind in ("irrigation", "fertilization", "spray"):
                for record in body["events"][kind]:
                    record.pop("day_of_year", None)
                    record.pop("calendar_date", None)
            results.append((plants, server.request("PUT", "/api/runs/field/inputs", body,
                                                   headers={"If-Match": version})[0]))

        threads = [threading.Thread(target=save, args=(2.0 + i / 10,)) for i in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        winners = [plants for plants, status in results if status == 200]
        check(len(winners) == 1 and sorted(status for _, status in results) == [200] + [412] * 7,
              "concurrent saves of one version: %s" % results)
        with open(os.path.join(field, "maricopa.par")) as f:
            check(winners and f.read().split()[2] == "%g" % winners[0],
                  "the saved plants per foot are not the winner's %s" % winners)
        # The save rewrote the parameter file only, and the cultivar keeps its description.
        history = os.listdir(os.path.join(field, ".studio-history"))
        check(len(history) == 1 and os.listdir(os.path.join(field, ".studio-history",
                                                            history[0])) == ["maricopa.par"],
              "the save wrote more than the parameter file: %s" % history)
        status, inputs, answer = server.request("GET", "/api/runs/field/inputs",
                                                answer_headers=True)
        version = answer.get("ETag")
        factor = json.loads(json.dumps(inputs))
        factor["cultivar"]["factors"][9]["value"] = 0.9
        status, _, answer = server.request("PUT", "/api/runs/field/inputs", factor,
                                           headers={"If-Match": version}, answer_headers=True)
        version = answer.get("ETag")
        with open(os.path.join(field, "upland.cul"), encoding="latin-1") as f:
            first = f.readline()
        with open(os.path.join(SOURCE, "examples", "maricopa", "upland.cul"),
                  encoding="latin-1") as f:
            check(status == 200 and first == f.readline(), "the cultivar's first line: %r" % first)

        # --check's warnings come back with the field they concern.
        wet = json.loads(json.dumps(inputs))
        wet["parameters"]["initial_water"] = [{"depth": 30, "water_content": 0.9}]
        status, answer = server.request("PUT", "/api/runs/field/inputs?validate=1", wet)
        warnings = answer.get("warnings", []) if isinstance(answer, dict) else []
        check(status == 200 and any("Initial water content too high" in w["message"]
                                    and w["section"] == "parameters" for w in warnings),
              "the warning of a too wet profile: %s %s" % (status, warnings))

        # Malformed requests: JSON 400 with the reason, nothing written.
        before = tree(field)
        huge = json.dumps(inputs).replace('"row_spacing": 40', '"row_spacing": 1' + "0" * 400)
        foreign_name = json.loads(json.dumps(inputs))
        foreign_name["cultivar"]["name"] = "\u03a9\u03bc\u03ad\u03b3\u03b1"
        newline_name = json.loads(json.dumps(inputs))
        newline_name["cultivar"]["name"] = "upland\n"
        malformed = [("not JSON", "{"), ("deep nesting", "[" * 100000 + "]" * 100000),
                     ("deep object", '{"a":' * 1000 + "1" + "}" * 1000),
                     ("a list", "[1, 2]"), ("parameters a number", '{"parameters": 5}'),
                     ("events a list", '{"events": []}'), ("NaN", '{"parameters": NaN}'),
                     ("10**400", huge), ("non-Latin-1 text", json.dumps(foreign_name)),
                     ("a name ending in a newline", json.dumps(newline_name)),
                     ("wrong types", '{"events": {"irrigation": [1, "x"]}}'),
                     ("not UTF-8", b'{"a": "\xff\xfe"}')]
        check('"row_spacing": 1' + "0" * 400 in huge, "the 10**400 case was not built")
        for label, raw in malformed:
            status, answer = server.request("PUT", "/api/runs/field/inputs", raw=raw,
                                            headers={"If-Match": version})
            check(status == 400 and isinstance(answer, dict) and answer.get("error"),
                  "%s: %s %s" % (label, status, str(answer)[:120]))
        for path in ("/api/runs/field%0A/start", "/api/runs/field%0A"):
            status, answer = server.request("POST" if path.endswith("start") else "GET", path)
            check(status == 400 and isinstance(answer, dict), "%s: %s" % (path, status))
        status, _ = server.request("POST", "/api/runs/field/copy", {"name": "copy\n"})
        check(status == 400, "a copy named with a newline: %s" % status)
        check(tree(field) == before, "a malformed request changed the run")

        # Symlinks inside the root leading out: never served, written or copied.
        linked = os.path.join(root, "linked")
        rundir.copy_inputs(field, linked)
        os.symlink(outside, os.path.join(linked, "plots"))
        shutil.copy(os.path.join(SOURCE, "tests", "tools", "studio", "studio_test.py"),
                    os.path.join(outside, "picture.png"))
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(linked, "secret.txt"))
        os.makedirs(os.path.join(outside, "events"))
        shutil.copy(os.path.join(field, "maricopa.fer"), os.path.join(outside, "events"))
        os.symlink(os.path.join(outside, "events"), os.path.join(linked, "events"))
        with open(os.path.join(linked, "Run.dat")) as f:
            lines = f.read().splitlines()
        lines[6] = "events/maricopa.fer"
        with open(os.path.join(linked, "Run.dat"), "w") as f:
            f.write("\n".join(lines) + "\n")
        outside_before = tree(outside)
        for path in ("/runs/linked/plots/picture.png", "/runs/linked/files/secret.txt"):
            status, _ = server.request("GET", path)
            check(status == 404, "%s through a symlink: %s" % (path, status))
        status, linked_inputs, answer = server.request("GET", "/api/runs/linked/inputs",
                                                       answer_headers=True)
        if check(status == 200, "inputs of the linked run: %s %s" % (status, linked_inputs)):
            linked_inputs["events"]["fertilization"][0]["amount"] = 99
            status, answer = server.request("PUT", "/api/runs/linked/inputs", linked_inputs,
                                            headers={"If-Match": answer.get("ETag")})
            check(status == 403, "a save through a symlinked folder: %s %s" % (status, answer))
        status, _ = server.request("POST", "/api/runs/linked/copy", {"name": "linked-2"})
        check(status == 403 and not os.path.exists(os.path.join(root, "linked-2")),
              "a copy of a run with a symlink leading out: %s" % status)
        lines[6] = "maricopa.fer"
        lines[15] = "../escape.sum"
        shutil.copy(os.path.join(field, "maricopa.fer"), linked)
        with open(os.path.join(linked, "Run.dat"), "w") as f:
            f.write("\n".join(lines) + "\n")
        status, _ = server.request("POST", "/api/runs/linked/start")
        check(status == 403 and not os.path.exists(os.path.join(root, "escape.sum")),
              "a run whose summary lies outside: %s" % status)
        check(tree(outside) == outside_before, "a file outside the root was changed")
    finally:
        log = server.stop()
    return log


def documented_crop_parameters():
    """Key, unit and default of each crop parameter, from the table of docs/inputs.md."""
    rows = {}
    with open(os.path.join(SOURCE, "docs", "inputs.md")) as f:
        text = f.read()
    section = text.split("\n## Crop parameters", 1)[1].split("\n## ", 1)[0]
    for match in re.finditer(r"^\| `([a-z_]+)` \| ([^|]+) \| ([^|]+) \|", section, re.M):
        rows[match.group(1)] = (match.group(2).strip(), float(match.group(3)))
    return rows


def without_crop_file(run):
    """The example's cultivar (upland.cul) without the crop file it names, and no crop file."""
    cultivar = os.path.join(run, "upland.cul")
    with open(cultivar, "rb") as f:
        kept = b"".join(f.read().splitlines(True)[:3])
    with open(cultivar, "wb") as f:
        f.write(kept)
    for name in os.listdir(run):
        if name.endswith(".crop"):
            os.remove(os.path.join(run, name))


def crop_test(root, tavo):
    """A run without a crop parameter file shows the model's values read only; one is attached
    with those values and then edited like the other inputs, through the same checks."""
    field = os.path.join(root, "field")
    cultivar_file = os.path.join(field, "upland.cul")
    # A description in the cultivar file's first line need not be UTF-8; it is kept as it is.
    # The run starts without a crop file.
    without_crop_file(field)
    with open(cultivar_file, "rb") as f:
        cultivar_bytes = f.read().replace(b"\n", b" at 25 \xb0C\n", 1)
    with open(cultivar_file, "wb") as f:
        f.write(cultivar_bytes)
    server = Server(root, tavo)
    try:
        status, inputs, answer = server.request("GET", "/api/runs/field/inputs",
                                                answer_headers=True)
        version = {"If-Match": answer.get("ETag")}
        crop = inputs["crop"]
        documented = documented_crop_parameters()
        listed = {p["name"]: (p["unit"], p["default"]) for p in crop["parameters"]}
        check(crop["file"] == "" and listed == {k: v for k, v in documented.items()
                                               if k in listed} and len(listed) >= 14
              and set(documented) >= set(listed),
              "crop parameters against docs/inputs.md: %s / %s" % (listed, documented))
        check(all(p["value"] == p["default"] for p in crop["parameters"]),
              "without a crop file the model's own values: %s" % crop["parameters"])

        # Nothing to edit before a file is attached.
        edited = json.loads(json.dumps(crop))
        edited["parameters"][0]["value"] = 3.0
        status, body = server.request("PUT", "/api/runs/field/inputs", {"crop": edited},
                                      headers=version)
        check(status == 409 and not os.path.exists(os.path.join(field, "cotton.crop")),
              "an edit without a crop file: %s %s" % (status, body))

        # Attaching: refused without the version, with a stale one, from another origin, with
        # a name that is not a plain ".crop" name; nothing written by any of these.
        cultivar_before = open(cultivar_file, "rb").read()
        before = tree(root)
        refusals = [("no If-Match", {}, {}, 428),
                    ("stale If-Match", {"file": "a.crop"}, {"If-Match": '"0"'}, 412),
                    ("foreign Origin", {}, dict(version, Origin="http://evil.example"), 403),
                    ("no token", {}, dict(version, **{"X-Studio-Token": None}), 403),
                    ("a name climbing out", {"file": "../a.crop"}, version, 400),
                    ("another extension", {"file": "a.txt"}, version, 400),
                    ("a name in a folder", {"file": "x/a.crop"}, version, 400),
                    ("not a name", {"file": 7}, version, 400)]
        for what, body, headers, expected in refusals:
            status, answer = server.request("POST", "/api/runs/field/crop", body,
                                            headers=headers)
            check(status == expected and "error" in answer,
                  "attach, %s: %s %s (expected %d)" % (what, status, answer, expected))
        check(tree(root) == before, "a refused attach changed the run")

        status, attached, answer = server.request("POST", "/api/runs/field/crop", {},
                                                  headers=version, answer_headers=True)
        check(status == 201 and attached["crop"]["file"] == "cotton.crop",
              "attach: %s %s" % (status, str(attached)[:300]))
        check(open(cultivar_file, "rb").read() == cultivar_before.rstrip() + b"\ncotton.crop\n",
              "the cultivar file after attaching: %r" % open(cultivar_file, "rb").read())
        written = {}
        for line in open(os.path.join(field, "cotton.crop")):
            if not line.startswith("#") and line.strip():
                key, value = line.split()
                written[key] = float(value)
        check(written == {k: v[1] for k, v in documented.items() if k in listed},
              "the attached file holds every default: %s" % written)
        status, again = server.request("POST", "/api/runs/field/crop", {},
                                       headers={"If-Match": answer.get("ETag")})
        check(status == 409, "a second attach: %s %s" % (status, again))
        version = {"If-Match": answer.get("ETag")}

        # Edited and saved: the file changes, so does the version of the inputs, and the old
        # file is kept in the history; a save with the earlier version is then refused.
        edited = json.loads(json.dumps(attached["crop"]))
        stem = next(p for p in edited["parameters"] if p["name"] == "stem_nitrogen")
        stem["value"] = 1.2
        status, saved, answer = server.request("PUT", "/api/runs/field/inputs", {"crop": edited},
                                               headers=version, answer_headers=True)
        check(status == 200 and {p["name"]: p["value"] for p in saved["crop"]["parameters"]}
              ["stem_nitrogen"] == 1.2, "crop save: %s %s" % (status, str(saved)[:300]))
        check("stem_nitrogen 1.2\n" in open(os.path.join(field, "cotton.crop")).read(),
              "the saved crop file: %s" % open(os.path.join(field, "cotton.crop")).read())
        history = os.path.join(field, ".studio-history")
        kept = [os.listdir(os.path.join(history, d)) for d in sorted(os.listdir(history))]
        check(kept[-1] == ["cotton.crop"], "history of the crop save: %s" % kept)
        status, stale = server.request("PUT", "/api/runs/field/inputs", {"crop": edited},
                                       headers=version)
        check(status == 412, "a save with the version before the crop save: %s" % status)
        version = {"If-Match": answer.get("ETag")}

        # Refused by tavo --check, each message by its parameter; nothing written.
        crop_before = open(os.path.join(field, "cotton.crop")).read()
        cases = [("stem_nitrogen", 9, "cotton.crop, line", "stem_nitrogen"),
                 ("fruit_nitrogen", 1.8, "cotton.crop: expected shed_fruit_nitrogen_returned",
                  "shed_fruit_nitrogen_returned")]
        for name, value, message, field_name in cases:
            bad = json.loads(json.dumps(saved["crop"]))
            next(p for p in bad["parameters"] if p["name"] == name)["value"] = value
            status, body = server.request("PUT", "/api/runs/field/inputs", {"crop": bad},
                                          headers=version)
            check(status == 400 and any(p.startswith(message) for p in body.get("problems", []))
                  and {"section": "crop", "field": field_name} in
                  [{k: f.get(k) for k in ("section", "field")} for f in body.get("fields", [])],
                  "%s %s: %s %s" % (name, value, status, body))
        check(open(os.path.join(field, "cotton.crop")).read() == crop_before,
              "a refused crop save wrote the file")
        status, body = server.request("PUT", "/api/runs/field/inputs",
                                      {"crop": {"parameters": [{"name": "leaf_nitrogen_x",
                                                                "value": 1}]}},
                                      headers=version)
        check(status == 400 and "leaf_nitrogen_x" in body.get("error", ""),
              "an unknown crop parameter: %s %s" % (status, body))

        # A save of the cultivar factors keeps the cultivar file naming its crop file.
        cultivar = json.loads(json.dumps(saved["cultivar"]))
        cultivar["factors"][0]["value"] = 1.05
        status, body, answer = server.request("PUT", "/api/runs/field/inputs",
                                              {"cultivar": cultivar}, headers=version,
                                              answer_headers=True)
        lines = open(cultivar_file, encoding="latin-1").read().splitlines()
        check(status == 200 and lines[2].split()[:1] == ["1.05"] and lines[3:] == ["cotton.crop"]
              and body["crop"]["file"] == "cotton.crop",
              "cultivar save with a crop file: %s %s" % (status, lines))
        version = {"If-Match": answer.get("ETag")}

        # A crop file that is a symbolic link out of the run is neither written nor read into
        # a save.
        outside = os.path.join(os.path.dirname(root), "outside.crop")
        shutil.copyfile(os.path.join(field, "cotton.crop"), outside)
        os.remove(os.path.join(field, "cotton.crop"))
        os.symlink(outside, os.path.join(field, "cotton.crop"))
        status, answer = server.request("GET", "/api/runs/field/inputs", answer_headers=True)[::2]
        edited = json.loads(json.dumps(saved["crop"]))
        edited["parameters"][0]["value"] = 3.1
        outside_before = open(outside).read()
        status, body = server.request("PUT", "/api/runs/field/inputs", {"crop": edited},
                                      headers={"If-Match": answer.get("ETag")})
        check(status == 403 and open(outside).read() == outside_before,
              "a save through a symlinked crop file: %s %s" % (status, body))
    finally:
        log = server.stop()
    return log


def wait_for(server, name, condition, seconds=300):
    """Polls the run until condition(run) holds; the run, or None at the deadline."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        run = server.request("GET", "/api/runs/" + name)[1]
        if condition(run):
            return run
        time.sleep(0.05)
    return None


def wait_for_record(path, phase, seconds=300):
    """The run's status record once it shows phase with the process of that phase."""
    deadline, record = time.time() + seconds, {}
    while time.time() < deadline:
        running = record.get("running", {})
        if running.get("phase") == phase and "process" in running:
            return record
        time.sleep(0.02)
        try:
            with open(os.path.join(path, ".studio-status.json")) as f:
                record = json.load(f)
        except (OSError, ValueError):
            pass
    raise RuntimeError("the run did not reach the phase %s" % phase)


def runs_test(root, tavo):
    """Seasons in a scratch copy: the figures as soon as the season ends, the pictures after;
    a cancelled re-run keeps the results; cancel while drawing; a studio killed during a run
    shows it interrupted after a restart and removes its scratch."""
    field = os.path.join(root, "field")
    scratch = os.path.join(root, ".studio-scratch")
    server = Server(root, tavo)
    try:
        started = time.time()
        status, _ = server.request("POST", "/api/runs/field/start")
        run = wait_for(server, "field", lambda r: r.get("summary"))
        figures_after = time.time() - started
        check(run is not None and run["state"] == "running"
              and run["phase"] in ("saving the results", "drawing the pictures")
              and run["figures"],
              "the summary is not shown while the pictures are drawn: %s"
              % {k: (run or {}).get(k) for k in ("state", "phase", "figures")})
        run = wait_for(server, "field", lambda r: r["state"] != "running")
        pictures_after = time.time() - started
        print("Run to figures %.1f s, to the last picture %.1f s" % (figures_after,
                                                                      pictures_after))
        check(run["state"] == "simulated" and run["plot_note"] is None
              and len(run["pictures"]) == 30 and run["pictures"][0].endswith("/dashboard.png"),
              "the first run: %s" % {k: run.get(k) for k in ("state", "plot_note", "pictures")})
        check(not os.listdir(scratch) if os.path.isdir(scratch) else True,
              "scratch left: %s" % (os.listdir(scratch) if os.path.isdir(scratch) else None))
        kept = tree(field)
        kept.pop(".studio-status.json")

        # A re-run cancelled at once keeps every result of the first.
        server.request("POST", "/api/runs/field/start")
        status, _ = server.request("POST", "/api/runs/field/cancel")
        cancelled = wait_for(server, "field", lambda r: r["state"] != "running")
        after = tree(field)
        after.pop(".studio-status.json")
        check(status == 202 and cancelled["state"] == "failed"
              and cancelled["error"] == "cancelled" and cancelled["summary"] == run["summary"]
              and cancelled["figures"] == run["figures"]
              and cancelled["pictures"] == run["pictures"] and not cancelled["results"]["current"],
              "the cancelled re-run: %s" % {k: cancelled.get(k) for k in
                                            ("state", "error", "figures", "results")})
        check(after == kept, "the cancelled re-run changed files: %s"
              % sorted(k for k in set(after) | set(kept) if after.get(k) != kept.get(k)))

        # Cancel while the pictures are drawn: the new results stay, the drawing stops.
        server.request("POST", "/api/runs/field/start")
        drawing = wait_for(server, "field", lambda r: r.get("phase") == "drawing the pictures")
        status, _ = server.request("POST", "/api/runs/field/cancel")
        stopped = wait_for(server, "field", lambda r: r["state"] != "running")
        check(drawing is not None and status == 202 and stopped["state"] == "simulated"
              and "cancelled" in (stopped["plot_note"] or "") and stopped["summary"]
              and len(stopped["pictures"]) < 30,
              "cancel while drawing: %s %s" % (status, {k: stopped.get(k) for k in
                                                        ("state", "plot_note", "pictures")}))
    finally:
        log = server.stop()

    # A studio killed while it draws the pictures: after a restart the new results are
    # shown, with a note that the pictures are not all drawn.
    server = Server(root, tavo)
    try:
        server.request("POST", "/api/runs/field/start")
        record = wait_for_record(field, "drawing the pictures")
        server.process.kill()
        server.process.wait()
        os.killpg(record["running"]["process"], signal.SIGKILL)
    finally:
        log += server.stop()
    server = Server(root, tavo)
    try:
        run = server.request("GET", "/api/runs/field")[1]
        check(run["state"] == "simulated" and run["summary"] and run["figures"]
              and "not all drawn" in (run["plot_note"] or "") and len(run["pictures"]) < 30,
              "killed while drawing: %s" % {k: run.get(k) for k in ("state", "plot_note")})
    finally:
        log += server.stop()

    # A studio killed while tavo runs: after a restart the run is interrupted, its last
    # results kept, the scratch removed. The season is held back by a wrapper of tavo.
    wrapper = os.path.join(os.path.dirname(root), "slow-tavo")
    with open(wrapper, "w") as f:
        f.write('#!/bin/sh\ncase "$1" in --*) exec "%s" "$@" ;; esac\nsleep 600\n' % tavo)
    os.chmod(wrapper, 0o755)
    kept = tree(field)
    kept.pop(".studio-status.json")
    server = Server(root, wrapper)
    try:
        server.request("POST", "/api/runs/field/start")
        record = wait_for_record(field, "simulating")
        server.process.kill()
        server.process.wait()
        os.killpg(record["running"]["process"], signal.SIGKILL)
    finally:
        log += server.stop()
    check(os.listdir(scratch), "no scratch copy while the season ran")
    server = Server(root, tavo)
    try:
        run = server.request("GET", "/api/runs/field")[1]
        after = tree(field)
        after.pop(".studio-status.json")
        check(run["state"] == "interrupted" and "interrupted" in run["error"]
              and run["summary"] and after == kept and not os.path.exists(scratch),
              "after the restart: %s, scratch %s" % ({k: run.get(k) for k in ("state", "error")},
                                                     os.path.exists(scratch)))
    finally:
        log += server.stop()
    return log


def browser_test(root, tavo, screenshot):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
    except ImportError:
        webdriver = None
    if not chromium or not driver_path or webdriver is None:
        message = "chromium, chromedriver or python3-selenium missing"
        if os.environ.get("CI") == "true":
            check(False, message + " (required in CI)")
            return ""
        print("skipped: " + message)
        sys.exit(SKIP)
    server = Server(root, tavo)
    profile = tempfile.mkdtemp(prefix="tavo-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--lang=en-US",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1400,1800", "--user-data-dir=" + profile):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    browser = webdriver.Chrome(service=Service(executable_path=driver_path),
                               options=options)
    try:
        wait = WebDriverWait(browser, 120)
        browser.get("http://127.0.0.1:%d/" % server.port)
        link = wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "a.run-link"))
        check(link.text == "field", "list: %s" % link.text)
        link.click()
        end = wait.until(lambda b: b.find_element(By.ID, "parameter-end_date"))
        check(end.get_attribute("value") == "2012-10-15", "end date: %s"
              % end.get_attribute("value"))
        # Typed with the keyboard, as month, day and year (the en-US form of the field).
        def type_date(field, keys):
            browser.execute_script("arguments[0].focus()", field)
            field.send_keys(keys)
            wait.until(lambda b: b.find_element(By.ID, "save-state").text == "inputs valid")

        type_date(end, "05202012")
        check(end.get_attribute("value") == "2012-05-20", "typed end date: %s"
              % end.get_attribute("value"))
        leaving = ("const e = new Event('beforeunload', {cancelable: true});"
                   "window.dispatchEvent(e); return e.defaultPrevented;")
        check(browser.execute_script(leaving), "no prompt before leaving with unsaved edits")
        browser.find_element(By.ID, "save").click()
        wait.until(lambda b: b.find_element(By.ID, "save-state").text == "saved")
        check("5/20/2012" in open(os.path.join(root, "field", "maricopa.par")).read(),
              "the end date was not saved")
        check(not browser.execute_script(leaving), "a prompt before leaving without edits")
        # An unsaved edit is what Run uses: the season ends on the typed date.
        end = browser.find_element(By.ID, "parameter-end_date")
        type_date(end, "05182012")
        browser.find_element(By.ID, "start").click()
        wait.until(lambda b: b.find_element(By.ID, "state").text == "simulated")
        check(float(browser.find_element(By.ID, "progress").get_attribute("value")) == 1.0,
              "progress bar not full")
        dashboard = wait.until(lambda b: b.find_element(By.ID, "dashboard"))
        wait.until(lambda b: b.execute_script(
            "return arguments[0].complete && arguments[0].naturalWidth > 0", dashboard))
        check("Date of Harvest:  May 17 2012" in browser.find_element(By.ID, "summary").text,
              "summary: %s" % browser.find_element(By.ID, "summary").text[:300])
        check("5/18/2012" in open(os.path.join(root, "field", "maricopa.par")).read(),
              "Run did not save the form first")

        # --check's warnings, on a run whose initial profile is too wet, by their section.
        wet = os.path.join(root, "wet")
        rundir.copy_inputs(os.path.join(root, "field"), wet)
        with open(os.path.join(wet, "maricopa.par")) as f:
            lines = f.read().splitlines()
        lines[6] = "1 30 0.9"
        with open(os.path.join(wet, "maricopa.par"), "w") as f:
            f.write("\n".join(lines) + "\n")
        browser.get("http://127.0.0.1:%d/runs/wet" % server.port)
        wait.until(lambda b: "Initial water content too high" in
                   b.find_element(By.ID, "warnings-parameters").text)

        # The crop parameters: read only until a crop file is attached, then edited; a value
        # --check refuses shows next to its parameter.
        crop_run = os.path.join(root, "cropped")
        rundir.copy_inputs(os.path.join(root, "field"), crop_run)
        without_crop_file(crop_run)
        browser.get("http://127.0.0.1:%d/runs/cropped" % server.port)
        wait.until(lambda b: b.find_element(By.ID, "save-state").text == "inputs valid")
        check(not browser.find_elements(By.ID, "crop-stem_nitrogen") and
              "Stem nitrogen" in browser.find_element(By.ID, "crop").text,
              "crop parameters before a crop file: %s" % browser.find_element(By.ID, "crop").text)
        browser.find_element(By.ID, "crop-attach-button").click()
        stem = wait.until(lambda b: b.find_element(By.ID, "crop-stem_nitrogen"))
        check(os.path.isfile(os.path.join(crop_run, "cotton.crop")) and
              not browser.find_element(By.ID, "crop-attach").is_displayed(),
              "the crop file was not attached")
        stem.clear()
        stem.send_keys("9")
        browser.execute_script("arguments[0].dispatchEvent(new Event('change'))", stem)
        wait.until(lambda b: "expected stem_nitrogen" in
                   b.find_element(By.ID, "crop-notes-stem_nitrogen").text)
        stem.clear()
        stem.send_keys("1.2")
        browser.execute_script("arguments[0].dispatchEvent(new Event('change'))", stem)
        wait.until(lambda b: b.find_element(By.ID, "save-state").text == "inputs valid")
        browser.find_element(By.ID, "save").click()
        wait.until(lambda b: b.find_element(By.ID, "save-state").text == "saved")
        check("stem_nitrogen 1.2\n" in open(os.path.join(crop_run, "cotton.crop")).read(),
              "the edited crop parameter was not saved")

        # A page of another origin tries a form POST, no-cors fetches and a forged token.
        before = tree(root)
        evil = tempfile.mkdtemp(prefix="tavo-evil-")
        studio = "http://127.0.0.1:%d" % server.port
        with open(os.path.join(evil, "index.html"), "w") as f:
            f.write("""<html><body><form id="f" method="POST" enctype="text/plain"
action="%s/api/runs/wet/start"><input name='{"x":"' value='1"}'></form><script>
const s = "%s";
Promise.allSettled([
  fetch(s + "/api/runs/wet/start", {method: "POST", mode: "no-cors", body: "{}"}),
  fetch(s + "/api/runs/field/start", {method: "POST", mode: "no-cors", body: "{}",
                                      headers: {"Content-Type": "text/plain"}}),
  fetch(s + "/api/runs/wet/copy", {method: "POST", mode: "no-cors",
                                   body: '{"name": "stolen"}'}),
  fetch(s + "/api/runs/wet/inputs", {method: "PUT", body: "{}", headers:
        {"Content-Type": "application/json", "X-Studio-Token": "guess"}}),
]).then(() => { document.title = "sent"; document.getElementById("f").submit(); });
</script></body></html>""" % (studio, studio))
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=evil)
        site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=site.serve_forever, daemon=True).start()
        try:
            browser.get("http://127.0.0.1:%d/index.html" % site.server_address[1])
            wait.until(lambda b: b.current_url.startswith(studio))
            check("error" in browser.find_element(By.TAG_NAME, "body").text,
                  "the foreign form's answer: %s" % browser.page_source[:300])
        finally:
            site.shutdown()
            shutil.rmtree(evil, ignore_errors=True)
        # Every request of the page was answered before it navigated: a run started then
        # would show now.
        check(tree(root) == before, "a page of another origin changed the root")
        for name in ("wet", "field"):
            run = server.request("GET", "/api/runs/" + name)[1]
            check(run["state"] != "running", "a page of another origin started %s" % name)
        if screenshot:
            browser.get("http://127.0.0.1:%d/runs/field" % server.port)
            dashboard = wait.until(lambda b: b.find_element(By.ID, "dashboard"))
            wait.until(lambda b: b.execute_script(
                "return arguments[0].complete && arguments[0].naturalWidth > 0", dashboard))
            browser.execute_script("window.scrollTo(0, 0)")
            browser.save_screenshot(screenshot)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
        log = server.stop()
    return log


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("api", "safety", "runs", "crop",
                                                  "browser"):
        sys.stderr.write(__doc__)
        return 2
    mode, tavo = sys.argv[1], sys.argv[2]
    screenshot = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--screenshot" else None
    try:
        import flask  # noqa: F401
    except ImportError:
        if os.environ.get("CI") == "true":
            print("python3-flask missing (required in CI)")
            return 1
        print("skipped: python3-flask missing")
        return SKIP
    scratch = tempfile.mkdtemp(prefix="tavo-studio-test-")
    try:
        root = os.path.join(scratch, "root")
        os.makedirs(root)
        # The example's inputs only: its outputs, when a season ran there, are not the test's.
        rundir.copy_inputs(os.path.join(SOURCE, "examples", "maricopa"),
                           os.path.join(root, "field"))
        test = {"api": api_test, "safety": safety_test, "runs": runs_test,
                "crop": crop_test}.get(mode)
        log = test(root, tavo) if test else browser_test(root, tavo, screenshot)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        print("server log:\n" + log[-3000:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
