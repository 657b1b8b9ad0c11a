// The login session of the full-load tests, shared here.
#include "fullload/loginsession.cpp"
