#pragma once

// The route-length update: a vehicle reached the site of a task that had no
// route length, and the length it drove is sent to the server as the task's
// (the whole-task request). When the server accepts, the task keeps it.

#include "app/model/records.h"
#include "app/session/poster.h"

#include <optional>
#include <string>

namespace session {

// The box text of a refusal, else nothing (accepted, not sent or not
// answered).
std::optional<std::string> SendTransportDistance(Poster& poster, TaskRecord* pTask, const std::string& distance);

} // namespace session
