"""Reads one holding register with pymodbus, once per unit given.

usage: pymodbus_read.py rtu <device> <register> <unit>[/<seconds>]...
       pymodbus_read.py tcp <port> <register> <unit>[/<seconds>]...
Prints one line per unit: the value, or "none" when no answer came within its
seconds (10 unless given: a loaded machine may hold an answer up).
"""
import logging
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient

logging.disable(logging.CRITICAL)
mode, target, register = sys.argv[1], sys.argv[2], int(sys.argv[3])
if mode == "rtu":
    client = ModbusSerialClient(target, baudrate=9600, timeout=10, retries=1)
else:
    client = ModbusTcpClient("127.0.0.1", port=int(target), timeout=10, retries=1)
if not client.connect():
    sys.exit("no connection")
for arg in sys.argv[4:]:
    unit, _, seconds = arg.partition("/")
    client.params.timeout = float(seconds or 10)
    if client.socket:  # a failed read closes it; the next one opens it with the new time-out
        if mode == "rtu":
            client.socket.timeout = client.params.timeout
        else:
            client.socket.settimeout(client.params.timeout)
    try:
        r = client.read_holding_registers(register, 1, slave=int(unit))
        print("none" if r.isError() else r.registers[0])
    except Exception:  # a unit that stays silent
        print("none")
client.close()
