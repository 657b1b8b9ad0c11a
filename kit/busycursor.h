#pragma once

// The busy cursor over every window of the program, while the thread of the
// windows is blocked (a post waiting for its reply).

namespace kit {

// Shows the busy cursor (true) or takes it away again (false); begins and
// ends nest. Called from another thread it does nothing.
void ShowBusyCursor(bool busy);

} // namespace kit
