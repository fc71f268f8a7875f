#!/usr/bin/env python3
"""Golden runs of quorix: record what a binary does on every case of cases.txt, or check a binary
against what was recorded.

    golden.py record BINARY     writes expected/ anew
    golden.py record BINARY CASE...  records the named cases anew (for a change that was meant)
    golden.py check BINARY      compares with expected/, prints a diff per failing case

Each case runs in a fresh folder holding only its fixtures, with stdin from its input file or
/dev/null, in a session of its own (no controlling terminal), as "quorix" (argv[0]). What is kept:
the exit code, stdout, stderr (elapsed time blanked), and every file the run created or changed.
Anything larger than STORED_LIMIT is kept as its sha256 and size.
"""
import hashlib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

GOLDEN = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(GOLDEN))
FIXTURES = os.path.join(GOLDEN, "fixtures")
EXPECTED = os.path.join(GOLDEN, "expected")
STORED_LIMIT = 64 * 1024
TIMEOUT = 20  # seconds for one case; the slowest takes well under one
ELAPSED = re.compile(rb"Elapsed time: \S+ s = \S+ min")


def read_cases():
    """The cases of cases.txt: (name, fixture words, stdin file, argument words)."""
    rows = []
    with open(os.path.join(GOLDEN, "cases.txt"), encoding="utf-8") as text:
        for line in text:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = [field.strip() for field in line.rstrip("\n").split("|", 3)]
            if len(fields) != 4:
                sys.exit(f"cases.txt: not four fields: {line!r}")
            rows.append(fields)
    # The arguments are shell words: one shell expands them all, so that quoting (and a generated
    # word such as a very long formula) means what it means to a shell.
    script = ""
    for _, _, _, args in rows:
        script += "set -- " + args + "\nprintf '%s\\0' \"$#\" \"$@\"\n"
    words = subprocess.run(["bash", "-c", script], stdout=subprocess.PIPE, check=True,
                           cwd=tempfile.gettempdir()).stdout.split(b"\0")
    cases, at = [], 0
    for name, fixtures, stdin, _ in rows:
        count = int(words[at])
        cases.append((name, shlex.split(fixtures), stdin, words[at + 1:at + 1 + count]))
        at += 1 + count
    names = [case[0] for case in cases]
    if len(set(names)) != len(names):
        sys.exit("cases.txt: a case name appears twice")
    return cases


REPEAT = re.compile(r"(.*)\*([0-9]+)")


def lay_fixtures(folder, words):
    """dest=src copies fixtures/src (or the repository's /src), dest=src*N writes the file src N
    times over into dest (a large input from a small fixture), dest/ makes a folder, dest@target
    makes a symbolic link."""
    for word in words:
        if word.endswith("/"):
            os.makedirs(os.path.join(folder, word))
        elif "@" in word:
            dest, target = word.split("@", 1)
            os.symlink(target, os.path.join(folder, dest))
        elif "=" in word:
            dest, source = word.split("=", 1)
            repeat = REPEAT.fullmatch(source)
            if repeat:
                source = repeat.group(1)
            source = REPO + source if source.startswith("/") else os.path.join(FIXTURES, source)
            dest = os.path.join(folder, dest)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            if repeat:
                with open(source, "rb") as f:
                    data = f.read()
                with open(dest, "wb") as f:
                    f.write(data * int(repeat.group(2)))
            else:
                (shutil.copytree if os.path.isdir(source) else shutil.copyfile)(source, dest)
        else:
            sys.exit(f"bad fixture word: {word}")


def listing(folder):
    """Relative name -> (sha256, size) of every file under folder; links are followed."""
    files = {}
    for root, dirs, names in os.walk(folder):
        for name in names + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder)
            try:
                with open(path, "rb") as f:
                    data = f.read()
                files[relative] = (hashlib.sha256(data).hexdigest(), len(data))
            except OSError as error:
                files[relative] = (f"unreadable({error.errno})", 0)
    return files


def keep(data, path):
    """data as the file path when small, else path.sha256 holding its hash and size."""
    if len(data) > STORED_LIMIT:
        with open(path + ".sha256", "w") as f:
            f.write(f"{hashlib.sha256(data).hexdigest()} {len(data)}\n")
    else:
        with open(path, "wb") as f:
            f.write(data)


def gzip_shim(scratch):
    """A folder for the front of PATH with a gzip whose own complaints go to a file of theirs:
    written into our stderr they would land at moments of their own, even inside our lines."""
    gzip = shutil.which("gzip")
    if gzip is None:
        sys.exit("gzip is not installed")
    folder = os.path.join(scratch, "shim")
    os.makedirs(folder)
    with open(os.path.join(folder, "gzip"), "w") as f:
        f.write(f'#!/bin/sh\nexec {shlex.quote(gzip)} "$@" 2>>"$QUORIX_GOLDEN_GZIP_STDERR"\n')
    os.chmod(os.path.join(folder, "gzip"), 0o755)
    return folder


def capture(binary, case, scratch, out):
    """Runs one case in a fresh folder under scratch and writes what it did into out."""
    name, fixtures, stdin, args = case
    work = os.path.join(scratch, "work", name)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(out)
    lay_fixtures(work, fixtures)
    before = listing(work)
    gzip_stderr = os.path.join(scratch, "gzip.stderr")
    open(gzip_stderr, "wb").close()
    # SOURCE_DATE_EPOCH: Ghostscript's PDF carries it as its dates instead of the clock's.
    env = dict(os.environ, LC_ALL="C", LANG="C", TZ="UTC", SOURCE_DATE_EPOCH="0",
               QUORIX_GOLDEN_GZIP_STDERR=gzip_stderr,
               PATH=os.path.join(scratch, "shim") + os.pathsep + os.environ.get("PATH", ""))
    env.pop("LANGUAGE", None)
    with open(os.path.join(FIXTURES, stdin) if stdin else os.devnull, "rb") as input_file:
        # A session of its own: no controlling terminal for the map's key poll to find.
        process = subprocess.Popen([b"quorix"] + args, executable=binary, cwd=work, env=env,
                                   stdin=input_file, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True)
        try:
            stdout, stderr = process.communicate(timeout=TIMEOUT)
            code = str(process.returncode)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
            stdout, stderr = process.communicate()
            code = f"timeout after {TIMEOUT} s"
    with open(os.path.join(out, "exit"), "w") as f:
        f.write(code + "\n")
    keep(stdout, os.path.join(out, "stdout"))
    stderr = ELAPSED.sub(b"Elapsed time: <T> s = <T> min", stderr)
    with open(gzip_stderr, "rb") as f:
        complaints = f.read()
    if complaints:
        stderr += b"--- stderr of gzip:\n" + complaints
    keep(stderr, os.path.join(out, "stderr"))

    after = listing(work)
    lines = []
    for path, (digest, size) in sorted(after.items()):
        if before.get(path) == (digest, size):
            continue
        lines.append(f"{digest} {size} {path}\n")
        os.makedirs(os.path.join(out, "files"), exist_ok=True)
        with open(os.path.join(work, path), "rb") as f:
            keep(f.read(), os.path.join(out, "files", re.sub(r"[^A-Za-z0-9._-]", "_", path)))
    lines += [f"removed {path}\n" for path in sorted(set(before) - set(after))]
    if lines:
        with open(os.path.join(out, "files.txt"), "w") as f:
            f.writelines(lines)
    shutil.rmtree(work, ignore_errors=True)


def same_tree(a, b):
    """Whether folders a and b hold the same names with the same bytes."""
    def names_under(top):
        return sorted(os.path.relpath(os.path.join(root, name), top)
                      for root, _, names in os.walk(top) for name in names)

    names = names_under(a)
    if names != names_under(b):
        return False
    for name in names:
        with open(os.path.join(a, name), "rb") as x, open(os.path.join(b, name), "rb") as y:
            if x.read() != y.read():
                return False
    return True


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("record", "check") or (
            sys.argv[1] == "check" and len(sys.argv) != 3):
        print(f"usage: {sys.argv[0]} record BINARY [CASE...] | check BINARY", file=sys.stderr)
        return 2
    only = set(sys.argv[3:])
    mode, binary = sys.argv[1], os.path.abspath(sys.argv[2])
    if not os.path.isfile(binary) or not os.access(binary, os.X_OK):
        print(f"not an executable: {binary}", file=sys.stderr)
        return 2
    cases = read_cases()
    with tempfile.TemporaryDirectory(prefix="quorix-golden.") as scratch:
        gzip_shim(scratch)
        if mode == "record":
            unknown = only - {case[0] for case in cases}
            if unknown:
                print(f"no such case: {' '.join(sorted(unknown))}", file=sys.stderr)
                return 2
            if not only:
                shutil.rmtree(EXPECTED, ignore_errors=True)
            for case in cases:
                if only and case[0] not in only:
                    continue
                shutil.rmtree(os.path.join(EXPECTED, case[0]), ignore_errors=True)
                capture(binary, case, scratch, os.path.join(EXPECTED, case[0]))
            size = sum(os.path.getsize(os.path.join(r, n))
                       for r, _, ns in os.walk(EXPECTED) for n in ns)
            print(f"{len(only) or len(cases)} cases recorded, {size} bytes in {EXPECTED}")
            return 0

        passed = failed = 0
        for case in cases:
            name = case[0]
            actual = os.path.join(scratch, "actual", name)
            capture(binary, case, scratch, actual)
            expected = os.path.join(EXPECTED, name)
            if not os.path.isdir(expected):
                print(f"=== FAIL {name}: nothing recorded for it", flush=True)
            elif same_tree(expected, actual):
                passed += 1
                continue
            else:
                print(f"=== FAIL {name}", flush=True)
                # A .sha256 file stands for a document too large to keep: its line is the hash.
                diff = subprocess.run(["diff", "-ru", expected, actual], stdout=subprocess.PIPE)
                sys.stdout.buffer.write(diff.stdout.replace(actual.encode(), b"actual/" + name.encode())
                                        .replace(GOLDEN.encode() + b"/", b"tests/golden/"))
                sys.stdout.flush()
            failed += 1
        known = {case[0] for case in cases}
        for name in sorted(os.listdir(EXPECTED)) if os.path.isdir(EXPECTED) else []:
            if name not in known:
                print(f"=== FAIL {name}: recorded, but no longer in cases.txt")
                failed += 1
        print(f"{passed} passed, {failed} failed")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
