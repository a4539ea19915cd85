#!/usr/bin/python3
"""Tests of tools/tavo-studio against a server started on a free local port.

    studio_test.py api TAVO          the JSON interface, through a real HTTP client
    studio_test.py browser TAVO [--screenshot PNG]
                                     one session in headless Chromium (chromium-driver and
                                     python3-selenium); skipped where they are missing, unless
                                     CI=true

Each test copies the inputs of examples/maricopa into a fresh root. Exit status 0 when every check passes,
77 when skipped, 1 otherwise.
"""

import http.client
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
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
    def __init__(self, root, tavo):
        self.port = free_port()
        self.log = open(os.path.join(os.path.dirname(root), "server.log"), "w+")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", STUDIO, "--root", root, "--port", str(self.port), "--tavo", tavo],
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

    def request(self, method, path, body=None, raw=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        data = raw if raw is not None else (None if body is None else json.dumps(body))
        headers = {"Content-Type": "application/json"} if data is not None else {}
        connection.request(method, path, body=data, headers=headers)
        response = connection.getresponse()
        text = response.read().decode()
        connection.close()
        try:
            return response.status, json.loads(text)
        except ValueError:
            return response.status, text

    def announce_body(self, method, path, length):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        connection.putrequest(method, path)
        connection.putheader("Content-Type", "application/json")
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
        status, inputs = server.request("GET", "/api/runs/field/inputs")
        check(status == 200 and inputs["parameters"]["end_date"] == "2012-10-15",
              "inputs: %s %s" % (status, str(inputs)[:200]))

        # An invalid event date: 400 with the --check message, nothing written.
        before = open(os.path.join(root, "field", "maricopa.fer")).read()
        broken = json.loads(json.dumps(inputs))
        broken["events"]["fertilization"][0]["date"] = "2012-02-30"
        status, body = server.request("PUT", "/api/runs/field/inputs", broken)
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
        status, saved = server.request("PUT", "/api/runs/field/inputs", short)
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
        status, body = server.request("PUT", "/api/runs/field/inputs", long_name)
        check(status == 400 and "at most" in body.get("error", ""), "a long field: %s" % status)

        # Cancel: the whole season, stopped at once.
        server.request("POST", "/api/runs/field-2/start")
        status, _ = server.request("POST", "/api/runs/field-2/cancel")
        check(status == 202, "cancel: %s" % status)
        run, _ = wait_until_done(server, "field-2")
        check(run["state"] == "failed" and run["error"] == "cancelled", "cancelled: %s" % run)
    finally:
        log = server.stop()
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
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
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
        # A date picker's typed form depends on the locale: set the value as the picker does.
        browser.execute_script("arguments[0].value = '2012-05-20';"
                               "arguments[0].dispatchEvent(new Event('change'));", end)
        wait.until(lambda b: b.find_element(By.ID, "save-state").text == "inputs valid")
        browser.find_element(By.ID, "save").click()
        wait.until(lambda b: b.find_element(By.ID, "save-state").text == "saved")
        check("5/20/2012" in open(os.path.join(root, "field", "maricopa.par")).read(),
              "the end date was not saved")
        browser.find_element(By.ID, "start").click()
        wait.until(lambda b: b.find_element(By.ID, "state").text == "simulated")
        check(float(browser.find_element(By.ID, "progress").get_attribute("value")) == 1.0,
              "progress bar not full")
        dashboard = wait.until(lambda b: b.find_element(By.ID, "dashboard"))
        wait.until(lambda b: b.execute_script(
            "return arguments[0].complete && arguments[0].naturalWidth > 0", dashboard))
        check("Date of Harvest:  May 19 2012" in browser.find_element(By.ID, "summary").text,
              "summary: %s" % browser.find_element(By.ID, "summary").text[:300])
        if screenshot:
            browser.execute_script("window.scrollTo(0, 0)")
            browser.save_screenshot(screenshot)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
        log = server.stop()
    return log


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("api", "browser"):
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
        log = api_test(root, tavo) if mode == "api" else browser_test(root, tavo, screenshot)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        print("server log:\n" + log[-3000:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
