#!/usr/bin/python3
# The example the analog pages show for 0 to 3 decimals in a message text:
# 12345 with that many digits after the point and its sign, one per line,
# formatted with C-style % formatting.
for decimals in range(4):
    print("%+.*f" % (decimals, 12345 / 10 ** decimals))
