#!/usr/bin/env python3
"""The result-page parse as a user might script it with Python's re module: the same patterns
in the same sequence as the program's parser, IGNORECASE | DOTALL standing for Boost's
case-insensitive default flags.

usage: serp_re.py [--min-time SECONDS] NAME=PAGE.html ...
prints one line per page: NAME SECONDS_PER_PARSE RESULTS ADS TOTAL LAST_PAGE
"""
import re
import sys
import time

F = re.IGNORECASE | re.DOTALL
HEADER = re.compile(r"<p id=resultStats>[^0-9]*([^<]+)[^0-9]*([^<]+)[^0-9]*([^<]+)", F)
TABLE_TOTAL = re.compile(r"</table><br><div [^>]*>[^0-9<]+([^< ]+)", F)
SWRNUM = re.compile(r"swrnum=([0-9]+)", F)
MARKED_BLOCK = re.compile(r"<!--m-->(.*?)<!--n-->", F)
LIST_BLOCK = re.compile(r"<li>\s*<div class=g>(.*?)</table></div>", F)
ORGANIC = re.compile(r"<h3 class=r><a [^>]*>(.*?)</a></h3>.*?<span class=a>(.*?)</span>", F)
TOP_BLOCK = re.compile(r"(<a id=pa1.*?</ol>)", F)
SIDE_BLOCK = re.compile(r"(<a id=an1.*?</ol>)", F)
TOP_AD = re.compile(r"<a id=pa\d+[^>]*>(.*?)</a></h3><cite>(.*?)</cite>&nbsp; &nbsp; &nbsp; (.*?)<(li|/ol)", F)
SIDE_AD = re.compile(r"<a id=an\d+[^>]*>(.*?)</a></h3>(.*?)<br><cite>(.*?)</cite>", F)
TAG = re.compile(r"(<[^>]*?>)", F)
INT64_MAX = 2**63 - 1
INT32_MAX = 2**31 - 1


def digits(text):
    d = "".join(c for c in text if "0" <= c <= "9")
    return min(int(d), INT64_MAX) if d else 0


def strip(text):
    return TAG.sub("", text)


def description(text):
    return strip(text).replace("\r", "").replace("\n", "")


def parse_ads(text, pattern, top, ads):
    offset = 0
    while True:
        m = pattern.search(text, offset)
        if not m:
            return
        if top:
            ad = (strip(m.group(1)), strip(m.group(2)), description(m.group(3)), len(ads), True)
        else:
            ad = (strip(m.group(1)), strip(m.group(3)), description(m.group(2)), len(ads), False)
        ads.append(ad)
        offset = m.end()


def parse(html):
    total, first = 0, 0
    m = HEADER.search(html)
    if m:
        numbers = [digits(m.group(i)) for i in (1, 2, 3)]
        first, total = min(numbers), max(numbers)
    else:
        m = TABLE_TOTAL.search(html) or SWRNUM.search(html)
        if m:
            total = digits(m.group(1))
    blocks = MARKED_BLOCK if MARKED_BLOCK.search(html) else LIST_BLOCK
    results, offset, all_parsed = [], 0, True
    while True:
        m = blocks.search(html, offset)
        if not m:
            break
        r = ORGANIC.search(m.group(1))
        if not r:
            all_parsed = False
            break
        position = min(min(first, INT32_MAX) + len(results), INT32_MAX)
        results.append((strip(r.group(1)), strip(r.group(2)), position))
        offset = m.end()
    last = all_parsed and (offset == 0 or html.find(">Next<", offset) < 0)
    ads = []
    m = TOP_BLOCK.search(html)
    if m:
        parse_ads(m.group(1), TOP_AD, True, ads)
    m = SIDE_BLOCK.search(html)
    if m:
        parse_ads(m.group(1), SIDE_AD, False, ads)
    return results, ads, total, last


def main(argv):
    min_time = 1.0
    if len(argv) > 1 and argv[0] == "--min-time":
        min_time = float(argv[1])
        argv = argv[2:]
    for arg in argv:
        name, path = arg.split("=", 1)
        with open(path, encoding="utf-8", errors="replace") as f:
            html = f.read()
        runs, start = 0, time.perf_counter()
        while True:
            results, ads, total, last = parse(html)
            runs += 1
            elapsed = time.perf_counter() - start
            if elapsed >= min_time:
                break
        print(name, f"{elapsed / runs:.9f}", len(results), len(ads), total, int(last), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
