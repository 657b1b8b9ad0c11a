// The logged-in client and the board plant of the full-load tests, shared
// rather than copied.
#include "fullload/boardfixture.cpp"
#include "fullload/loginsession.cpp"
