#pragma once

// The post of a window's request that says in a box what became of it when
// it did not succeed: a failed post, a reply that could not be read or a
// refusal, each with the sender's own text (net::FailureSays). What follows
// a success, and what else the sender does after a failure, stays with the
// sender, which reads the reply's outcome.

#include "app/net/failuresays.h"
#include "app/net/postreply.h"

#include <json/json.h>

#include <string>

class QWidget;

// Posts the request and, where it did not succeed and says says something
// of its outcome, shows that in a box (MB_OK) of pOwner. The owner is held
// by a QPointer across the post: one gone meanwhile leaves the box without
// a parent.
net::Reply PostOrSay(QWidget* pOwner, const std::string& url, const Json::Value& request, const net::FailureSays& says,
    const net::PostOptions& options = {});
