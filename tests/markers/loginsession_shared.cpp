// The logged-in client of the full-load tests, shared with these tests.
#include "fullload/loginsession.cpp"
