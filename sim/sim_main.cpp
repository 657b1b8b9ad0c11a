// The simulated dispatch server.
#include <cstdio>

int main()
{
    std::puts("quorlen_sim: nothing to serve yet");
    return 0;
}
