// A thread's batch of socket receives and sends, on an io_uring ring and call
// by call: each result belongs to its own operation, and nothing waits.
#include "simulation/tcpiobatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class TcpIoBatchTest : public ::testing::TestWithParam<CTcpIoBatch::Kind> {
protected:
    void SetUp() override
    {
        CTcpIoBatch::SetRingsAllowed(GetParam() == CTcpIoBatch::Ring);
        m_batch = CTcpIoBatch::Create();
        if (m_batch->GetKind() != GetParam())
            GTEST_SKIP() << "the kernel offers no io_uring here";
    }
    void TearDown() override
    {
        CTcpIoBatch::SetRingsAllowed(TRUE);
        CTcpIoBatch::SetCompletionsReversed(FALSE);
        for (int fd : m_fds)
            close(fd);
    }
    // Our end and the peer's end of a new stream.
    std::pair<int, int> Pair()
    {
        int sv[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        m_fds.push_back(sv[0]);
        m_fds.push_back(sv[1]);
        return {sv[0], sv[1]};
    }

    std::unique_ptr<CTcpIoBatch> m_batch;
    std::vector<int> m_fds;
};

// More operations than the ring holds at once, each with its own length;
// an empty socket and an ended stream among them. The ring hands back what
// completed last first, since this kernel completes them in order.
TEST_P(TcpIoBatchTest, EachResultBelongsToItsOperationAndNothingWaits)
{
    CTcpIoBatch::SetCompletionsReversed(TRUE);
    constexpr int kPairs = 150;
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::string> sent(kPairs);
    for (int k = 0; k < kPairs; ++k) {
        pairs.push_back(Pair());
        sent[k] = std::string(size_t(k % 40 + 1), char('a' + k % 26));
        ASSERT_EQ(write(pairs[k].second, sent[k].data(), sent[k].size()), ssize_t(sent[k].size()));
    }
    const auto empty = Pair();
    const auto ended = Pair();
    close(ended.second);
    m_fds.erase(std::find(m_fds.begin(), m_fds.end(), ended.second));

    std::vector<std::vector<BYTE>> got(kPairs, std::vector<BYTE>(64));
    for (int k = 0; k < kPairs; ++k)
        m_batch->Recv(pairs[k].first, got[k].data(), 64);
    BYTE spare[16];
    m_batch->Recv(empty.first, spare, sizeof spare);
    m_batch->Recv(ended.first, spare, sizeof spare);
    std::vector<int> results = m_batch->Run();
    ASSERT_EQ(results.size(), size_t(kPairs + 2));
    for (int k = 0; k < kPairs; ++k) {
        ASSERT_EQ(results[k], int(sent[k].size())) << k;
        EXPECT_EQ(std::string(got[k].begin(), got[k].begin() + results[k]), sent[k]) << k;
    }
    EXPECT_EQ(results[kPairs], -EAGAIN);
    EXPECT_EQ(results[kPairs + 1], 0);

    // Sends, back to the peers in reverse, and one to a peer that is gone.
    for (int k = 0; k < kPairs; ++k)
        m_batch->Send(pairs[k].first, reinterpret_cast<const BYTE*>(sent[kPairs - 1 - k].data()),
                      int(sent[kPairs - 1 - k].size()));
    m_batch->Send(ended.first, spare, sizeof spare);
    results = m_batch->Run();
    ASSERT_EQ(results.size(), size_t(kPairs + 1));
    for (int k = 0; k < kPairs; ++k) {
        ASSERT_EQ(results[k], int(sent[kPairs - 1 - k].size())) << k;
        char back[64];
        ASSERT_EQ(read(pairs[k].second, back, sizeof back), results[k]) << k;
        EXPECT_EQ(std::string(back, size_t(results[k])), sent[kPairs - 1 - k]) << k;
    }
    EXPECT_EQ(results[kPairs], -EPIPE);
    // An empty batch runs to nothing.
    EXPECT_TRUE(m_batch->Run().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TcpIoBatchTest, ::testing::Values(CTcpIoBatch::Ring, CTcpIoBatch::Calls),
                         [](const ::testing::TestParamInfo<CTcpIoBatch::Kind>& info) {
                             return std::string(info.param == CTcpIoBatch::Ring ? "Ring" : "Calls");
                         });

} // namespace
