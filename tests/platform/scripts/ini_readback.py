#!/usr/bin/env python3
"""Reads a settings file with Python's configparser (an independent reader of
the Windows private-profile form) and prints one line per value:
section<TAB>key<TAB>value, in file order. Exit status 1 when the file does not
parse."""
import configparser
import sys

parser = configparser.RawConfigParser(
    delimiters=("=",), comment_prefixes=(";", "#"), strict=True, interpolation=None)
parser.optionxform = str  # keep the spelling of the keys
try:
    with open(sys.argv[1], encoding="utf-8") as f:
        parser.read_file(f)
except configparser.Error as e:
    print(e, file=sys.stderr)
    sys.exit(1)
for section in parser.sections():
    for key, value in parser.items(section):
        print(f"{section}\t{key}\t{value}")
