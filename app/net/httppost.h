#pragma once

// The synchronous HTTP POST of every request. It blocks the calling thread
// and pumps no events; it gives up after 10 s without a connection and after
// 60 s in all. Each step, the status and every reply line go to the trace
// log, with secret values masked.

#include <string>

// Posts body (UTF-8) to url and appends the reply to reply, each line ended
// by CR LF. True only for a status of 200 to 299; otherwise nothing is
// appended.
bool HttpPost(const std::string& url, const std::string& body, std::string& reply);
