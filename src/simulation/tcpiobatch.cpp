/*
 * Carries out a queue of non-blocking socket operations, either through an io_uring ring or one
 * system call at a time. Create tries the ring first and falls back to plain calls when any step
 * of the setup fails. Callers queue with Recv and Send, then Run hands the queue to RunAll of the
 * chosen kind, which leaves one result per operation at the same index. The queue holds only
 * pointers, so the buffers must stay valid until Run returns.
 */
#include "simulation/tcpiobatch.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_ringsAllowed{true};
std::atomic<bool> g_completionsReversed{false};

// Fallback that works through the queue in order. It appends its results, relying on Run having
// emptied m_results first.
class CCallBatch : public CTcpIoBatch {
public:
    Kind GetKind() const override { return Calls; }

private:
    void RunAll() override
    {
        for (const Op& op : m_ops)
            m_results.push_back(Call(op));
    }
};

class CRingBatch : public CTcpIoBatch {
public:
    static std::unique_ptr<CTcpIoBatch> Create();
    ~CRingBatch() override;

    Kind GetKind() const override { return Ring; }

private:
    // Submission slots asked of the kernel; a longer batch is still accepted and goes through in
    // several passes of RunAll.
    static constexpr unsigned kEntries = 64;

    CRingBatch() = default;
    void RunAll() override;

    int m_fd = -1;
    void* m_ring = MAP_FAILED;
    size_t m_ringBytes = 0;
    io_uring_sqe* m_sqes = static_cast<io_uring_sqe*>(MAP_FAILED);
    size_t m_sqeBytes = 0;
    // These point into memory shared with the kernel. The kernel moves m_sqHead and m_cqTail, this
    // side moves m_sqTail and m_cqHead, hence the acquire loads and release stores in RunAll.
    unsigned* m_sqHead = nullptr;
    unsigned* m_sqTail = nullptr;
    unsigned* m_sqArray = nullptr;
    unsigned m_sqMask = 0;
    unsigned m_sqEntries = 0;
    unsigned* m_cqHead = nullptr;
    unsigned* m_cqTail = nullptr;
    unsigned m_cqMask = 0;
    io_uring_cqe* m_cqes = nullptr;
    // Completions of a batch that broke off are told from the next one's.
    uint32_t m_nGeneration = 0;
};

std::unique_ptr<CTcpIoBatch> CRingBatch::Create()
{
    // Held by a unique_ptr from the start, so every early return runs the destructor, which
    // releases only what was obtained: the members start as MAP_FAILED and -1.
    std::unique_ptr<CRingBatch> b(new CRingBatch);
    io_uring_params p{};
    p.flags = IORING_SETUP_SUBMIT_ALL;
    b->m_fd = static_cast<int>(syscall(__NR_io_uring_setup, kEntries, &p));
    // An older kernel rejects a setup flag it does not know with EINVAL, so the setup is tried
    // again without flags.
    if (b->m_fd < 0 && errno == EINVAL) { // before 5.18
        p = io_uring_params{};
        b->m_fd = static_cast<int>(syscall(__NR_io_uring_setup, kEntries, &p));
    }
    if (b->m_fd < 0)
        return nullptr;
    // Kernels before 5.12 may let a receive that is told not to wait wait
    // all the same; none of them has native workers.
    const unsigned needed = IORING_FEAT_SINGLE_MMAP | IORING_FEAT_NODROP | IORING_FEAT_NATIVE_WORKERS;
    if ((p.features & needed) != needed)
        return nullptr;
    const size_t sqBytes = p.sq_off.array + p.sq_entries * sizeof(unsigned);
    const size_t cqBytes = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
    // With IORING_FEAT_SINGLE_MMAP both rings live in one mapping, which must be as long as the
    // larger of the two.
    b->m_ringBytes = sqBytes > cqBytes ? sqBytes : cqBytes;
    b->m_ring =
        mmap(nullptr, b->m_ringBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, b->m_fd, IORING_OFF_SQ_RING);
    if (b->m_ring == MAP_FAILED)
        return nullptr;
    b->m_sqeBytes = p.sq_entries * sizeof(io_uring_sqe);
    b->m_sqes = static_cast<io_uring_sqe*>(
        mmap(nullptr, b->m_sqeBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, b->m_fd, IORING_OFF_SQES));
    if (b->m_sqes == MAP_FAILED)
        return nullptr;
    char* ring = static_cast<char*>(b->m_ring);
    b->m_sqHead = reinterpret_cast<unsigned*>(ring + p.sq_off.head);
    b->m_sqTail = reinterpret_cast<unsigned*>(ring + p.sq_off.tail);
    b->m_sqArray = reinterpret_cast<unsigned*>(ring + p.sq_off.array);
    b->m_sqMask = *reinterpret_cast<unsigned*>(ring + p.sq_off.ring_mask);
    b->m_sqEntries = p.sq_entries;
    b->m_cqHead = reinterpret_cast<unsigned*>(ring + p.cq_off.head);
    b->m_cqTail = reinterpret_cast<unsigned*>(ring + p.cq_off.tail);
    b->m_cqMask = *reinterpret_cast<unsigned*>(ring + p.cq_off.ring_mask);
    b->m_cqes = reinterpret_cast<io_uring_cqe*>(ring + p.cq_off.cqes);
    // Both operations are there (5.6 and later).
    const size_t probeBytes = sizeof(io_uring_probe) + 256 * sizeof(io_uring_probe_op);
    std::vector<BYTE> probeArea(probeBytes);
    auto* probe = reinterpret_cast<io_uring_probe*>(probeArea.data());
    if (syscall(__NR_io_uring_register, b->m_fd, IORING_REGISTER_PROBE, probe, 256) != 0)
        return nullptr;
    for (const int op : {IORING_OP_RECV, IORING_OP_SEND})
        if (op > probe->last_op || !(probe->ops[op].flags & IO_URING_OP_SUPPORTED))
            return nullptr;
    return b;
}

CRingBatch::~CRingBatch()
{
    if (m_sqes != MAP_FAILED)
        munmap(m_sqes, m_sqeBytes);
    if (m_ring != MAP_FAILED)
        munmap(m_ring, m_ringBytes);
    if (m_fd >= 0)
        close(m_fd);
}

void CRingBatch::RunAll()
{
    const size_t n = m_ops.size();
    // -EIO marks an operation with no completion yet, so one that never completes cannot pass for
    // a success.
    m_results.assign(n, -EIO);
    if (n == 1) { // a batch of one is a plain call
        m_results[0] = Call(m_ops[0]);
        return;
    }
    ++m_nGeneration;
    size_t queued = 0, reaped = 0;
    unsigned tail = *m_sqTail;
    while (reaped < n) {
        // The indices run freely and are masked only on access; the unsigned difference stays
        // right when they wrap. With 64 slots, a batch of 100 queues 64 in the first pass and 36
        // in the second, and tail 70 uses slot 6.
        while (queued < n && tail - __atomic_load_n(m_sqHead, __ATOMIC_ACQUIRE) < m_sqEntries) {
            const Op& op = m_ops[queued];
            const unsigned index = tail & m_sqMask;
            io_uring_sqe* s = &m_sqes[index];
            std::memset(s, 0, sizeof *s);
            s->opcode = op.send ? IORING_OP_SEND : IORING_OP_RECV;
            s->fd = op.fd;
            s->addr = reinterpret_cast<uint64_t>(op.data);
            s->len = static_cast<unsigned>(op.length);
            // Never left waiting in the ring: a socket that is not ready
            // says so at once.
            s->msg_flags = MSG_DONTWAIT | (op.send ? MSG_NOSIGNAL : 0);
            // The upper half holds the generation and the lower half the index in m_ops:
            // generation 3, operation 5 gives 0x300000005. The result thus finds its place
            // whatever the order of completion.
            s->user_data = uint64_t(m_nGeneration) << 32 | queued;
            m_sqArray[index] = index;
            ++tail;
            ++queued;
        }
        // The release store comes after the entries are filled in, so the kernel cannot see the
        // new tail before their contents.
        __atomic_store_n(m_sqTail, tail, __ATOMIC_RELEASE);
        const unsigned submit = tail - __atomic_load_n(m_sqHead, __ATOMIC_ACQUIRE);
        // One call submits the entries and waits for all that are outstanding. After EINTR, EBUSY
        // or EAGAIN the code still reaps what has arrived and goes round again; submit is
        // recomputed from the kernel's head, so entries already taken are not submitted twice.
        if (syscall(__NR_io_uring_enter, m_fd, submit, unsigned(queued - reaped), IORING_ENTER_GETEVENTS, nullptr, 0) <
                0 &&
            errno != EINTR && errno != EBUSY && errno != EAGAIN) {
            const int error = errno;
            for (size_t k = reaped; k < n; ++k)
                if (m_results[k] == -EIO)
                    m_results[k] = -error;
            return;
        }
        const unsigned head = *m_cqHead;
        const unsigned cqTail = __atomic_load_n(m_cqTail, __ATOMIC_ACQUIRE);
        const bool reversed = g_completionsReversed.load(std::memory_order_relaxed);
        for (unsigned k = 0; k != cqTail - head; ++k) {
            // With head 10 and cqTail 13, the normal order reads 10, 11, 12 and the reversed one
            // 12, 11, 10.
            const io_uring_cqe& e = m_cqes[(reversed ? cqTail - 1 - k : head + k) & m_cqMask];
            if (uint32_t(e.user_data >> 32) != m_nGeneration)
                continue;
            m_results[size_t(e.user_data & 0xFFFFFFFF)] = e.res;
            ++reaped;
        }
        // Gives the slots back to the kernel, so it must follow the last read of m_cqes.
        __atomic_store_n(m_cqHead, cqTail, __ATOMIC_RELEASE);
    }
}

} // namespace

// Returns the byte count or -errno, the same form as a ring completion, so callers need not know
// the kind. Only an interrupted call is repeated. MSG_NOSIGNAL turns a send to a closed peer into
// -EPIPE instead of a SIGPIPE.
int CTcpIoBatch::Call(const Op& op)
{
    for (;;) {
        const ssize_t n = op.send ? send(op.fd, op.data, size_t(op.length), MSG_DONTWAIT | MSG_NOSIGNAL)
                                  : recv(op.fd, op.data, size_t(op.length), MSG_DONTWAIT);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return -errno;
    }
}

// The returned reference is to m_results, which the next Run overwrites. An empty queue gives an
// empty vector without a system call.
const std::vector<int>& CTcpIoBatch::Run()
{
    m_results.clear();
    if (!m_ops.empty())
        RunAll();
    m_ops.clear();
    return m_results;
}

std::unique_ptr<CTcpIoBatch> CTcpIoBatch::Create()
{
    if (g_ringsAllowed)
        if (std::unique_ptr<CTcpIoBatch> b = CRingBatch::Create())
            return b;
    return std::make_unique<CCallBatch>();
}

// Read only in Create, so batches that already exist keep their kind.
void CTcpIoBatch::SetRingsAllowed(BOOL allowed) { g_ringsAllowed = allowed != FALSE; }

void CTcpIoBatch::SetCompletionsReversed(BOOL reversed) { g_completionsReversed = reversed != FALSE; }
