// An allocation the statistics cannot make stops the run with its message,
// and the solver releases what it holds, instead of ending the program.
#include "noisy_net.h"

#include <cstdlib>
#include <new>

namespace {

// While set, every allocation through operator new fails, as it does when
// the memory runs out.
bool g_starved = false;

void* take(std::size_t n)
{
    if (!g_starved)
        if (void* p = std::malloc(n > 0 ? n : 1))
            return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n)
{
    return take(n);
}
void* operator new[](std::size_t n)
{
    return take(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return g_starved ? nullptr : std::malloc(n > 0 ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return g_starved ? nullptr : std::malloc(n > 0 ? n : 1);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace solvertest;

namespace {

// The memory runs out once the final inversion begins: its rebuilding of
// the normal matrix is the first step.
class Starved : public compact {
public:
    using compact::compact;
    bool starveInInverse = false;
    void initialize() override
    {
        g_starved = starveInInverse;
        compact::initialize();
    }
};

class AllocationFailure : public SolverTest {
protected:
    void TearDown() override
    {
        g_starved = false;
        SolverTest::TearDown();
    }
};

} // namespace

TEST_F(AllocationFailure, InverseWithoutMemoryStopsTheStatisticsAndReleasesTheSolver)
{
    for (int istat : {1, -2}) {
        SCOPED_TRACE(istat);
        SetUp();
        p_->istat = istat;
        Net n = noisyNet(4711);
        auto s = solver<Starved>(n);
        ASSERT_EQ(s->solve(), 0);
        s->starveInInverse = true;
        const int code = s->stat();
        g_starved = false;
        EXPECT_EQ(code, -5);
        const std::string text = listing();
        const auto failed = text.find("\n*** pb with allocation of inv ***\n");
        ASSERT_NE(failed, std::string::npos) << text;
        EXPECT_NE(text.find("\nProgram stops in inverse\n", failed), std::string::npos);
        EXPECT_EQ(text.find("Standard deviations"), std::string::npos) << "no statistics listed";
        EXPECT_EQ(s->compval, nullptr) << "clean has run";
        EXPECT_EQ(stats_.s0post, 0.0);
        for (const stru_pt& p : n.pts)
            for (double sd : p.sxpt)
                EXPECT_EQ(sd, 0.0) << p.namept << ": no deviation handed on";
    }
}
