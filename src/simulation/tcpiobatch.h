// One thread's batch of socket receives and sends, none of which waits: on
// an io_uring ring where the kernel offers one, the whole batch costs one
// system call; elsewhere each is a call of its own. The Modbus TCP server's
// threads move a turn's requests and answers this way.
#pragma once

#include "platform/types.h"

#include <memory>
#include <vector>

class CTcpIoBatch {
public:
    enum Kind { Ring, Calls };

    virtual ~CTcpIoBatch() = default;

    // A batch of the first kind that works here.
    static std::unique_ptr<CTcpIoBatch> Create();
    // Tests turn the rings off to run as where the kernel has none.
    static void SetRingsAllowed(BOOL allowed);
    // Tests have a ring hand back what completed last first, as a kernel
    // may when operations finish out of order.
    static void SetCompletionsReversed(BOOL reversed);

    virtual Kind GetKind() const = 0;

    void Recv(int fd, BYTE* buffer, int length) { m_ops.push_back({false, fd, buffer, length}); }
    void Send(int fd, const BYTE* data, int length) { m_ops.push_back({true, fd, const_cast<BYTE*>(data), length}); }
    // Runs what was queued, in any order, and empties the batch. The n-th
    // result belongs to the n-th operation: the bytes moved, 0 when the
    // peer has ended its stream (a receive), or -errno (-EAGAIN: the socket
    // was not ready).
    const std::vector<int>& Run();

protected:
    struct Op {
        bool send;
        int fd;
        BYTE* data;
        int length;
    };
    static int Call(const Op& op);
    // Fills m_results, one per operation.
    virtual void RunAll() = 0;

    std::vector<Op> m_ops;
    std::vector<int> m_results;
};
