// The simulated module as a Modbus RTU slave on a COM slot, against
// libmodbus's RTU master and mbpoll on the other end of a pseudo-terminal
// pair, and against frames a shared line carries for others or damages.
#include "blocks/connectors.h"
#include "comm/modbus.h"
#include "comm/ptypair.h"
#include "simulation/commmessages.h"
#include "simulation/simcore_fixture.h"
#include "simulation/simlinks.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

class RtuSlaveTest : public SimCoreTest {
protected:
    void SetUp() override
    {
        SimCoreTest::SetUp();
        SetSimRunLinksFactory(&CSimModbusLinks::Create);
        ClearCommMessage();
    }
    void TearDown() override
    {
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        SetSimRunLinksFactory(nullptr);
        SimCoreTest::TearDown();
    }
    // COM slot 0 as a slave with station 1 at 9600 8N1 on the pair's end a.
    std::unique_ptr<CZorelDoc> SlaveDoc(const std::string& port)
    {
        auto doc = NewDoc();
        CommPortRecord& slot = doc->m_ComPorts[0];
        slot.nValues[0] = 0; // Slave
        slot.nValues[2] = 1;
        slot.nValues[3] = 3; // 9600
        slot.strPort = CString(port.c_str());
        return doc;
    }
    modbus_t* Master(const std::string& path, int slave = 1)
    {
        m_ctx = modbus_new_rtu(path.c_str(), 9600, 'N', 8, 1);
        EXPECT_NE(m_ctx, nullptr);
        modbus_set_slave(m_ctx, slave);
        // A loaded machine may hold an answer up for a second or more.
        modbus_set_response_timeout(m_ctx, 20, 0);
        EXPECT_EQ(modbus_connect(m_ctx), 0);
        return m_ctx;
    }
    modbus_t* m_ctx = nullptr;
};

// What the master writes reaches the blocks at a scan; what the blocks
// hold is read back; exceptions come from the slave's windows.
TEST_F(RtuSlaveTest, LibmodbusMasterReadsAndWritesTheProgram)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    auto doc = SlaveDoc(pair.a);
    auto* flag = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 100, 20);
    auto* m = Place(doc.get(), new CBlockFlag(607), 1316, 200, 20);
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    modbus_t* ctx = Master(pair.b);

    ASSERT_EQ(modbus_write_register(ctx, 596, 0xFFF9), 1);
    ASSERT_EQ(modbus_write_bit(ctx, 384, 1), 1);
    run.Scan();
    EXPECT_EQ(flag->m_nAnalogValue, -7);
    EXPECT_EQ(m->Q(), 1);
    flag->m_nAnalogValue = 1234;
    run.Scan();
    uint16_t reg = 0;
    ASSERT_EQ(modbus_read_registers(ctx, 596, 1, &reg), 1);
    EXPECT_EQ(reg, 1234);
    uint8_t bits[4] = {};
    ASSERT_EQ(modbus_read_bits(ctx, 383, 3, bits), 3);
    EXPECT_EQ(bits[1], 1);
    // Outside the windows: exception 2; too many registers: exception 3.
    EXPECT_EQ(modbus_read_registers(ctx, 1108, 1, &reg), -1);
    EXPECT_EQ(errno, EMBXILADD);
    uint8_t raw[] = {1, 3, 0x02, 0x54, 0, 126};
    ASSERT_EQ(modbus_send_raw_request(ctx, raw, sizeof raw), 8);
    uint8_t reply[MODBUS_RTU_MAX_ADU_LENGTH];
    ASSERT_EQ(modbus_receive_confirmation(ctx, reply), 5);
    EXPECT_EQ(reply[1], 0x83);
    EXPECT_EQ(reply[2], 3);
    run.Stop();
}

// Frames for another station, broadcasts, damaged frames and line noise get
// no answer; the next request is answered as if nothing had happened.
TEST_F(RtuSlaveTest, ForeignDamagedAndOversizedFramesAreMetWithSilence)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    auto doc = SlaveDoc(pair.a);
    auto* flag = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 100, 20);
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    flag->m_nAnalogValue = 77;
    run.Scan();
    modbus_t* ctx = Master(pair.b);
    uint16_t reg = 0;

    modbus_set_response_timeout(ctx, 0, 300000); // nothing comes: a short wait keeps it quick
    modbus_set_slave(ctx, 2);
    EXPECT_EQ(modbus_read_registers(ctx, 596, 1, &reg), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    modbus_set_slave(ctx, 0);
    modbus_write_register(ctx, 596, 5);
    modbus_set_response_timeout(ctx, 20, 0);
    modbus_set_slave(ctx, 1);
    run.Scan();
    ASSERT_EQ(modbus_read_registers(ctx, 596, 1, &reg), 1);
    EXPECT_EQ(reg, 77); // the broadcast changed nothing

    const int fd = modbus_get_socket(ctx);
    auto silentAfter = [&](const std::vector<BYTE>& bytes) {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        pollfd p{fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 300), 0) << bytes.size();
        reg = 0;
        ASSERT_EQ(modbus_read_registers(ctx, 596, 1, &reg), 1) << bytes.size();
        EXPECT_EQ(reg, 77);
    };
    BYTE bad[8] = {1, 3, 2, 0x54, 0, 1};
    CModBus::AppendCrc16(bad, 6);
    bad[7] ^= 0x01;
    silentAfter(std::vector<BYTE>(bad, bad + 8));
    silentAfter(std::vector<BYTE>(300, 0xA5));
    run.Stop();
}

std::string RunTool(const std::string& cmd)
{
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return "popen failed";
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

TEST_F(RtuSlaveTest, MbpollAndPymodbusReadAnAnalogFlag)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    auto doc = SlaveDoc(pair.a);
    auto* flag = Place(doc.get(), new CBlockAnalogFlag(610), 4288, 100, 20);
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    flag->m_nAnalogValue = 4321;
    run.Scan();
    const std::string cmd =
        "/usr/bin/mbpoll -m rtu -b 9600 -P none -a 1 -0 -r 596 -t 4 -1 -o 10 " + pair.b + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("[596]: \t4321"), std::string::npos) << out;
    // pymodbus: another station gets no answer (within a second), the next request does.
    const std::string py = RunTool("/usr/bin/python3 " QF_TEST_DATA "/modbus/pymodbus_read.py rtu " + pair.b +
                                   " 596 1 2/1 1");
    EXPECT_EQ(py, "4321\nnone\n4321\n");
    run.Stop();
}

// A port that will not open leaves its message; the run goes on and stops.
TEST_F(RtuSlaveTest, APortThatWillNotOpenIsReported)
{
    auto doc = SlaveDoc("/nonexistent/tty");
    TestView view(doc.get());
    CSimulationRun run(&view, &window);
    ASSERT_TRUE(run.Start());
    const CString message = PeekCommMessage();
    EXPECT_GE(message.Find(u"/nonexistent/tty"), 0);
    EXPECT_GT(message.Find(u"is not ready or is opened already"), 0);
    run.Scan();
    run.Stop();
}

} // namespace
