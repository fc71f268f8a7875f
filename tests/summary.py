#!/usr/bin/env python3
"""The one line that ends `make test`: what passed, counted from the runs' own records.

    summary.py BUILD ASAN_BUILD FUZZ_BUILD

Reads the test binary's JSON results of the plain and the sanitized run, the golden cases, and
the fuzz harnesses' logs. `make test` stops at the first step that fails, so every step counted
here passed.
"""
import json
import os
import re
import sys

build, asan_build, fuzz_build = sys.argv[1:4]
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def tests_in(path):
    """Tests run and disabled or skipped, from GoogleTest's JSON output."""
    with open(path, encoding="utf-8") as text:
        results = json.load(text)
    ran = skipped = 0
    for suite in results.get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("result") == "SKIPPED" or case.get("status") == "NOTRUN":
                skipped += 1
            else:
                ran += 1
    return ran, skipped


def golden_cases():
    with open(os.path.join(root, "tests", "golden", "cases.txt"), encoding="utf-8") as text:
        return sum(1 for line in text if line.strip() and not line.lstrip().startswith("#"))


def fuzz_runs():
    harnesses = inputs = 0
    if os.path.isdir(fuzz_build):
        for name in sorted(os.listdir(fuzz_build)):
            if not name.endswith(".log"):
                continue
            with open(os.path.join(fuzz_build, name), encoding="utf-8", errors="replace") as text:
                found = re.findall(r"stat::number_of_executed_units: (\d+)", text.read())
            if found:
                harnesses += 1
                inputs += int(found[-1])
    return harnesses, inputs


ran, skipped = tests_in(os.path.join(build, "unit-results.json"))
asan_ran, asan_skipped = tests_in(os.path.join(asan_build, "asan-results.json"))
harnesses, inputs = fuzz_runs()
skips = f" ({skipped} skipped)" if skipped else ""
asan_skips = f" ({asan_skipped} skipped)" if asan_skipped else ""
print(f"make test: all passed: {ran} tests{skips}, {asan_ran} under AddressSanitizer and "
      f"UndefinedBehaviorSanitizer{asan_skips}, {golden_cases()} golden runs byte for byte, the "
      f"manual page, the installation and the package, {harnesses} fuzz harnesses "
      f"({inputs} inputs)")
