// The logged-in session of the full-load tests, shared by these tests.
#include "fullload/loginsession.cpp"
