"""The module emulator against its own client and mbpoll, on both links."""
import json
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emulator  # noqa: E402


class Client:
    """A plain Modbus client on the pty or on TCP."""

    def __init__(self, serial=None, tcp_port=None):
        self.fd = None
        self.sock = None
        if serial:
            self.fd = os.open(serial, os.O_RDWR | os.O_NOCTTY)
            tty.setraw(self.fd)
        if tcp_port:
            self.sock = socket.create_connection(("127.0.0.1", tcp_port), timeout=2)
        self.tid = 0

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
        if self.sock:
            self.sock.close()

    def rtu(self, station, pdu, wait=1.0):
        os.write(self.fd, emulator.with_crc(bytes([station]) + bytes(pdu)))
        buf = bytearray()
        deadline = time.monotonic() + wait
        while True:
            left = deadline - time.monotonic() if not buf else 0.05
            if left <= 0:
                return bytes(buf)
            r, _, _ = select.select([self.fd], [], [], left)
            if not r:
                return bytes(buf)
            buf += os.read(self.fd, 512)

    def tcp(self, unit, pdu):
        self.tid += 1
        frame = bytes([self.tid >> 8, self.tid & 0xFF, 0, 0, 0, len(pdu) + 1, unit]) + bytes(pdu)
        self.sock.sendall(frame)
        head = self.sock.recv(7, socket.MSG_WAITALL)
        body = self.sock.recv((head[4] << 8 | head[5]) - 1, socket.MSG_WAITALL)
        assert head[:2] == frame[:2] and head[6] == unit
        return body


def read_pdu(address, count, fc=3):
    return [fc, address >> 8, address & 0xFF, count >> 8, count & 0xFF]


def write_pdu(address, values, fc=16):
    out = [fc, address >> 8, address & 0xFF, 0, len(values), 2 * len(values)]
    for v in values:
        out += [v >> 8, v & 0xFF]
    return out


class EmulatorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.state = os.path.join(self.dir, "state.json")
        self.log = os.path.join(self.dir, "frames.jsonl")
        self.sides = []

    def tearDown(self):
        for s in self.sides:
            s.stop()
        shutil.rmtree(self.dir)

    def start(self, state=None, pacing=False):
        if state is not None:
            full = emulator.default_state()
            full.update(state)
            with open(self.state, "w") as f:
                json.dump(full, f)
        self.module = emulator.Module(self.state, self.log)
        link = os.path.join(self.dir, "com7")
        serial = emulator.SerialSide(self.module, link, pacing)
        tcp = emulator.TcpSide(self.module, 0)
        serial.start()
        tcp.start()
        self.sides = [serial, tcp]
        self.link, self.port = link, tcp.port
        self.client = Client(serial=link, tcp_port=tcp.port)
        self.addCleanup(self.client.close)

    def test_crc_vectors(self):
        self.assertEqual(emulator.with_crc(bytes([1, 3, 0, 0, 0, 1]))[-2:], bytes([0x84, 0x0A]))
        self.assertEqual(emulator.crc16(b"123456789"), 0x4B37)
        self.assertEqual(emulator.crc16(b""), 0xFFFF)

    def test_identity_mode_and_run_mode_block_on_both_links(self):
        self.start({"series": 0x53, "version": 0xC300})
        for ask in (lambda p: self.client.rtu(1, p)[1:-2], lambda p: self.client.rtu(0, p)[1:-2],
                    lambda p: self.client.tcp(0, p), lambda p: self.client.tcp(255, p)):
            self.assertEqual(ask(read_pdu(210, 3)), bytes([3, 6, 0x53, 0x88, 0xC3, 0, 0, 0]))
            self.assertEqual(ask(read_pdu(223, 1)), bytes([3, 2, 0, 0]))
            block = ask(read_pdu(7256, 11))
            regs = [block[2 + 2 * i] << 8 | block[3 + 2 * i] for i in range(11)]
            octets = [r >> s & 0xFF for r in regs[4:10] for s in (0, 8)]
            self.assertEqual(octets, [192, 0, 2, 10, 255, 255, 255, 0, 192, 0, 2, 1])
            self.assertEqual(regs[10], 502)

    def test_silence_for_bad_crc_and_other_stations(self):
        self.start()
        bad = bytearray(emulator.with_crc(bytes([1] + read_pdu(210, 3))))
        bad[-1] ^= 1
        os.write(self.client.fd, bytes(bad))
        self.assertEqual(self.client.rtu(2, read_pdu(210, 3), wait=0.3), b"")
        self.assertEqual(len(self.client.rtu(1, read_pdu(210, 3))), 11)

    def test_exceptions_and_areas(self):
        self.start({"password": [1, 2, 3, 4, 5, 6, 7, 8], "program_registers": 64})
        c = self.client
        cases = [
            ([7, 0, 0, 0, 1], bytes([0x87, 1])),                 # unknown code
            (read_pdu(0, 126), bytes([0x83, 3])),                # count
            (read_pdu(0xFFFF, 2), bytes([0x83, 2])),             # beyond the map
            (read_pdu(0x8C00, 64), bytes([0x83, 2])),            # area outside a session
            (write_pdu(0x8C00, [1]), bytes([0x90, 2])),
            ([16, 0, 0, 0, 2, 3, 0, 0, 0], bytes([0x90, 3])),    # byte count
        ]
        for pdu, reply in cases:
            self.assertEqual(c.tcp(1, pdu), reply, pdu)
            self.assertEqual(c.rtu(1, pdu)[1:-2], reply, pdu)
        # A download session opens the areas; its end records the program's length.
        start = c.rtu(0, [100, 0, 0, 0, 1])
        self.assertEqual((len(start), start[2], start[3]), (19, 14, 0x53))
        self.assertTrue(emulator.crc_ok(start))
        self.assertEqual(c.rtu(0, write_pdu(0x8C00, list(range(64))))[1:-2], bytes([16, 0x8C, 0, 0, 64]))
        self.assertEqual(c.rtu(0, [101, 0, 0, 0, 1])[1:-2], bytes([101, 0, 0, 0, 1]))
        # Upload: the password locks the areas until 110 gives it.
        start = c.tcp(0, [102, 0, 0, 0, 1])
        self.assertEqual(start[10:14], bytes([0x12, 0x34, 0, 64]))
        self.assertEqual(c.tcp(0, read_pdu(0x8C00, 64)), bytes([0x83, 2]))
        self.assertEqual(c.tcp(0, [110, 0, 0, 0, 4, 8] + [9] * 8), bytes([110, 0, 0, 0]))
        self.assertEqual(c.tcp(0, [110, 0, 0, 0, 4, 8, 1, 2, 3, 4, 5, 6, 7, 8]), bytes([110, 2, 0, 0]))
        self.assertEqual(c.tcp(0, read_pdu(0x8C00, 2))[2:6], bytes([0, 0, 0, 1]))
        self.assertEqual(c.tcp(0, [103, 0, 0, 0, 1]), bytes([103, 0, 0, 0, 1]))

    def test_settings_codes_and_state_round_trip(self):
        self.start({"series": 0x52})
        c = self.client
        clock = [0, 3, 7, 0xEA, 0, 12, 0, 15, 0, 1, 0, 55, 0, 9]
        self.assertEqual(c.rtu(1, [220, 0x52, 0x88, 0, 7, 14] + clock)[1:-2], bytes([220, 0x52, 0x88, 0, 7]))
        self.assertEqual(c.rtu(1, [220, 0x21, 0x88, 0, 6, 12] + clock[:12])[1:-2], bytes([220, 0x21, 0x88, 0, 6]))
        self.assertEqual(c.tcp(1, [234, 0, 1, 0, 30]), bytes([234, 0, 1, 0, 30]))
        dst = list(range(1, 13))
        reply = c.rtu(1, [233] + dst)
        self.assertEqual(len(reply), 16)
        self.assertEqual(c.rtu(1, [249, 0x20, 0, 4, 0xB8, 12])[1:-2], bytes([249, 0x20, 0, 4, 0xB8, 12] + dst))
        self.assertEqual(c.tcp(1, write_pdu(9160, [0x4142], fc=6)[:3] + [0x41, 0x42]), bytes([6, 0x23, 0xC8, 0x41, 0x42]))
        with open(self.state) as f:
            saved = json.load(f)
        self.assertEqual((saved["summer_time"], saved["calibration"], saved["clock"]), (dst, [0, 1, 0, 30], clock[:12]))
        self.assertEqual(saved["registers"]["9160"], 0x4142)
        again = emulator.Module(self.state)
        self.assertEqual(again.answer(bytes(read_pdu(9160, 1))), bytes([3, 2, 0x41, 0x42]))

    def test_clock_calibration_and_wifi_block_read_back(self):
        self.start({"series": 0x52, "rtc": {"time": "2031-07-04 23:59:58", "frozen": True}})
        c = self.client
        self.assertEqual(c.rtu(1, read_pdu(300, 7))[3:-2], bytes([0, 5, 7, 0xEF, 0, 7, 0, 4, 0, 23, 0, 59, 0, 58]))
        clock = [0, 2, 0x07, 0xDE, 0, 2, 0, 28, 0, 13, 0, 14, 0, 15]    # Tuesday 2014-02-28 13:14:15
        c.rtu(1, [220, 0x52, 0x88, 0, 7, 14] + clock)
        self.assertEqual(c.rtu(1, read_pdu(300, 7))[3:-2], bytes(clock))
        c.rtu(1, [220, 0x21, 0x88, 0, 6, 12] + [0x07, 0xE0, 0, 2, 0, 29, 0, 1, 0, 2, 0, 3])
        self.assertEqual(c.tcp(1, read_pdu(300, 2))[2:], bytes([0, 1, 0x07, 0xE0]))   # 2016-02-29, a Monday
        c.tcp(1, [234, 0, 1, 0, 12])
        self.assertEqual(c.tcp(1, read_pdu(262, 2))[2:], bytes([0, 1, 0, 12]))
        mac = c.rtu(0, read_pdu(9273, 6))[3:-2]
        self.assertEqual(bytes(b for k in range(0, 12, 2) for b in (mac[k + 1], mac[k])), b"020000000001")
        self.assertEqual(c.rtu(0, [6, 0x24, 0x39, 0, 0x41])[1:-2], bytes([0x86, 2]))   # 9273 is read-only

    def test_remote_module_block_and_factory_reset(self):
        self.start({"series": 0x32, "reset_ms": 300})
        c = self.client
        factory = c.rtu(1, read_pdu(0, 74))[3:-2]
        image = bytes(b for k in range(0, 148, 2) for b in (factory[k + 1], factory[k]))
        self.assertEqual(image, bytes(emulator.remote_factory_image()))
        self.assertEqual(image[:7], b"PELLAN\n")
        c.rtu(0, write_pdu(0, [0x4141] * 74))
        self.assertEqual(c.rtu(1, read_pdu(0, 1))[3:-2], bytes([0x41, 0x41]))
        t = time.monotonic()
        self.assertEqual(len(c.rtu(0, read_pdu(666, 1), wait=2.0)), 7)
        self.assertGreaterEqual(time.monotonic() - t, 0.3)
        self.assertEqual(c.rtu(1, read_pdu(0, 74))[3:-2], factory)

    def test_faults(self):
        cases = [
            ({"exception": {"code": 3, "exception": 2, "address": 223}}, read_pdu(223, 1), bytes([0x83, 2])),
            ({"older_module": True}, read_pdu(223, 1), bytes([0x83, 1])),
            ({"busy": 1}, read_pdu(210, 1), bytes([0x83, 6])),
            ({"short_start": True}, [102, 0, 0, 0, 1], None),
            ({"memory_card": "old"}, [100, 0, 0, 0, 1], None),
            ({"wrong_series": 0x21}, read_pdu(210, 1), bytes([3, 2, 0x21, 0x88])),
            ({}, read_pdu(0, 1, fc=121), bytes([0xF9, 2])),                 # message texts outside a session
            ({"remote_echo_count": 64}, write_pdu(0, [0] * 74), bytes([16, 0, 0, 0, 64])),
        ]
        for faults, pdu, reply in cases:
            with self.subTest(faults=faults):
                self.tearDown()
                self.setUp()
                self.start({"faults": faults})
                got = self.client.rtu(1, pdu)
                self.assertTrue(emulator.crc_ok(got))
                if reply is not None:
                    self.assertEqual(got[1:-2], reply)
        # Start replies under the card and short faults: 17 bytes, 0x88 0x99 for a card.
        self.tearDown()
        self.setUp()
        self.start({"faults": {"memory_card": "old"}})
        got = self.client.rtu(0, [100, 0, 0, 0, 1])
        self.assertEqual((len(got), got[3], got[4]), (17, 0x88, 0x99))
        self.tearDown()
        self.setUp()
        self.start({"faults": {"bad_crc_every": 2, "drop_every": 3}})
        replies = [self.client.rtu(1, read_pdu(210, 1), wait=0.3) for _ in range(3)]
        self.assertTrue(emulator.crc_ok(replies[0]))
        self.assertFalse(emulator.crc_ok(replies[1]))
        self.assertEqual(replies[2], b"")
        with open(self.log) as f:
            log = [json.loads(line) for line in f]
        self.assertEqual(log[-1]["fault"], "drop")
        self.assertTrue(all(a["t"] <= b["t"] for a, b in zip(log, log[1:])))

    def test_serial_termios_is_visible(self):
        self.start()
        seen = self.sides[0].termios_seen()
        self.assertIn("cflag", seen)


@unittest.skipUnless(shutil.which("mbpoll"), "mbpoll missing")
class MbpollTest(unittest.TestCase):
    def test_mbpoll_reads_identity_on_both_links(self):
        d = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, d)
        module = emulator.Module(None, None)
        link = os.path.join(d, "com3")
        serial, tcp = emulator.SerialSide(module, link, True), emulator.TcpSide(module, 0)
        serial.start()
        tcp.start()
        self.addCleanup(serial.stop)
        self.addCleanup(tcp.stop)
        runs = [["-m", "tcp", "-p", str(tcp.port), "127.0.0.1"],
                ["-m", "rtu", "-b", "115200", "-P", "none", os.path.realpath(link)]]
        for args in runs:
            out = subprocess.run(["mbpoll", "-1", "-0", "-a", "1", "-r", "210", "-c", "2", "-t", "4:hex"] + args,
                                 capture_output=True, text=True, timeout=20)
            self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
            self.assertIn("[210]: \t0x5388", out.stdout)
            self.assertIn("[211]: \t0xC200", out.stdout)


if __name__ == "__main__":
    unittest.main()
