"""Reads one holding register with pymodbus, once per unit given.

usage: pymodbus_read.py rtu <device> <register> <unit>...
       pymodbus_read.py tcp <port> <register> <unit>...
Prints one line per unit: the value, or "none" when no answer came.
"""
import logging
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient

logging.disable(logging.CRITICAL)
mode, target, register = sys.argv[1], sys.argv[2], int(sys.argv[3])
if mode == "rtu":
    client = ModbusSerialClient(target, baudrate=9600, timeout=1, retries=1)
else:
    client = ModbusTcpClient("127.0.0.1", port=int(target), timeout=1, retries=1)
if not client.connect():
    sys.exit("no connection")
for unit in sys.argv[4:]:
    try:
        r = client.read_holding_registers(register, 1, slave=int(unit))
        print("none" if r.isError() else r.registers[0])
    except Exception:  # a unit that stays silent
        print("none")
client.close()
