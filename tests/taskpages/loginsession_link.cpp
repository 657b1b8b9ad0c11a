// The logged-in client fixture of the full-load tests, shared with these.
#include "fullload/loginsession.cpp"
