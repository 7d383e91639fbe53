#!/usr/bin/python3
"""Writes sun_table.csv: sunrise and sunset in local minutes after midnight
for places in both hemispheres, zones east and west, and polar day and night,
from the solar ephemeris of python3-astral (Debian), an implementation
independent of ours.

Astral 1.x's public sunrise functions take the sun's declination once, at
midnight UTC, and its public elevation counts the time of day twice, so both
drift by minutes at high latitudes. The table therefore takes astral's
declination and equation of time at the moment itself and finds the minute
when the sun's centre is 0.833 degrees below the horizon (refraction and the
sun's radius), which is what sunrise and sunset mean.

Run with Debian's /usr/bin/python3:  ./make_sun_table.py > sun_table.csv
Columns: place, year, month, day, latitude, longitude, zone hours, sunrise,
sunset; a sun that neither rises nor sets gives "day" or "night" for both.
"""
import datetime
import math

import astral

PLACES = [
    # name, latitude, longitude, zone hours
    ("Quito", -0.1807, -78.4678, -5),
    ("Munich", 48.1351, 11.5820, 1),
    ("Sydney", -33.8688, 151.2093, 10),
    ("Buenos Aires", -34.6037, -58.3816, -3),
    ("Tokyo", 35.6762, 139.6503, 9),
    ("Los Angeles", 34.0522, -118.2437, -8),
    ("Reykjavik", 64.1466, -21.9426, 0),
    ("Anchorage", 61.2181, -149.9003, -9),
    ("Cape Town", -33.9249, 18.4241, 2),
    ("Tromso", 69.6492, 18.9553, 1),
    ("McMurdo", -77.8419, 166.6863, 12),
]
DATES = [(2024, 3, 21), (2024, 6, 21), (2024, 9, 22), (2024, 12, 21), (2023, 2, 10), (2025, 11, 5)]
A = astral.Astral()


def elevation(utc, lat, lon):
    """Geometric elevation of the sun's centre plus 0.833 degrees."""
    jd = A._julianday(utc.date()) + (utc - datetime.datetime(utc.year, utc.month, utc.day)).total_seconds() / 86400
    t = A._jday_to_jcentury(jd)
    decl = math.radians(A._sun_declination(t))
    minutes = utc.hour * 60 + utc.minute + utc.second / 60 + utc.microsecond / 6e7
    hour_angle = math.radians((minutes + A._eq_of_time(t) + 4 * lon) / 4 - 180)
    phi = math.radians(lat)
    cos_z = math.sin(phi) * math.sin(decl) + math.cos(phi) * math.cos(decl) * math.cos(hour_angle)
    return 90 - math.degrees(math.acos(max(-1.0, min(1.0, cos_z)))) + 0.833


def crossing(t0, t1, lat, lon):
    f0 = elevation(t0, lat, lon)
    for _ in range(40):
        mid = t0 + (t1 - t0) / 2
        fm = elevation(mid, lat, lon)
        if (fm > 0) == (f0 > 0):
            t0, f0 = mid, fm
        else:
            t1 = mid
    return t0 + (t1 - t0) / 2


def events(date, lat, lon, zone):
    """Sunrise and sunset of the local day in minutes, None for no event."""
    midnight = datetime.datetime(date.year, date.month, date.day) - datetime.timedelta(hours=zone)
    rise = sset = None
    step = datetime.timedelta(minutes=5)
    t, f = midnight, elevation(midnight, lat, lon)
    for _ in range(288):
        n = t + step
        g = elevation(n, lat, lon)
        if f <= 0 < g and rise is None:
            rise = crossing(t, n, lat, lon)
        if f > 0 >= g and sset is None:
            sset = crossing(t, n, lat, lon)
        t, f = n, g
    minutes = lambda x: int(round((x - midnight).total_seconds() / 60.0)) % 1440
    return (minutes(rise) if rise else None), (minutes(sset) if sset else None)


def main():
    print("place,year,month,day,latitude,longitude,zone,sunrise,sunset")
    for name, lat, lon, zone in PLACES:
        for y, m, d in DATES:
            date = datetime.date(y, m, d)
            rise, sset = events(date, lat, lon, zone)
            if rise is None or sset is None:
                noon = datetime.datetime(y, m, d, 12) - datetime.timedelta(hours=lon / 15)
                rise = sset = "day" if elevation(noon, lat, lon) > 0 else "night"
            print(f"{name},{y},{m},{d},{lat},{lon},{zone},{rise},{sset}")


if __name__ == "__main__":
    main()
