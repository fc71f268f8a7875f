#!/usr/bin/env python3
"""The manual page against the program's own tables.

    check_man_page.py [REPOSITORY]

Fails (exit 1, naming what is wrong) when docs/quorix.1 does not format without warnings, or when
it leaves out something the program knows: every option letter and every long option of the
parameter table must head an entry of the option lists, every setup-file key an entry of the
keyword format, and every paper, formula function and constant must be named. It fails the other way
too when an entry documents an option that the program does not have.
"""
import os
import re
import shutil
import subprocess
import sys

REPO = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
PAGE = os.path.join(REPO, "docs", "quorix.1")
problems = []


def source(path):
    with open(os.path.join(REPO, path), encoding="utf-8") as text:
        return text.read()


def table_names(path, pattern):
    """Every first group of `pattern` in the source file: the names of one of its tables."""
    names = re.findall(pattern, source(path))
    if not names:
        sys.exit(f"check_man_page: no names found in {path}; has its table changed shape?")
    return names


# --- What the program knows, read from its sources ---
# The parameter table names every option letter, long option and setup key in its rows.
option_letters = sorted(set(table_names("src/config/parameter_table.cc", r"\.letter = '(.)'")))
long_options = table_names("src/config/parameter_table.cc", r'\.long_name = "([a-z0-9-]+)"')
setup_keys = table_names("src/config/parameter_table.cc", r'\.key = "([A-Za-z0-9_-]+:)"')
setup_keys.append(re.search(r'version_key\s*=\s*"([^"]+)"', source("src/config/setup_file.cc")).group(1))
papers = table_names("src/config/option_values.cc", r'\{"([a-z0-9]+)",\s*\{')
formula_names = table_names("src/formula/function_table.cc", r'\{"([a-z][a-z0-9]*)",')

# --- The page: formatting ---
if shutil.which("groff") is None:
    sys.exit("check_man_page: groff is missing (make deps installs groff-base)")
lint = subprocess.run(["groff", "-man", "-ww", "-z", PAGE], capture_output=True, text=True)
if lint.returncode != 0 or lint.stderr:
    problems.append("groff -man -ww -z reports:\n" + lint.stderr)


def plain(roff):
    """A line of roff as text: font changes, escapes and macro quotes removed."""
    roff = re.sub(r"\\f[BIRP]|\\f\[[A-Z]*\]|\\&|\\c", "", roff)
    roff = roff.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")
    roff = re.sub(r"^\.[A-Z]+\s*", "", roff)
    return roff.replace('"', "")


with open(PAGE, encoding="utf-8") as text:
    lines = [line.rstrip("\n") for line in text if not line.startswith('.\\"')]
# The heading of each entry: the line after .TP.
headings = [plain(lines[i + 1]) for i, line in enumerate(lines[:-1]) if line.startswith(".TP")]
words = set(re.findall(r"[A-Za-z0-9_]+", " ".join(plain(line) for line in lines)))
heading_text = " ".join(headings)
heading_options = set(re.findall(r"(?<![\w-])(-[\w?]|--[a-z][a-z0-9-]*)", heading_text))

# --- The page against the program ---
for letter in option_letters:
    if "-" + letter not in heading_options:
        problems.append(f"option -{letter} has no entry")
for name in long_options:
    if "--" + name not in heading_options:
        problems.append(f"long option --{name} has no entry")
for key in setup_keys:
    if not re.search(r"(?<![\w-])" + re.escape(key), heading_text + " " + " ".join(map(plain, lines))):
        problems.append(f"setup key {key} is not named")
    elif key != setup_keys[-1] and not re.search(r"(?<![\w-])" + re.escape(key), heading_text):
        problems.append(f"setup key {key} has no entry")
for name in papers + formula_names:
    if name not in words:
        problems.append(f"{name} is not named")
for option in sorted(heading_options):
    known = option[2:] in long_options if option.startswith("--") else option[1] in option_letters
    if not known:
        problems.append(f"the entry of {option} documents an option the program does not have")

if problems:
    print("docs/quorix.1:\n  " + "\n  ".join(problems))
    sys.exit(1)
print(f"docs/quorix.1: formats cleanly; {len(option_letters)} option letters, {len(long_options)} "
      f"long options, {len(setup_keys)} setup keys, {len(papers)} papers and "
      f"{len(formula_names)} formula names documented")
