#!/usr/bin/python3
"""A logic module on a pseudo-terminal and a loopback TCP port, for tests.

It answers what the programming tool sends a module: the standard Modbus
codes 3, 6 and 16 on its register map, and the module's own codes 100-103
(transfer start and end), 110 (program password), 120 and 121 (message-text
area), 220 (clock), 233 (summer/winter time), 234 (calibration) and 249
(memory read). A series 0x52 module has the WiFi block at 9160 with its
read-only MAC address; series 0x32 stands for the separate remote-control
WiFi module: its block at registers 0-73 and the factory reset that a read
of register 666 starts. Standard library only; it shares no code with the
program.

    emulator.py --pty-link /tmp/com7 --tcp-port 0 --state state.json --log frames.jsonl
prints one JSON line {"pty": path, "tcp_port": n} once it listens.
"""
import argparse
import calendar
import fcntl
import json
import os
import select
import socket
import struct
import sys
import termios
import threading
import time
import tty

# ---- the serial line's CRC (reflected 0xA001, initial 0xFFFF, low byte first)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def with_crc(frame):
    c = crc16(frame)
    return bytes(frame) + bytes([c & 0xFF, c >> 8])


def crc_ok(frame):
    return len(frame) >= 4 and crc16(frame[:-2]) == frame[-2] | (frame[-1] << 8)


# ---- the module's state

AREA_START = 35840           # the settings segment, then the code region
SETTINGS_BYTES = 10240
CODE_MAX_BYTES = 24576
CLEAR_REGISTERS = 8576 // 2  # Clear Program writes this many registers of 0xFFFF
MESSAGE_CODES = (120, 121)   # the message-text area, its own register space
SUMMER_TIME_ADDRESS = 0x200004B8
CLOCK_REGISTERS = range(300, 307)       # day of week, year, month, day, hour, minute, second
CALIBRATION_REGISTERS = (262, 263)      # sign, magnitude in seconds per week
WIFI_BLOCK, WIFI_WRITABLE, WIFI_MAC = 9160, 113, 9273   # MAC: 6 read-only registers
REMOTE_SERIES, REMOTE_REGISTERS, REMOTE_RESET = 0x32, 74, 666


def remote_factory_image():
    """The remote-control module's 148-byte block as it leaves the factory."""
    img = bytearray(148)
    ssid, password = b"PELLAN", b"12345678"
    img[0:len(ssid)] = ssid
    img[len(ssid)] = 0x0A
    img[33:33 + len(password)] = password
    img[33 + len(password)] = 0x0A
    img[98], img[99] = 1, 12                    # device ID, TX power list position + 1
    for i, ch in enumerate(b"020000000032"):    # MAC, two characters a word, first in the low byte
        img[100 + i] = ch
    words = [0, 500, 500, 0]                    # LED mode, on and off time, sleep
    for k in [1, 2, 3, 4]:                      # key password 1234
        words += [0x8000, 1 << (k - 1)]
    words += [0, 0x000A]
    for i, w in enumerate(words):
        img[112 + 2 * i], img[113 + 2 * i] = w & 0xFF, w >> 8
    return img


def image_to_registers(img):
    """Image bytes 2k and 2k+1 are a register's low and high byte."""
    return [img[2 * k] | img[2 * k + 1] << 8 for k in range(len(img) // 2)]
DEFAULT_NETWORK = {"ip": "192.0.2.10", "mask": "255.255.255.0", "gateway": "192.0.2.1", "port": 502,
                   "model": 0, "device_id": 1, "protocol": 0, "address_mode": 0}


def default_state():
    return {
        "station": 1,
        "series": 0x53,
        "type_low": 0x88,
        "version": 0xC200,
        "initial_mode": 0,          # register 223: 0 initial, else running
        "password": None,           # 8 bytes as a list, or None
        "program_registers": 0,
        "message_registers": 0,
        "registers": {},            # address (decimal string) -> value
        "clock": [],
        "calibration": [0, 0, 0, 0],
        "summer_time": [0] * 12,
        "network": dict(DEFAULT_NETWORK),
        # The real-time clock: "time" runs on from "set_at" (wall seconds)
        # unless frozen; no time means the host's local time.
        "rtc": {"time": None, "set_at": 0, "frozen": False, "day_of_week": None},
        "mac": "020000000001",      # the WiFi block's read-only MAC address
        "reset_ms": 3000,           # how long the remote module's factory reset takes
        "faults": {},
        # What a running program shows the online test: operands by name
        # ("I5": 1, "AI0": 1234, "AQ1": -1) and function-block records
        # [Q, W1, W2, W3, W4] in run order.
        "online": {"operands": {}, "records": []},
    }


class Module:
    """The module's answers to requests, independent of the link."""

    def __init__(self, state_path=None, log_path=None):
        self.state_path = state_path
        self.state = default_state()
        if state_path and os.path.exists(state_path):
            with open(state_path) as f:
                self.state.update(json.load(f))
        self.log_path = log_path
        self.lock = threading.Lock()
        self.session = None         # 'download' or 'upload'
        self.unlocked = False
        self.requests = 0
        self.busy_left = int(self.state["faults"].get("busy", 0))
        self.written_in_session = set()

    # -- persistence and log
    def save(self):
        if self.session is not None:
            return                  # a transfer's writes are saved by its end frame
        if self.state_path:
            tmp = self.state_path + ".tmp"
            with open(tmp, "w") as f:
                json.dump(self.state, f, indent=1)
            os.replace(tmp, self.state_path)

    def log(self, entry):
        if self.log_path:
            entry["t"] = time.monotonic()
            with open(self.log_path, "a") as f:
                f.write(json.dumps(entry) + "\n")

    # -- registers
    def reg(self, address):
        s = self.state
        if 210 <= address <= 212:
            series = s["faults"].get("wrong_series", s["series"])
            version = s["faults"].get("wrong_version", s["version"])
            return [(series << 8) | s["type_low"], version, 0][address - 210]
        if address == 223:
            return s["initial_mode"]
        if 7256 <= address <= 7266:
            return self.network_registers()[address - 7256]
        if address in CLOCK_REGISTERS:
            return self.clock_registers()[address - 300]
        if WIFI_MAC <= address < WIFI_MAC + 6:
            mac = s["mac"].encode("latin-1").ljust(12, b"0")
            k = 2 * (address - WIFI_MAC)
            return mac[k] | mac[k + 1] << 8
        if str(address) not in s["registers"] and self.is_remote() and address < REMOTE_REGISTERS:
            return image_to_registers(remote_factory_image())[address]
        if str(address) not in s["registers"]:
            value = self.online_registers().get(address)
            if value is not None:
                return value
        return int(s["registers"].get(str(address), 0))

    # -- the running program's memory as the online test reads it
    ONLINE_BITS = {"I": (0, 0, 0x20000000), "Q": (32, 256, 0x20000000), "M": (48, 384, 0x20000000),
                   "S": (112, 896, 0x20000000), "F": (224, None, 0x20000000), "RM": (0, 7000, 0x40024800)}
    ONLINE_WORDS = {"AI": (0x20000AE8, 500), "AQ": (0x20000AE8 + 128, 564), "AM": (0x20000BA8, 596),
                    "RAM": (0x40024880, 7000)}

    def online_operands(self):
        """(kind, index, value) of every preset operand."""
        out = []
        for name, value in self.state.get("online", {}).get("operands", {}).items():
            kind = name.rstrip("0123456789")
            out.append((kind, int(name[len(kind):]), int(value)))
        return out

    def online_memory(self):
        """Serial memory address -> byte of the online areas."""
        mem = {}
        for kind, k, value in self.online_operands():
            if kind in self.ONLINE_BITS:
                serial_byte, _, base = self.ONLINE_BITS[kind]
                if value:
                    a = base + serial_byte + k // 8
                    mem[a] = mem.get(a, 0) | 1 << (k % 8)
            elif kind in self.ONLINE_WORDS:
                a = self.ONLINE_WORDS[kind][0] + 2 * k
                mem[a], mem[a + 1] = value & 0xFF, (value >> 8) & 0xFF
        for k, rec in enumerate(self.state.get("online", {}).get("records", [])):
            for i, w in enumerate((list(rec) + [0] * 5)[:5]):
                a = 0x20001000 + 32 * k + 6 + 2 * i
                mem[a], mem[a + 1] = w & 0xFF, (w >> 8) & 0xFF
        return mem

    def online_registers(self):
        regs = {}
        for kind, k, value in self.online_operands():
            if kind in self.ONLINE_WORDS:
                regs[self.ONLINE_WORDS[kind][1] + k] = value & 0xFFFF
        for k, rec in enumerate(self.state.get("online", {}).get("records", [])):
            for i, w in enumerate((list(rec) + [0] * 4)[:4]):
                regs[2000 + 4 * k + i] = w & 0xFFFF
        return regs

    def online_coils(self):
        coils = set()
        for kind, k, value in self.online_operands():
            if kind in self.ONLINE_BITS and self.ONLINE_BITS[kind][1] is not None and value:
                coils.add(self.ONLINE_BITS[kind][1] + k)
        return coils

    # Coils a Modbus master may write: (first coil, count) per operand kind.
    ONLINE_COIL_RANGES = {"I": (0, 256), "Q": (256, 128), "M": (384, 512), "S": (896, 64), "RM": (7000, 256)}

    def write_coil(self, pdu):
        """Code 5: sets or clears one operand of the running program."""
        if len(pdu) != 5 or (pdu[3] << 8 | pdu[4]) not in (0, 0xFF00):
            return self.exception(5, 3)
        address = pdu[1] << 8 | pdu[2]
        for kind, (first, count) in self.ONLINE_COIL_RANGES.items():
            if first <= address < first + count:
                online = self.state.setdefault("online", {"operands": {}, "records": []})
                online.setdefault("operands", {})["%s%d" % (kind, address - first)] = 1 if pdu[3] else 0
                self.save()
                return bytes(pdu)
        return self.exception(5, 2)

    def read_coils(self, pdu):
        """Codes 1 and 2: the running program's bits."""
        if len(pdu) != 5:
            return self.exception(pdu[0], 3)
        address, count = pdu[1] << 8 | pdu[2], pdu[3] << 8 | pdu[4]
        if not 1 <= count <= 2000 or address + count > 0x10000:
            return self.exception(pdu[0], 3)
        coils = self.online_coils()
        data = bytearray((count + 7) // 8)
        for i in range(count):
            if address + i in coils:
                data[i // 8] |= 1 << (i % 8)
        return bytes([pdu[0], len(data)]) + bytes(data)

    def is_remote(self):
        return self.state["faults"].get("wrong_series", self.state["series"]) == REMOTE_SERIES

    def clock_now(self):
        rtc = self.state["rtc"]
        if not rtc.get("time"):
            return time.localtime()[:6]
        t = calendar.timegm(time.strptime(rtc["time"], "%Y-%m-%d %H:%M:%S"))
        if not rtc.get("frozen"):
            t += int(time.time() - rtc.get("set_at", 0))
        return time.gmtime(t)[:6]

    def clock_registers(self):
        y, mo, d, h, mi, sec = self.clock_now()
        dow = self.state["rtc"].get("day_of_week")
        if dow is None:
            dow = (calendar.weekday(y, mo, d) + 1) % 7     # 0 = Sunday
        return [dow, y, mo, d, h, mi, sec]

    def set_reg(self, address, value):
        self.state["registers"][str(address)] = value & 0xFFFF

    def network_registers(self):
        n = self.state["network"]

        def pair(dotted):
            o = [int(x) for x in dotted.split(".")]
            return [o[0] | (o[1] << 8), o[2] | (o[3] << 8)]
        return ([n["model"], n["device_id"], n["protocol"], n["address_mode"]] + pair(n["ip"]) +
                pair(n["mask"]) + pair(n["gateway"]) + [n["port"]])

    # -- answers: pdu in, pdu out (None = silence)
    def answer(self, pdu):
        faults = self.state["faults"]
        fc = pdu[0]
        exc = faults.get("exception")
        if exc and exc.get("code") == fc and ("address" not in exc or
                                              (len(pdu) >= 3 and (pdu[1] << 8 | pdu[2]) == exc["address"])):
            return bytes([fc | 0x80, exc["exception"]])
        if self.busy_left > 0:
            self.busy_left -= 1
            return bytes([fc | 0x80, 6])
        handler = {1: self.read_coils, 2: self.read_coils, 5: self.write_coil, 3: self.read, 4: self.read, 121: self.read, 6: self.write_single, 16: self.write_multiple,
                   120: self.write_multiple, 100: self.start, 102: self.start, 101: self.end, 103: self.end,
                   110: self.password, 220: self.clock, 233: self.summer_time, 234: self.calibration,
                   249: self.memory_read}.get(fc)
        if handler is None:
            return bytes([fc | 0x80, 1])
        try:
            return handler(pdu)
        except IndexError:
            return bytes([fc | 0x80, 3])

    def exception(self, fc, code):
        return bytes([fc | 0x80, code])

    def area_allowed(self, address, count, writing, fc):
        if fc not in MESSAGE_CODES and address + count <= AREA_START:
            return True
        if self.session is None:
            return False
        if self.session == "upload" and not writing and self.state["password"] and not self.unlocked:
            return False
        return True

    def read(self, pdu):
        fc = pdu[0]
        if len(pdu) != 5:
            return self.exception(fc, 3)
        address, count = pdu[1] << 8 | pdu[2], pdu[3] << 8 | pdu[4]
        if not 1 <= count <= 125:
            return self.exception(fc, 3)
        if address + count > 0x10000:
            return self.exception(fc, 2)
        if address == 223 and self.state["faults"].get("older_module"):
            return self.exception(fc, 1)
        if fc == 3 and address == REMOTE_RESET and self.is_remote():
            for k in range(REMOTE_REGISTERS):
                self.state["registers"].pop(str(k), None)
            self.state["resets"] = self.state.get("resets", 0) + 1
            self.save()
        if not self.area_allowed(address, count, False, fc):
            return self.exception(fc, 2)
        if fc in MESSAGE_CODES:
            values = [int(self.state["registers"].get("m%d" % (address + i), 0)) for i in range(count)]
        else:
            values = [self.reg(address + i) for i in range(count)]
        mismatch = self.state["faults"].get("readback_mismatch")
        if mismatch is not None and address <= mismatch < address + count:
            values[mismatch - address] ^= 0x0101
        out = bytearray([fc, 2 * count])
        for v in values:
            out += bytes([v >> 8, v & 0xFF])
        return bytes(out)

    def write_single(self, pdu):
        if len(pdu) != 5:
            return self.exception(6, 3)
        address = pdu[1] << 8 | pdu[2]
        if not self.area_allowed(address, 1, True, 6) or WIFI_MAC <= address < WIFI_MAC + 6:
            return self.exception(6, 2)
        self.set_reg(address, pdu[3] << 8 | pdu[4])
        self.save()
        if self.state["faults"].get("bad_echo_address") == address:
            return bytes([6, pdu[1], pdu[2] ^ 1, pdu[3], pdu[4]])    # an echo of another register
        return bytes(pdu)

    def write_multiple(self, pdu):
        fc = pdu[0]
        if len(pdu) < 6:
            return self.exception(fc, 3)
        address, count, nbytes = pdu[1] << 8 | pdu[2], pdu[3] << 8 | pdu[4], pdu[5]
        if not 1 <= count <= 123 or nbytes != 2 * count or len(pdu) != 6 + nbytes:
            return self.exception(fc, 3)
        if address + count > 0x10000:
            return self.exception(fc, 2)
        if not self.area_allowed(address, count, True, fc):
            return self.exception(fc, 2)
        prefix = "m" if fc in MESSAGE_CODES else ""
        for i in range(count):
            self.state["registers"][prefix + str(address + i)] = pdu[6 + 2 * i] << 8 | pdu[7 + 2 * i]
        self.save()
        echo = self.state["faults"].get("remote_echo_count")
        if echo is not None and address == 0:
            count = echo
        return bytes([fc, pdu[1], pdu[2], count >> 8, count & 0xFF])

    def start(self, pdu):
        fc = pdu[0]
        if bytes(pdu[1:]) != b"\x00\x00\x00\x01":
            return self.exception(fc, 3)
        s, faults = self.state, self.state["faults"]
        card = faults.get("memory_card")          # 'old' or 'new'
        series = faults.get("wrong_series", s["series"])
        version = faults.get("wrong_version", s["version"])
        long_reply = (card == "new") if card else series > 0x21
        if faults.get("short_start"):
            long_reply = False
        count = 14 if long_reply else 12
        password = s["password"]
        pw_word = 0x1234 if password else 0
        program = faults.get("reported_length", s["program_registers"])
        hi, lo = (0x88, 0x99) if card else (series, s["type_low"])
        body = [hi, lo, 0, 0, version >> 8, version & 0xFF, 0, 0, pw_word >> 8, pw_word & 0xFF,
                program >> 8, program & 0xFF, s["message_registers"] >> 8, s["message_registers"] & 0xFF]
        self.session = "download" if fc == 100 else "upload"
        self.unlocked = False
        self.written_in_session = set()
        return bytes([fc, count] + body[:count])

    def end(self, pdu):
        fc = pdu[0]
        if len(pdu) != 5 or bytes(pdu[1:4]) != b"\x00\x00\x00":
            return self.exception(fc, 3)
        if fc == 101 and pdu[4] == 1 and self.session == "download":
            if not self.take_image():
                # The program's length: the highest area register written, rounded to 64.
                top = max((int(k) for k in self.state["registers"] if k.isdigit() and int(k) >= AREA_START),
                          default=AREA_START - 1)
                self.state["program_registers"] = ((top - AREA_START + 1 + 63) // 64) * 64
        self.session = None
        self.save()
        return bytes(pdu)

    # -- the downloaded image, as the module reads it at the end of a download
    def image_bytes(self, first, count, prefix=""):
        """count image bytes from register first: register k holds the image's
        16-bit word k, low byte first."""
        out = bytearray()
        regs = self.state["registers"]
        for k in range(first, first + (count + 1) // 2):
            v = int(regs.get(prefix + str(k), 0xFFFF))
            out += bytes([v & 0xFF, v >> 8])
        return bytes(out[:count])

    def take_image(self):
        """Takes the program's size, message texts, password and run-mode
        network from a whole image and checks its sums; a clear image erases
        program and password. False when the area holds no image."""
        s = self.state
        size_word = int(s["registers"].get(str(AREA_START), 0))
        if size_word == 0xFFFF and all(int(s["registers"].get(str(AREA_START + k), 0)) == 0xFFFF
                                       for k in range(CLEAR_REGISTERS)):
            s["registers"] = {k: v for k, v in s["registers"].items()
                              if not (k.isdigit() and int(k) >= AREA_START) and not k.startswith("m")}
            s.update(program_registers=0, message_registers=0, password=None, image_check="cleared")
            return True
        if not (SETTINGS_BYTES + 128) // 2 <= size_word <= (SETTINGS_BYTES + CODE_MAX_BYTES) // 2:
            return False
        settings = self.image_bytes(AREA_START, SETTINGS_BYTES)
        code_size = 2 * size_word - SETTINGS_BYTES
        code = self.image_bytes(AREA_START + SETTINGS_BYTES // 2, code_size)
        texts_words = int.from_bytes(settings[1010:1012], "little")
        texts = self.image_bytes(0, 2 * texts_words, "m")

        def words(data):
            return [int.from_bytes(data[i:i + 4], "little") for i in range(0, len(data) - 3, 4)]
        total = sum(words(settings[1024:])) + sum(words(code)) + 0xFFFFFFFF * ((CODE_MAX_BYTES - code_size) // 4)
        problems = []
        if total & 0xFFFFFFFF != int.from_bytes(settings[1016:1020], "little"):
            problems.append("checksum")
        if texts_words and sum(words(texts)) & 0xFFFFFFFF != int.from_bytes(settings[1012:1016], "little"):
            problems.append("message-text sum")
        s["image_check"] = ", ".join(problems) or "ok"
        s["program_registers"] = size_word
        s["message_registers"] = texts_words
        password = settings[8540:8548]
        s["password"] = None if password[0] == 0xFF else [password[i ^ 1] for i in range(8)]
        nc = settings[4096:4118]

        def dotted(at):
            return ".".join(str(b) for b in nc[at:at + 4])
        s["network"] = dict(s["network"], model=int.from_bytes(nc[0:2], "little"),
                            device_id=int.from_bytes(nc[2:4], "little"),
                            protocol=int.from_bytes(nc[4:6], "little"), ip=dotted(8), mask=dotted(12),
                            gateway=dotted(16), port=int.from_bytes(nc[20:22], "little"))
        return True

    def password(self, pdu):
        if len(pdu) != 14 or bytes(pdu[1:6]) != b"\x00\x00\x00\x04\x08":
            return self.exception(110, 3)
        given = list(pdu[6:14])
        ok = self.state["password"] is None or given == self.state["password"]
        self.unlocked = ok
        return bytes([110, 2 if ok else 0, 0, 0])

    def clock(self, pdu):
        if len(pdu) < 6 or pdu[3] != 0 or len(pdu) != 6 + pdu[5]:
            return self.exception(220, 3)
        self.state["clock"] = list(pdu[6:])
        words = [pdu[6 + 2 * i] << 8 | pdu[7 + 2 * i] for i in range(pdu[5] // 2)]
        if len(words) in (6, 7):
            dow = words.pop(0) if len(words) == 7 else None
            stamp = "%04d-%02d-%02d %02d:%02d:%02d" % tuple(words[:6])
            try:
                time.strptime(stamp, "%Y-%m-%d %H:%M:%S")
            except ValueError:
                stamp = None            # not a date: the clock keeps running as it was
            if stamp:
                self.state["rtc"] = {"time": stamp, "set_at": time.time(),
                                     "frozen": self.state["rtc"].get("frozen", False), "day_of_week": dow}
        self.save()
        series = pdu[1]
        count = 7 if series >= 0x51 else 6 if series >= 0x11 else pdu[4]
        return bytes([220, pdu[1], pdu[2], 0, count])

    def summer_time(self, pdu):
        if len(pdu) != 13:
            return self.exception(233, 3)
        self.state["summer_time"] = list(pdu[1:])
        self.save()
        return bytes(pdu)

    def calibration(self, pdu):
        if len(pdu) != 5:
            return self.exception(234, 3)
        self.state["calibration"] = list(pdu[1:])
        for i, address in enumerate(CALIBRATION_REGISTERS):
            self.set_reg(address, pdu[1 + 2 * i] << 8 | pdu[2 + 2 * i])
        self.save()
        return bytes(pdu)

    def memory_read(self, pdu):
        if len(pdu) != 6 or pdu[5] == 0 or pdu[5] > 246:
            return self.exception(249, 3)
        address = int.from_bytes(pdu[1:5], "big")
        n = pdu[5]
        if address == SUMMER_TIME_ADDRESS:
            data = bytes(self.state["summer_time"][:n])
        else:
            mem = self.online_memory()
            data = bytes(mem.get(address + i, 0) for i in range(n))
        data = data + bytes(n - len(data))
        return bytes(pdu[:6]) + data

    # -- one request on either link: the reply pdu, or None for silence
    def handle(self, pdu, link, tid=None):
        with self.lock:
            self.requests += 1
            n = self.requests
            faults = self.state["faults"]
            drop = faults.get("drop_every")
            if drop and n % drop == 0:
                self.log({"link": link, "rx": pdu.hex(), "fault": "drop"})
                return None, 0
            reply = self.answer(bytes(pdu))
            delay = 0
            d = faults.get("delay_nth")
            if d and n == d["n"]:
                delay = d["ms"]
            if pdu[0] == 3 and len(pdu) == 5 and (pdu[1] << 8 | pdu[2]) == REMOTE_RESET and self.is_remote():
                delay = int(self.state["reset_ms"])
            d = faults.get("delay_first_area_write")
            if d and pdu[0] in (16, 120) and (pdu[1] << 8 | pdu[2]) == d["address"]:
                delay = d["ms"]
            entry = {"link": link, "rx": pdu.hex(), "tx": reply.hex() if reply else None, "delay_ms": delay}
            if tid is not None:
                entry["tid"] = tid
            self.log(entry)
            return reply, delay


# ---- the serial side: a pty whose slave end the program opens


TCGETS2 = 0x802C542A  # _IOR('T', 0x2A, struct termios2): the speeds at bytes 36 and 40


def gap_seconds(baud):
    return max(35.0 / baud, 0.00175)


class SerialSide(threading.Thread):
    def __init__(self, module, link_path, pacing=True):
        super().__init__(daemon=True)
        self.module = module
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.slave_name = os.ttyname(self.slave)
        self.link_path = link_path
        if link_path:
            if os.path.lexists(link_path):
                os.unlink(link_path)
            os.symlink(self.slave_name, link_path)
        self.pacing = pacing
        self.stop_r, self.stop_w = os.pipe()
        self.bad_crc_count = 0
        self.frame_started = 0.0

    def termios_seen(self):
        attrs = termios.tcgetattr(self.slave)
        return {"iflag": attrs[0], "oflag": attrs[1], "cflag": attrs[2], "lflag": attrs[3],
                "ospeed": attrs[5]}

    def baud(self):
        # A speed set through termios2 (BOTHER) shows only there.
        try:
            raw = fcntl.ioctl(self.slave, TCGETS2, bytes(44))
            ospeed = struct.unpack_from("I", raw, 40)[0]
            if ospeed:
                return ospeed
        except OSError:
            pass
        names = {getattr(termios, "B%d" % b): b for b in
                 (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600)
                 if hasattr(termios, "B%d" % b)}
        return names.get(termios.tcgetattr(self.slave)[5], 115200)

    def read_frame(self):
        buf = bytearray()
        while True:
            timeout = None if not buf else gap_seconds(self.baud())
            r, _, _ = select.select([self.master, self.stop_r], [], [], timeout)
            if self.stop_r in r:
                return None
            if not r:
                return bytes(buf)
            try:
                chunk = os.read(self.master, 512)
            except OSError:
                time.sleep(0.01)
                continue
            if not buf:
                self.frame_started = time.monotonic()
            buf += chunk

    def run(self):
        station = self.module.state["station"]
        while True:
            frame = self.read_frame()
            if frame is None:
                return
            if not crc_ok(frame) or frame[0] not in (0, station):
                self.module.log({"link": "rtu", "rx": frame.hex(), "fault": "ignored"})
                continue
            reply, delay = self.module.handle(frame[1:-2], "rtu")
            if reply is None:
                continue
            out = bytearray(with_crc(bytes([frame[0]]) + reply))
            every = self.module.state["faults"].get("bad_crc_every")
            if every:
                self.bad_crc_count += 1
                if self.bad_crc_count % every == 0:
                    out[-1] ^= 0xFF
            if delay:
                time.sleep(delay / 1000.0)
            if self.pacing:
                # A pty delivers at once: the request takes its line time to
                # arrive, then the gap that ends it, then the reply its own.
                baud = self.baud()
                arrived = self.frame_started + len(frame) * 10.0 / baud + gap_seconds(baud)
                time.sleep(max(0.0, arrived - time.monotonic()) + len(out) * 10.0 / baud)
            os.write(self.master, bytes(out))

    def stop(self):
        os.write(self.stop_w, b"x")
        if self.link_path and os.path.islink(self.link_path):
            os.unlink(self.link_path)


# ---- the TCP side


class TcpSide(threading.Thread):
    def __init__(self, module, port):
        super().__init__(daemon=True)
        self.module = module
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", port))
        self.server.listen(4)
        self.port = self.server.getsockname()[1]
        self.running = True

    def run(self):
        while self.running:
            try:
                conn, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()

    def serve(self, conn):
        station = self.module.state["station"]
        with conn:
            buf = bytearray()
            while True:
                try:
                    chunk = conn.recv(4096)
                except OSError:
                    return
                if not chunk:
                    return
                buf += chunk
                while len(buf) >= 7:
                    length = buf[4] << 8 | buf[5]
                    if buf[2] or buf[3] or length < 2 or length > 254:
                        return                      # no Modbus TCP: hang up
                    if len(buf) < 6 + length:
                        break
                    frame, buf = bytes(buf[:6 + length]), buf[6 + length:]
                    unit = frame[6]
                    if unit not in (0, station, 255):
                        continue
                    reply, delay = self.module.handle(frame[7:], "tcp", frame[0] << 8 | frame[1])
                    if reply is None:
                        continue
                    if delay:
                        time.sleep(delay / 1000.0)
                    out = frame[:4] + bytes([0, len(reply) + 1, unit]) + reply
                    conn.sendall(out)

    def stop(self):
        self.running = False
        self.server.close()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--pty-link", help="symlink to create for the pty's slave end")
    p.add_argument("--tcp-port", type=int, default=None, help="loopback TCP port (0 = any)")
    p.add_argument("--state", help="JSON state file, loaded at start and saved on change")
    p.add_argument("--log", help="frame log (JSON lines)")
    p.add_argument("--no-pacing", action="store_true", help="answer without the line's byte time")
    args = p.parse_args(argv)
    module = Module(args.state, args.log)
    info = {}
    serial = tcp = None
    if args.pty_link is not None:
        serial = SerialSide(module, args.pty_link or None, not args.no_pacing)
        serial.start()
        info["pty"] = serial.slave_name
    if args.tcp_port is not None:
        tcp = TcpSide(module, args.tcp_port)
        tcp.start()
        info["tcp_port"] = tcp.port
    print(json.dumps(info), flush=True)
    try:
        sys.stdin.read()          # runs until its input closes
    except KeyboardInterrupt:
        pass
    if serial:
        serial.stop()
    if tcp:
        tcp.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
