// The bare client of the simulated server's own tests, shared here.
#include "sim/testclient.cpp"
