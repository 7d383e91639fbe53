#!/usr/bin/python3
# Writes calendar.txt: simulated start times and the time after N ticks of
# 50 ms, as Python's datetime computes them. The clock drops what its
# milliseconds overshoot at the first full second: after k ticks, where k is
# the first tick that reaches 1000 ms, the time is the start's whole second
# plus one, and from there every tick adds exactly 50 ms.
# Run offline: /usr/bin/python3 make_calendar.py > calendar.txt
import datetime
import random

TICK = 50

def sunday_first(d):
    return (d.weekday() + 1) % 7

def after(start, n):
    ms = start.microsecond // 1000
    k = -(-(1000 - ms) // TICK)
    if n < k:
        return start + datetime.timedelta(milliseconds=n * TICK)
    whole = start.replace(microsecond=0) + datetime.timedelta(seconds=1)
    return whole + datetime.timedelta(milliseconds=(n - k) * TICK)

def row(start, n):
    end = after(start, n)
    fields = lambda d: [d.year, d.month, d.day, d.hour, d.minute, d.second, d.microsecond // 1000, sunday_first(d)]
    return " ".join(str(v) for v in fields(start) + [n] + fields(end))

starts = [
    datetime.datetime(2023, 2, 28, 23, 59, 59, 950000),
    datetime.datetime(2024, 2, 28, 23, 59, 59, 950000),
    datetime.datetime(2024, 12, 31, 23, 59, 59, 950000),
    datetime.datetime(2100, 2, 28, 23, 59, 59, 950000),
    datetime.datetime(2000, 2, 28, 23, 59, 59, 950000),
    datetime.datetime(2024, 5, 17, 13, 2, 5, 123000),
    datetime.datetime(1999, 12, 31, 23, 59, 58, 999000),
    datetime.datetime(2024, 6, 30, 23, 59, 59, 0),
    datetime.datetime(2024, 1, 31, 23, 59, 59, 10000),
]
rnd = random.Random(20241214)
for _ in range(40):
    base = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=rnd.randrange(0, 4102444800 - 86400 * 2))
    starts.append(base.replace(microsecond=rnd.randrange(0, 1000) * 1000))

print("# start: year month day hour minute second ms dayofweek (0 Sunday); ticks; end: the same fields")
for s in starts:
    for n in (0, 1, 17, 18, 19, 20, 21, 1200, 72000, 200000):
        print(row(s, n))
